// cddecoder.h — one audio track of a CD or BIN/CUE image as a decoder: 44100 Hz 16-bit
// stereo, read through cdparanoia (error correction on scratched discs) and clamped to
// the track, since the drive would happily read on into the next one. A sector the drive
// cannot read, after a few tries, is silence in its place: only the track's end ends it.
#pragma once
#include "audio/cd/cddisc.h"
#include "audio/decoders/decoder.h"

#include <array>
#include <memory>
#include <unordered_map>

typedef struct cdrom_drive_s cdrom_drive_t;
typedef struct cdrom_paranoia_s cdrom_paranoia_t;

namespace Audio {

class CdDecoder final : public Decoder {
public:
    // nullptr when the track is a data track, lies outside the disc, or cannot be read.
    static std::unique_ptr<CdDecoder> Open(const std::string &path, int trackIndex);
    ~CdDecoder() override;
    CdDecoder(const CdDecoder &) = delete;
    CdDecoder &operator=(const CdDecoder &) = delete;

    int Rate() const override { return 44100; }
    int Channels() const override { return 2; }
    int64_t LengthFrames() const override { return length_; }
    int64_t PositionFrames() const override { return position_; }
    int64_t Read(float *out, int64_t frames) override;
    bool Seek(int64_t frame) override;
    bool AtEnd() override { return position_ >= length_; }
    std::string Name() const override { return name_; }

private:
    CdDecoder() = default;
    friend long ReadThroughDecoder(cdrom_drive_t *drive, void *buffer, int32_t begin, long sectors);
    // The drive's reader with the damaged sectors filled in; the sectors read, or the
    // drive's error when not even the first could be given.
    long ReadOrSilence(void *buffer, int32_t begin, long sectors);

    std::string name_;
    CdIoPtr cdio_;
    cdrom_drive_t *drive_ = nullptr;
    cdrom_paranoia_t *paranoia_ = nullptr;
    int32_t firstLsn_ = 0;
    int64_t length_ = 0;
    int64_t position_ = 0;
    // The drive's own reader, which ReadOrSilence stands in front of, and the failed reads
    // of each damaged sector so far.
    long (*driveRead_)(cdrom_drive_t *, void *, int32_t, long) = nullptr;
    std::unordered_map<int32_t, int> sectorFailures_;
    std::array<int16_t, kCdSectorFrames * 2> sector_{};
    int sectorOffset_ = kCdSectorFrames; // frames of sector_ already handed out
    int skipFrames_ = 0;                 // frames to drop from the next sector after a seek
};

// The stream of a track that cannot be read: it ends at once, in the CD's format, so a
// rip still writes a valid (empty) WAV file.
class EmptyCdDecoder final : public Decoder {
public:
    explicit EmptyCdDecoder(std::string name) : name_(std::move(name)) {}
    int Rate() const override { return 44100; }
    int Channels() const override { return 2; }
    int64_t LengthFrames() const override { return 0; }
    int64_t PositionFrames() const override { return 0; }
    int64_t Read(float *, int64_t) override { return 0; }
    bool Seek(int64_t) override { return false; }
    bool AtEnd() override { return true; }
    std::string Name() const override { return name_; }

private:
    std::string name_;
};

// The name a CD track stream reports: "cd:" + drive or image + "#" + track number from 1.
std::string CdTrackName(const std::string &path, int trackIndex);

} // namespace Audio
