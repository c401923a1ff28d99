#include "audio/cd/cddecoder.h"

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Audio {
namespace {
// Re-reads of one block before cdparanoia gives up on it and moves on.
constexpr int kParanoiaRetries = 20;
} // namespace

std::string CdTrackName(const std::string &path, int trackIndex) {
    return "cd:" + path + "#" + std::to_string(trackIndex + 1);
}

std::unique_ptr<CdDecoder> CdDecoder::Open(const std::string &path, int trackIndex) {
    auto disc = CdDisc::Open(path);
    if (!disc || trackIndex < 0 || trackIndex >= static_cast<int>(disc->Toc().Tracks.size()))
        return nullptr;
    const CdTrackEntry track = disc->Toc().Tracks[static_cast<size_t>(trackIndex)];
    if (!track.Audio || track.Sectors <= 0)
        return nullptr;
    // A CdIo_t of our own: the stream reads on the output thread, apart from the
    // disc information the player asks for.
    std::unique_ptr<CdDecoder> decoder(new CdDecoder);
    decoder->cdio_ = disc->TakeSource();
    decoder->drive_ = cdio_cddap_identify_cdio(decoder->cdio_.get(), CDDA_MESSAGE_FORGETIT, nullptr);
    if (!decoder->drive_)
        return nullptr;
    cdio_cddap_verbose_set(decoder->drive_, CDDA_MESSAGE_FORGETIT, CDDA_MESSAGE_FORGETIT);
    if (cdio_cddap_open(decoder->drive_) != 0)
        return nullptr;
    decoder->paranoia_ = cdio_paranoia_init(decoder->drive_);
    if (!decoder->paranoia_)
        return nullptr;
    cdio_paranoia_modeset(decoder->paranoia_, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    const int32_t lastLsn = track.Lsn + track.Sectors - 1;
    cdio_paranoia_set_range(decoder->paranoia_, track.Lsn, lastLsn);
    decoder->name_ = CdTrackName(path, trackIndex);
    decoder->firstLsn_ = track.Lsn;
    decoder->length_ = static_cast<int64_t>(track.Sectors) * kCdSectorFrames;
    if (!decoder->Seek(0))
        return nullptr;
    return decoder;
}

CdDecoder::~CdDecoder() {
    if (paranoia_)
        cdio_paranoia_free(paranoia_);
    if (drive_)
        cdio_cddap_close_no_free_cdio(drive_);
}

bool CdDecoder::Seek(int64_t frame) {
    if (frame < 0 || frame >= length_)
        return false;
    const auto sector = static_cast<int32_t>(frame / kCdSectorFrames);
    if (cdio_paranoia_seek(paranoia_, firstLsn_ + sector, SEEK_SET) < 0)
        return false;
    position_ = frame;
    sectorOffset_ = kCdSectorFrames;
    skipFrames_ = static_cast<int>(frame % kCdSectorFrames);
    failed_ = false;
    return true;
}

int64_t CdDecoder::Read(float *out, int64_t frames) {
    int64_t done = 0;
    while (done < frames && !AtEnd()) {
        if (sectorOffset_ >= kCdSectorFrames) {
            const int16_t *block = cdio_paranoia_read_limited(paranoia_, nullptr, kParanoiaRetries);
            if (!block) {
                failed_ = true;
                break;
            }
            std::memcpy(sector_.data(), block, sizeof sector_);
            sectorOffset_ = skipFrames_;
            skipFrames_ = 0;
        }
        const int64_t count = std::min(
            {static_cast<int64_t>(kCdSectorFrames - sectorOffset_), frames - done, length_ - position_});
        const int16_t *from = sector_.data() + sectorOffset_ * 2;
        for (int64_t i = 0; i < count * 2; ++i)
            out[done * 2 + i] = static_cast<float>(from[i]) / 32768.0f;
        sectorOffset_ += static_cast<int>(count);
        position_ += count;
        done += count;
    }
    return done;
}

} // namespace Audio
