#include "audio/cd/cddisc.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>

#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace Audio {
namespace {
// The gap a multi-session (enhanced) disc leaves between the audio and the data session.
constexpr int32_t kSessionGapSectors = 11400;

std::optional<QString> StrictUtf8(const QByteArray &bytes) {
    // Stateless: a sequence cut off at the end is an error, not held back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// libcdio hands out CD-Text as UTF-8, but it reads a CUE sheet's texts as Latin-1, so a
// sheet saved as UTF-8 (the usual case today) comes out encoded twice: undo that.
std::string ToUtf8(const char *text) {
    if (!text)
        return {};
    const QByteArray bytes(text);
    auto decoded = StrictUtf8(bytes);
    if (!decoded)
        return QString::fromLatin1(bytes).toStdString();
    bool latin1 = true, wide = false;
    for (QChar c : *decoded) {
        latin1 = latin1 && c.unicode() <= 0xFF;
        wide = wide || c.unicode() >= 0x80;
    }
    if (latin1 && wide)
        if (auto once = StrictUtf8(decoded->toLatin1()))
            return once->toStdString();
    return decoded->toStdString();
}

void QuietLog(cdio_log_level_t level, const char *message) {
    // Missing discs and probes of the wrong image driver are normal here, not errors.
    (void)level;
    (void)message;
}
} // namespace

void CdIoCloser::operator()(CdIo_t *cdio) const {
    cdio_destroy(cdio);
}

CdIoPtr OpenCdSource(const std::string &path) {
    static const bool quiet = [] {
        cdio_log_set_handler(QuietLog);
        return true;
    }();
    (void)quiet;
    if (path.empty())
        return nullptr;
    return CdIoPtr(cdio_open(path.c_str(), DRIVER_UNKNOWN));
}

std::unique_ptr<CdDisc> CdDisc::Open(const std::string &path) {
    CdIoPtr cdio = OpenCdSource(path);
    if (!cdio)
        return nullptr;
    std::unique_ptr<CdDisc> disc(new CdDisc);
    disc->path_ = path;
    disc->cdio_ = std::move(cdio);
    cdio_hwinfo_t hw{};
    if (cdio_get_hwinfo(disc->cdio_.get(), &hw)) {
        disc->identity_.Vendor = hw.psz_vendor;
        disc->identity_.Product = hw.psz_model;
        disc->identity_.Revision = hw.psz_revision;
    }
    cdio_drive_read_cap_t read = 0;
    cdio_drive_write_cap_t write = 0;
    cdio_drive_misc_cap_t misc = 0;
    cdio_get_drive_cap(disc->cdio_.get(), &read, &write, &misc);
    disc->ReadDisc();
    // MMC has no capability bit for CD-Text: a drive that reads CD audio reads the
    // lead-in's CD-Text too, and the image reader takes it from the CUE sheet.
    const bool known = !(read & CDIO_DRIVE_CAP_ERROR) && !(read & CDIO_DRIVE_CAP_UNKNOWN);
    disc->identity_.CdText = disc->hasCdText_ || (misc & CDIO_DRIVE_CAP_MISC_FILE) ||
                             (known && (read & CDIO_DRIVE_CAP_READ_CD_DA));
    return disc;
}

void CdDisc::ReadDisc() {
    CdIo_t *p = cdio_.get();
    const track_t first = cdio_get_first_track_num(p);
    const track_t count = cdio_get_num_tracks(p);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return;
    const lsn_t leadOut = cdio_get_track_lsn(p, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LSN)
        return;
    CdToc toc;
    for (int i = 0; i < count && i < kCdMaxTracks; ++i) {
        const auto number = static_cast<track_t>(first + i);
        CdTrackEntry track;
        track.Number = number;
        track.Lsn = cdio_get_track_lsn(p, number);
        track.Sectors = static_cast<int32_t>(cdio_get_track_sec_count(p, number));
        track.Audio = cdio_get_track_format(p, number) == TRACK_FORMAT_AUDIO;
        if (track.Lsn == CDIO_INVALID_LSN || track.Lsn < 0 || track.Lsn > leadOut)
            return; // an inconsistent table: treat the disc as unreadable
        track.Sectors = std::max(0, std::min(track.Sectors, leadOut - track.Lsn));
        toc.Tracks.push_back(track);
    }
    toc.LeadOutLsn = leadOut;
    lsn_t lastSession = 0;
    if (cdio_get_last_session(p, &lastSession) == DRIVER_OP_SUCCESS)
        for (size_t i = 0; i < toc.Tracks.size(); ++i)
            toc.Tracks[i].Sectors = CdTrackAudioSectors(toc, i, lastSession);
    toc_ = std::move(toc);

    if (char *mcn = cdio_get_mcn(p)) {
        mcn_ = mcn;
        cdio_free(mcn);
    }
    // The CD-Text belongs to the CdIo_t; it is copied out here.
    if (cdtext_t *text = cdio_get_cdtext(p)) {
        hasCdText_ = true;
        for (size_t i = 0; i <= toc_.Tracks.size(); ++i) {
            const auto number = static_cast<track_t>(i == 0 ? 0 : toc_.Tracks[i - 1].Number);
            CdText entry;
            entry.Track = static_cast<int>(i);
            entry.Title = ToUtf8(cdtext_get_const(text, CDTEXT_FIELD_TITLE, number));
            entry.Performer = ToUtf8(cdtext_get_const(text, CDTEXT_FIELD_PERFORMER, number));
            if (!entry.Title.empty() || !entry.Performer.empty())
                texts_.push_back(std::move(entry));
        }
    }
}

bool CdDisc::MediaChanged() {
    return cdio_ && cdio_get_media_changed(cdio_.get()) == 1;
}

int32_t CdTrackAudioSectors(const CdToc &toc, size_t index, int32_t lastSessionLsn) {
    const CdTrackEntry &track = toc.Tracks[index];
    if (!track.Audio || index + 1 >= toc.Tracks.size())
        return track.Sectors;
    const CdTrackEntry &next = toc.Tracks[index + 1];
    if (!next.Audio && lastSessionLsn > 0 && next.Lsn == lastSessionLsn && track.Sectors > kSessionGapSectors)
        return track.Sectors - kSessionGapSectors;
    return track.Sectors;
}

} // namespace Audio
