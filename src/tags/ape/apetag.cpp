#include "tags/ape/apetag.h"

#include "tags/common/bytes.h"
#include "tags/common/safereplace.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <limits>

namespace {

constexpr int64_t kFooterSize = 32;
constexpr int64_t kID3v1Size = 128;
constexpr int64_t kItemHeaderSize = 8;
constexpr int kMaxNameLength = 255;
constexpr uint32_t kHasHeader = 0x80000000u;
constexpr uint32_t kIsHeader = 0x20000000u;
constexpr uint32_t kWrittenVersion = 2000;
// One read at the end of the file usually holds the footer, the ID3v1 block and all items.
constexpr int64_t kTailChunk = 64 * 1024;

// Where the tag of one file stands, as found by one look at its end.
struct TagLayout {
    bool Readable = false; // the 32 bytes before the end (before any ID3v1 block) were read
    bool Exists = false;   // a footer whose values fit the file
    bool Damaged = false;  // an "APETAGEX" footer whose size, count or header do not fit
    int64_t FileSize = 0;
    int64_t TagEnd = 0;   // end of the footer, where an ID3v1 block would start
    int64_t TagStart = 0; // first byte of the header, or of the items without one
    uint32_t Version = 0, Size = 0, Count = 0;
    QByteArray ItemBytes; // the items region
    QByteArray ID3v1;     // the trailing block, if any
};

bool ReadAt(QFile &file, int64_t offset, int64_t length, QByteArray &out) {
    if (offset < 0 || length < 0 || !file.seek(offset))
        return false;
    out = file.read(length);
    return out.size() == length;
}

bool IsFooterMagic(const QByteArray &bytes, int64_t at) {
    return at >= 0 && at + 8 <= bytes.size() && bytes.mid(at, 8) == "APETAGEX";
}

// Reads the end of the file once and checks every footer value against the file before
// anything is taken from it: a damaged size would otherwise put the cut point into the audio.
bool LocateTag(QFile &file, TagLayout &layout) {
    layout = TagLayout{};
    layout.FileSize = file.size();
    const int64_t tailStart = std::max<int64_t>(0, layout.FileSize - kTailChunk);
    QByteArray tail;
    if (!ReadAt(file, tailStart, layout.FileSize - tailStart, tail))
        return false;
    auto tailOffset = [&](int64_t fileOffset) { return fileOffset - tailStart; };

    // A footer right at the end wins over "TAG" 128 bytes before it, which may be item text.
    int64_t dataShift = 0;
    if (!IsFooterMagic(tail, tailOffset(layout.FileSize - kFooterSize)) && layout.FileSize > kID3v1Size &&
        tail.mid(tailOffset(layout.FileSize - kID3v1Size), 3) == "TAG") {
        dataShift = kID3v1Size;
        layout.ID3v1 = tail.mid(tailOffset(layout.FileSize - kID3v1Size));
    }
    layout.TagEnd = layout.FileSize - dataShift;
    if (layout.TagEnd <= kFooterSize)
        return false;
    layout.Readable = true;

    const int64_t footerAt = tailOffset(layout.TagEnd - kFooterSize);
    if (!IsFooterMagic(tail, footerAt))
        return true;
    const char *footer = tail.constData() + footerAt;
    layout.Version = tagbytes::UInt32LE(footer + 8);
    layout.Size = tagbytes::UInt32LE(footer + 12);
    layout.Count = tagbytes::UInt32LE(footer + 16);
    const uint32_t flags = tagbytes::UInt32LE(footer + 20);
    const bool hasHeader = (flags & kHasHeader) != 0;

    const int64_t room = layout.TagEnd - (hasHeader ? kFooterSize : 0);
    const bool sizeFits = layout.Size >= kFooterSize && int64_t(layout.Size) <= room &&
                          layout.Size <= uint32_t(std::numeric_limits<int32_t>::max());
    if (!sizeFits || layout.Count > layout.Size / 11) {
        layout.Damaged = true;
        return true;
    }
    const int64_t itemsStart = layout.TagEnd - layout.Size;
    layout.TagStart = itemsStart - (hasHeader ? kFooterSize : 0);
    const int64_t itemsLength = layout.Size - kFooterSize;
    if (layout.TagStart >= tailStart) {
        layout.ItemBytes = tail.mid(tailOffset(itemsStart), itemsLength);
        if (hasHeader && !IsFooterMagic(tail, tailOffset(layout.TagStart)))
            layout.Damaged = true;
    } else {
        QByteArray header;
        if (hasHeader && (!ReadAt(file, layout.TagStart, 8, header) || header != "APETAGEX"))
            layout.Damaged = true;
        else if (!ReadAt(file, itemsStart, itemsLength, layout.ItemBytes))
            return false;
    }
    layout.Exists = !layout.Damaged;
    return true;
}

QString TrimmedText(const QByteArray &bytes) {
    qsizetype begin = 0, end = bytes.size();
    while (begin < end && uint8_t(bytes[begin]) <= 32)
        ++begin;
    while (end > begin && uint8_t(bytes[end - 1]) <= 32)
        --end;
    return QString::fromUtf8(bytes.constData() + begin, end - begin);
}

// Items are read until the count is reached or one does not fit what is left of the tag;
// the items before it are kept.
QList<RField> ParseItems(const QByteArray &bytes, uint32_t count) {
    QList<RField> items;
    tagbytes::ByteReader reader(bytes);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t valueLength = 0, flags = 0;
        if (!reader.U32LE(valueLength) || !reader.U32LE(flags))
            break;
        const qsizetype nameEnd = bytes.indexOf('\0', reader.Pos);
        if (nameEnd < 0 || nameEnd - reader.Pos > kMaxNameLength)
            break;
        RField item;
        item.Name = QString::fromLatin1(bytes.constData() + reader.Pos, nameEnd - reader.Pos);
        reader.Pos = nameEnd + 1;
        if (!reader.Bytes(valueLength, item.Data))
            break;
        item.Flags = flags;
        if (!item.IsBinary())
            item.Value = TrimmedText(item.Data);
        items.append(std::move(item));
    }
    return items;
}

// Letter case is compared for the ASCII letters only, like every name match of the player.
QString AsciiUpper(const QString &text) {
    QString upper = text;
    for (QChar &c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return upper;
}

QByteArray HeaderOrFooter(uint32_t size, uint32_t count, uint32_t flags) {
    return QByteArray("APETAGEX") + tagbytes::FromUInt32LE(kWrittenVersion) + tagbytes::FromUInt32LE(size) +
           tagbytes::FromUInt32LE(count) + tagbytes::FromUInt32LE(flags) + QByteArray(8, '\0');
}

// A file marked read-only is left alone even for a user whom the system would let write it.
bool IsWritableFile(const QString &path) {
    if (!(QFile::permissions(path) & QFileDevice::WriteOwner))
        return false;
    QFile probe(path);
    return probe.open(QIODevice::ReadWrite);
}

bool CopyRange(QFile &from, int64_t length, QIODevice &to) {
    constexpr int64_t kChunk = 1 << 20;
    if (!from.seek(0))
        return false;
    for (int64_t done = 0; done < length;) {
        const QByteArray chunk = from.read(std::min(kChunk, length - done));
        if (chunk.isEmpty() || to.write(chunk) != chunk.size())
            return false;
        done += chunk.size();
    }
    return true;
}

} // namespace

void TAPETag::ResetData() {
    Fields.clear();
    Exists = false;
    Version = 0;
    Size = 0;
    FileSize = 0;
}

bool TAPETag::ReadFromFile(const QString &fileName) {
    ResetData();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TagLayout layout;
    const bool readable = LocateTag(file, layout);
    FileSize = layout.FileSize;
    if (!readable)
        return false;
    if (layout.Exists) {
        Exists = true;
        Version = int32_t(layout.Version);
        Size = int32_t(layout.Size);
        Fields = ParseItems(layout.ItemBytes, layout.Count);
    }
    return true;
}

QString TAPETag::GetField(const QString &name) const {
    const QString wanted = AsciiUpper(name);
    for (const RField &item : Fields)
        if (AsciiUpper(item.Name) == wanted)
            return item.Value;
    return {};
}

void TAPETag::SetField(const QString &name, const QString &value) {
    RField item;
    item.Name = name;
    item.Value = value;
    item.Data = value.toUtf8();
    Fields.append(std::move(item));
}

bool TAPETag::IsValidKey(const QString &name) {
    if (name.size() < 2 || name.size() > kMaxNameLength)
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    const QString upper = AsciiUpper(name);
    return upper != "ID3" && upper != "TAG" && upper != "OGGS" && upper != "MP+";
}

bool TAPETag::SaveToFile(const QString &fileName) {
    if (!QFileInfo(fileName).isFile() || !IsWritableFile(fileName))
        return false;
    QFile original(fileName);
    if (!original.open(QIODevice::ReadOnly))
        return false;
    TagLayout layout;
    if (!LocateTag(original, layout) || layout.Damaged)
        return false;

    // The caller's items first, then the old ones it did not name, so nothing it does not
    // know about (pictures, ReplayGain, disc numbers) is lost and a second save is the same.
    QList<RField> items = Fields;
    QSet<QString> setNames;
    for (const RField &item : Fields) {
        if (!IsValidKey(item.Name))
            return false;
        setNames.insert(AsciiUpper(item.Name));
    }
    if (layout.Exists)
        for (const RField &old : ParseItems(layout.ItemBytes, layout.Count))
            if (!setNames.contains(AsciiUpper(old.Name)))
                items.append(old);

    QByteArray body;
    for (const RField &item : items) {
        body += tagbytes::FromUInt32LE(uint32_t(item.Data.size()));
        body += tagbytes::FromUInt32LE(item.Flags);
        body += item.Name.toLatin1();
        body += '\0';
        body += item.Data;
    }
    const int64_t total = body.size() + kFooterSize;
    if (total > std::numeric_limits<int32_t>::max())
        return false;
    const uint32_t count = uint32_t(items.size());
    const QByteArray newTail = HeaderOrFooter(uint32_t(total), count, kHasHeader | kIsHeader) + body +
                               HeaderOrFooter(uint32_t(total), count, kHasHeader) + layout.ID3v1;
    const int64_t cut = layout.Exists ? layout.TagStart : layout.TagEnd;

    return tagbytes::ReplaceFileSafely(fileName, [&](QIODevice &out) {
        return CopyRange(original, cut, out) && out.write(newTail) == newTail.size();
    });
}
