// id3v2frames.h — the byte layout of an ID3v2 tag: its header, the walk over its frames
// (versions 2.2, 2.3 and 2.4), unsynchronisation and the per-frame flag bytes.
#pragma once
#include <QByteArray>
#include <QIODevice>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace id3v2 {

constexpr int kTagHeaderSize = 10;

enum TagFlag : uint8_t {
    kTagUnsynchronised = 0x80,
    kTagExtendedHeader = 0x40, // in version 2.2 this bit means a compressed tag
    kTagFooter = 0x10,
};

struct TagHeader {
    uint8_t Version = 0;
    uint8_t Revision = 0;
    uint8_t Flags = 0;
    uint32_t BodySize = 0; // the sync-safe size: frames, padding and extended header
    bool HasFooter() const { return Version >= 4 && (Flags & kTagFooter); }
    // Header, body and footer.
    int64_t TagSize() const { return kTagHeaderSize + int64_t(BodySize) + (HasFooter() ? 10 : 0); }
};

// Nothing when the bytes are not an "ID3" header.
std::optional<TagHeader> ParseTagHeader(QByteArrayView first10);

// The whole tag's length, or 0 when it claims more bytes than the file has.
int64_t TagSizeOf(const TagHeader &header, int64_t fileSize);

// Whether frames of this tag can be walked at all (known version, not a compressed 2.2 tag).
bool HasReadableFrames(const TagHeader &header);

// Removes the 00 that an unsynchronising writer put after every FF.
QByteArray UndoUnsynchronisation(const QByteArray &bytes);

// One frame as stored: for 2.2 and 2.3 after the tag-wide unsynchronisation is undone,
// for 2.4 exactly as in the file (its own flags say how to read it).
struct Frame {
    QByteArray Id;      // as stored: 3 characters in version 2.2, else 4
    uint16_t Flags = 0; // 0 in version 2.2
    QByteArray Payload; // empty unless Loaded
    uint32_t StoredSize = 0;
    bool Loaded = false; // false when the walk was told to skip it, or it was too large
    // The version 2.4 id the frame is read and saved as, set when it is read: a 2.2 id
    // through its 2.4 counterpart (empty when it has none), 2.3's IPLS as TIPL, else the id.
    QByteArray SavedId;
    bool Dropped = false; // a 2.3 frame without a 2.4 counterpart: read, but left out of a save
    // Id and SavedId as IdKey numbers: a read matches every frame against the whole field
    // table, and numbers compare without looking at the bytes again.
    uint32_t StoredKey = 0, SavedKey = 0;
};

// The characters of an id (up to 4, up to a NUL) packed into one number.
constexpr uint32_t IdKey(const char *id, qsizetype length = 4) {
    uint32_t key = 0;
    for (qsizetype i = 0; i < length && id && id[i]; ++i)
        key = key << 8 | uint8_t(id[i]);
    return key;
}
inline uint32_t IdKey(const QByteArray &id) {
    return IdKey(id.constData(), id.size());
}

// Reads the tag's frames from `file` (positioned anywhere; the tag starts at offset 0).
// Frames that `wanted` accepts (by their ids) are loaded when they are at most `maxPayload` bytes;
// the others are only listed. Every size is checked against what is left of the tag; a
// frame that would end past it, or an id that is not a frame id, ends the walk.
std::vector<Frame> WalkFrames(QIODevice &file, const TagHeader &header,
                              const std::function<bool(const Frame &frame)> &wanted, int64_t maxPayload);
// The same walk over any reader of `count` bytes at a file offset (false when they are not all there).
using FileReader = std::function<bool(int64_t offset, int64_t count, QByteArray &out)>;
std::vector<Frame> WalkFrames(const FileReader &file, const TagHeader &header,
                              const std::function<bool(const Frame &frame)> &wanted, int64_t maxPayload);

// The frame's content with per-frame unsynchronisation undone and the grouping and
// data-length bytes removed; nothing for compressed or encrypted frames.
std::optional<QByteArray> FrameContent(const Frame &frame, const TagHeader &header);

// The MIME type a version 2.2 PIC frame's three-letter image format stands for, as the
// APIC frame a save converts it to holds it: the format ends at its first zero byte (a
// shorter format is padded with zeros, and a zero inside a MIME type would end it early),
// "JPG" and "PNG" in any case become image/jpeg and image/png, "-->" (a link, not a
// picture) stays, anything else is "image/" and the format in lower case.
QByteArray MimeOfPicFormat(QByteArrayView format);

// Per-frame flag bits.
enum FrameFlag : uint16_t {
    kV23Compressed = 0x0080,
    kV23Encrypted = 0x0040,
    kV23Grouped = 0x0020,
    kV24Grouped = 0x0040,
    kV24Compressed = 0x0008,
    kV24Encrypted = 0x0004,
    kV24Unsynchronised = 0x0002,
    kV24DataLength = 0x0001,
};

} // namespace id3v2
