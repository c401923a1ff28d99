#include "tags/id3v2/id3v2frames.h"

#include "tags/common/bytes.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace id3v2 {
namespace {

// Older ids are turned into the saved version 2.4 ids once, as the frame is read, so that
// reading fields and carrying frames through a save both ask for one id.
void SetSavedId(Frame &frame, int version) {
    if (version == 2) {
        // The text frames among these are written again from their fields on every save; the
        // others (COM, ULT, USL, WXX, TLA, PIC) have a safe 2.4 form and go through. A 2.2
        // frame not listed has none and is left out.
        static const QHash<QByteArray, QByteArray> k22{
            {"TT2", "TIT2"}, {"TP1", "TPE1"}, {"TAL", "TALB"}, {"TRK", "TRCK"}, {"TYE", "TYER"},
            {"TCO", "TCON"}, {"COM", "COMM"}, {"TCM", "TCOM"}, {"TEN", "TENC"}, {"TCR", "TCOP"},
            {"TLA", "TLAN"}, {"WXX", "WXXX"}, {"TOA", "TOPE"}, {"TT1", "TIT1"}, {"TOT", "TOAL"},
            {"TSE", "TSSE"}, {"TSI", "TSIZ"}, {"USL", "USLT"}, {"ULT", "USLT"}, {"TT3", "TIT3"},
            {"TRY", "TORY"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"PIC", "APIC"},
            {"TOR", "TDOR"}};
        frame.SavedId = k22.value(frame.Id);
        return;
    }
    frame.SavedId = frame.Id;
    if (version == 3) {
        // 2.3-only frames without a 2.4 counterpart are dropped, as converters do.
        static const QSet<QByteArray> kDropped{"TDAT", "TIME", "TRDA", "TSIZ", "RVAD", "EQUA"};
        frame.Dropped = kDropped.contains(frame.Id);
        if (frame.Id == "IPLS")
            frame.SavedId = "TIPL";
    }
}

// Room for the frames of a common tag at once, so that the list does not grow frame by frame.
constexpr size_t kFramesOfATag = 16;

// The ids that nearly every tag holds, made once and shared: a scan would otherwise
// allocate the same few bytes for every frame of every file.
QByteArray FrameId(const char *p, int length) {
    static const std::vector<std::pair<uint32_t, QByteArray>> kCommon = [] {
        std::vector<std::pair<uint32_t, QByteArray>> ids;
        for (const char *id : {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TDRC", "TCON", "COMM", "APIC", "TPE2",
                               "TPOS", "TCOM", "TENC", "TSSE", "TXXX", "PRIV", "USLT", "TLEN", "TIT1", "TIT3",
                               "TCOP", "TLAN", "WXXX", "TOPE", "TOAL", "TORY", "TDOR", "TPE3", "TPE4", "TBPM",
                               "TT2", "TP1", "TAL", "TRK", "TYE", "TCO", "COM", "PIC", "TEN", "TSS"})
            ids.emplace_back(IdKey(id), id);
        return ids;
    }();
    const uint32_t key = IdKey(p, length);
    for (const auto &[commonKey, id] : kCommon)
        if (commonKey == key)
            return id;
    return QByteArray(p, length);
}

bool IsIdChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsFrameId(const char *p, int length) {
    if (!(p[0] >= 'A' && p[0] <= 'Z'))
        return false;
    for (int i = 1; i < length; ++i)
        if (!IsIdChar(p[i]))
            return false;
    return true;
}

// The tag body (everything between the header and the footer), either held in memory
// (unsynchronised tags must be decoded whole) or read from the file on demand, so that
// large pictures are skipped by seeking instead of being read.
class TagBody {
public:
    TagBody(const FileReader &file, int64_t length) : Length(length), File(&file) {}
    explicit TagBody(QByteArray data) : Length(data.size()), File(nullptr), Data(std::move(data)) {}

    const int64_t Length;

    bool Read(int64_t pos, int64_t count, QByteArray &out) const {
        if (pos < 0 || count < 0 || pos > Length || count > Length - pos)
            return false;
        if (!File) {
            out = Data.mid(pos, count);
            return true;
        }
        return (*File)(kTagHeaderSize + pos, count, out);
    }

private:
    const FileReader *File;
    QByteArray Data;
};

// Where the first frame starts: after the extended header when there is one. -1 when the
// extended header does not fit.
int64_t FirstFramePos(const TagBody &body, const TagHeader &header) {
    if (header.Version < 3 || !(header.Flags & kTagExtendedHeader))
        return 0;
    QByteArray size;
    if (!body.Read(0, 4, size))
        return -1;
    // Some taggers set the flag and write no extended header: a frame id where its size
    // would stand starts the frames, as other readers take it (a real size begins with 0).
    if (IsFrameId(size.constData(), 4))
        return 0;
    // Version 2.3 counts the bytes after the size field; 2.4 counts the whole header.
    const int64_t skip = header.Version == 3 ? 4 + int64_t(tagbytes::UInt32BE(size.constData()))
                                             : int64_t(tagbytes::SyncSafeToInt(size.constData()));
    if (skip < 4 || skip > body.Length)
        return -1;
    return skip;
}

// A frame ends well when the tag ends there, padding or a further frame id follows.
bool EndsWell(const TagBody &body, int64_t pos, int idLength) {
    if (pos == body.Length)
        return true;
    QByteArray next;
    if (!body.Read(pos, std::min<int64_t>(idLength, body.Length - pos), next) || next.isEmpty())
        return false;
    if (next[0] == 0)
        return true;
    return next.size() == idLength && IsFrameId(next.constData(), idLength);
}

} // namespace

std::optional<TagHeader> ParseTagHeader(QByteArrayView first10) {
    if (first10.size() < kTagHeaderSize || !first10.startsWith("ID3"))
        return std::nullopt;
    TagHeader header;
    header.Version = static_cast<uint8_t>(first10[3]);
    header.Revision = static_cast<uint8_t>(first10[4]);
    header.Flags = static_cast<uint8_t>(first10[5]);
    header.BodySize = tagbytes::SyncSafeToInt(first10.constData() + 6);
    return header;
}

int64_t TagSizeOf(const TagHeader &header, int64_t fileSize) {
    const int64_t size = header.TagSize();
    return size > fileSize ? 0 : size;
}

bool HasReadableFrames(const TagHeader &header) {
    if (header.Version < 2 || header.Version > 4)
        return false;
    return !(header.Version == 2 && (header.Flags & kTagExtendedHeader));
}

QByteArray UndoUnsynchronisation(const QByteArray &bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes[i]);
        if (static_cast<uint8_t>(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0)
            ++i;
    }
    return out;
}

std::vector<Frame> WalkFrames(QIODevice &file, const TagHeader &header,
                              const std::function<bool(const Frame &frame)> &wanted, int64_t maxPayload) {
    const FileReader read = [&file](int64_t offset, int64_t count, QByteArray &out) {
        if (!file.seek(offset))
            return false;
        out = file.read(count);
        return out.size() == count;
    };
    return WalkFrames(read, header, wanted, maxPayload);
}

std::vector<Frame> WalkFrames(const FileReader &file, const TagHeader &header,
                              const std::function<bool(const Frame &frame)> &wanted, int64_t maxPayload) {
    std::vector<Frame> frames;
    if (!HasReadableFrames(header))
        return frames;
    const int64_t bodyLength = header.BodySize;
    std::optional<TagBody> body;
    if (header.Version <= 3 && (header.Flags & kTagUnsynchronised)) {
        // Versions 2.2 and 2.3 unsynchronise the whole body, so sizes only make sense after undoing it.
        QByteArray raw;
        if (!file(kTagHeaderSize, bodyLength, raw))
            return frames;
        body.emplace(UndoUnsynchronisation(raw));
    } else {
        body.emplace(file, bodyLength);
    }

    const int idLength = header.Version == 2 ? 3 : 4;
    const int headerLength = header.Version == 2 ? 6 : 10;
    int64_t pos = FirstFramePos(*body, header);
    if (pos < 0)
        return frames;
    frames.reserve(kFramesOfATag);
    QByteArray frameHeader; // one buffer for every header: a reader may fill it in place
    while (pos + headerLength <= body->Length) {
        if (!body->Read(pos, headerLength, frameHeader) || !IsFrameId(frameHeader.constData(), idLength))
            break;
        const char *p = frameHeader.constData();
        const int64_t left = body->Length - pos - headerLength;
        int64_t size = 0;
        if (header.Version == 2) {
            size = tagbytes::UInt24BE(p + 3);
        } else if (header.Version == 3) {
            size = tagbytes::UInt32BE(p + 4);
        } else {
            size = tagbytes::SyncSafeToInt(p + 4);
            // Some writers put plain sizes into 2.4 tags; trust the plain size when only it
            // lands on a sound frame end.
            const int64_t plain = tagbytes::UInt32BE(p + 4);
            if (plain != size && plain <= left &&
                (size > left || !EndsWell(*body, pos + headerLength + size, idLength)) &&
                EndsWell(*body, pos + headerLength + plain, idLength))
                size = plain;
        }
        if (size > left)
            break; // a frame cannot end past its tag
        Frame frame;
        frame.Id = FrameId(p, idLength);
        SetSavedId(frame, header.Version);
        frame.StoredKey = IdKey(frame.Id);
        frame.SavedKey = IdKey(frame.SavedId);
        frame.Flags = header.Version == 2 ? 0 : uint16_t(tagbytes::UInt16BE(p + 8));
        frame.StoredSize = uint32_t(size);
        if (size <= maxPayload && wanted(frame)) {
            if (!body->Read(pos + headerLength, size, frame.Payload))
                break;
            frame.Loaded = true;
        }
        frames.push_back(std::move(frame));
        pos += headerLength + size;
    }
    return frames;
}

QByteArray MimeOfPicFormat(QByteArrayView format) {
    format = format.first(std::min<qsizetype>(format.size(), 3));
    if (const qsizetype zero = format.indexOf('\0'); zero >= 0)
        format = format.first(zero);
    const QByteArray lower = format.toByteArray().toLower();
    if (lower == "jpg")
        return "image/jpeg";
    if (lower == "png")
        return "image/png";
    if (lower == "-->")
        return lower;
    return "image/" + lower;
}

std::optional<QByteArray> FrameContent(const Frame &frame, const TagHeader &header) {
    if (!frame.Loaded)
        return std::nullopt;
    if (header.Version == 2)
        return frame.Payload;
    if (header.Version == 3) {
        if (frame.Flags & (kV23Compressed | kV23Encrypted))
            return std::nullopt;
        if (frame.Flags & kV23Grouped)
            return frame.Payload.isEmpty() ? std::nullopt : std::optional(frame.Payload.mid(1));
        return frame.Payload;
    }
    if (frame.Flags & (kV24Compressed | kV24Encrypted))
        return std::nullopt;
    QByteArray data = (frame.Flags & kV24Unsynchronised) || (header.Flags & kTagUnsynchronised)
                          ? UndoUnsynchronisation(frame.Payload)
                          : frame.Payload;
    qsizetype skip = 0;
    if (frame.Flags & kV24Grouped)
        skip += 1;
    if (frame.Flags & kV24DataLength)
        skip += 4;
    if (skip > data.size())
        return std::nullopt;
    return data.mid(skip);
}

} // namespace id3v2
