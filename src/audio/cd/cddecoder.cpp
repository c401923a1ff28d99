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
// Failed reads of one sector before it is taken as silence. cdparanoia alone never gives
// up on a stretch that fails from its first sector: it reads on and on, for many minutes
// per second of sound.
constexpr int kSectorTries = 3;
constexpr long kSectorBytes = CDIO_CD_FRAMESIZE_RAW;

// The decoder whose cdparanoia call runs on this thread: the drive's reader has no room
// for a pointer of its own.
thread_local CdDecoder *reading = nullptr;

struct ReadingGuard {
    explicit ReadingGuard(CdDecoder *decoder) { reading = decoder; }
    ~ReadingGuard() { reading = nullptr; }
    ReadingGuard(const ReadingGuard &) = delete;
    ReadingGuard &operator=(const ReadingGuard &) = delete;
};
} // namespace

long ReadThroughDecoder(cdrom_drive_t *drive, void *buffer, int32_t begin, long sectors) {
    if (!reading || reading->drive_ != drive)
        return -1; // outside a read of the decoder (none is made): a read error
    return reading->ReadOrSilence(buffer, begin, sectors);
}

long CdDecoder::ReadOrSilence(void *buffer, int32_t begin, long sectors) {
    const long got = driveRead_(drive_, buffer, begin, sectors);
    if (got >= sectors)
        return got;
    // Sector by sector from the first one missing: the good ones are read, a damaged one
    // is tried again at cdparanoia's next attempts and becomes silence after a few.
    auto *bytes = static_cast<char *>(buffer);
    long done = std::max(0L, got);
    for (; done < sectors; ++done) {
        char *at = bytes + done * kSectorBytes;
        const int32_t sector = begin + static_cast<int32_t>(done);
        if (driveRead_(drive_, at, sector, 1) == 1) {
            sectorFailures_.erase(sector);
            continue;
        }
        if (++sectorFailures_[sector] < kSectorTries)
            break;
        std::memset(at, 0, static_cast<size_t>(kSectorBytes));
    }
    return done > 0 ? done : got;
}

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
    decoder->driveRead_ = decoder->drive_->read_audio;
    decoder->drive_->read_audio = ReadThroughDecoder;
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
    ReadingGuard guard(this);
    if (cdio_paranoia_seek(paranoia_, firstLsn_ + sector, SEEK_SET) < 0)
        return false;
    position_ = frame;
    sectorOffset_ = kCdSectorFrames;
    skipFrames_ = static_cast<int>(frame % kCdSectorFrames);
    return true;
}

int64_t CdDecoder::Read(float *out, int64_t frames) {
    int64_t done = 0;
    ReadingGuard guard(this);
    while (done < frames && !AtEnd()) {
        if (sectorOffset_ >= kCdSectorFrames) {
            const int16_t *block = cdio_paranoia_read_limited(paranoia_, nullptr, kParanoiaRetries);
            if (block) {
                std::memcpy(sector_.data(), block, sizeof sector_);
            } else {
                // cdparanoia gave up on the sector: silence in its place, and on from the
                // next one.
                sector_.fill(0);
                const auto next = static_cast<int32_t>(position_ / kCdSectorFrames) + 1;
                if (next * int64_t(kCdSectorFrames) < length_)
                    cdio_paranoia_seek(paranoia_, firstLsn_ + next, SEEK_SET);
            }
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
