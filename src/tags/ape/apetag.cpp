#include "tags/ape/apetag.h"

#include "tags/common/bytes.h"
#include "tags/common/filewindow.h"
#include "tags/common/safereplace.h"
#include "tags/common/textencoding.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <cstring>
#include <limits>

using tagtext::AsciiUpper;

namespace {

constexpr int64_t kFooterSize = 32;
constexpr int64_t kID3v1Size = 128;
constexpr int64_t kItemHeaderSize = 8;
constexpr int kMaxNameLength = 255;
// A tag larger than the window at the end is read in small steps: after a large picture
// value the next items are read without pulling in a whole window for each.
constexpr int64_t kItemReadAhead = tagbytes::FileWindow::kAfterSkip;
constexpr uint32_t kHasHeader = 0x80000000u;
constexpr uint32_t kIsHeader = 0x20000000u;
constexpr uint32_t kWrittenVersion = 2000;

// Where the tag of one file stands, as found by one look at its end.
struct TagLayout {
    bool Readable = false; // the 32 bytes before the end (before any ID3v1 block) were read
    bool Exists = false;   // a footer whose values fit the file
    bool Damaged = false;  // an "APETAGEX" footer whose size, count or header do not fit
    int64_t FileSize = 0;
    int64_t TagEnd = 0;   // end of the footer, where an ID3v1 block would start
    int64_t TagStart = 0; // first byte of the header, or of the items without one
    int64_t ItemsStart = 0;
    uint32_t Version = 0, Size = 0, Count = 0;
    QByteArray ID3v1; // the trailing block, if any
};

bool IsMagic(const char *p) {
    return p && std::memcmp(p, "APETAGEX", 8) == 0;
}

// Reads the end of the file once and checks every footer value against the file before
// anything is taken from it: a damaged size would otherwise put the cut point into the audio.
bool LocateTag(tagbytes::FileWindow &file, TagLayout &layout) {
    layout = TagLayout{};
    layout.FileSize = file.Size();
    if (!file.Load(std::max<int64_t>(0, layout.FileSize - tagbytes::FileWindow::kFirstLook)))
        return false;

    // A footer right at the end wins over "TAG" 128 bytes before it, which may be item text.
    int64_t dataShift = 0;
    if (layout.FileSize > kID3v1Size && !IsMagic(file.Peek(layout.FileSize - kFooterSize, 8))) {
        const char *block = file.Peek(layout.FileSize - kID3v1Size, kID3v1Size);
        if (block && std::memcmp(block, "TAG", 3) == 0) {
            dataShift = kID3v1Size;
            layout.ID3v1 = QByteArray(block, kID3v1Size);
        }
    }
    layout.TagEnd = layout.FileSize - dataShift;
    if (layout.TagEnd <= kFooterSize)
        return false;
    const char *footer = file.Peek(layout.TagEnd - kFooterSize, kFooterSize);
    if (!footer)
        return false;
    layout.Readable = true;
    if (!IsMagic(footer))
        return true;
    layout.Version = tagbytes::UInt32LE(footer + 8);
    layout.Size = tagbytes::UInt32LE(footer + 12);
    layout.Count = tagbytes::UInt32LE(footer + 16);
    const bool hasHeader = (tagbytes::UInt32LE(footer + 20) & kHasHeader) != 0;

    const int64_t room = layout.TagEnd - (hasHeader ? kFooterSize : 0);
    const bool sizeFits = layout.Size >= kFooterSize && int64_t(layout.Size) <= room &&
                          layout.Size <= uint32_t(std::numeric_limits<int32_t>::max());
    layout.ItemsStart = layout.TagEnd - layout.Size;
    layout.TagStart = layout.ItemsStart - (hasHeader ? kFooterSize : 0);
    // The header is only checked: its bytes are copied out so that the window keeps the
    // items at the end, where a tag with a picture before them has all its text.
    char headerMagic[8];
    layout.Damaged = !sizeFits || layout.Count > layout.Size / 11 ||
                     (hasHeader && !(file.Copy(layout.TagStart, 8, headerMagic) && IsMagic(headerMagic)));
    layout.Exists = !layout.Damaged;
    return true;
}

// Items are read until the count is reached or one does not fit what is left of the tag;
// the items before it are kept.
QList<RField> ParseItems(tagbytes::FileWindow &file, const TagLayout &layout, bool readBinary) {
    QList<RField> items;
    items.reserve(std::min<uint32_t>(layout.Count, 32)); // a common tag's; the count is not trusted further
    const int64_t end = layout.TagEnd - kFooterSize;
    int64_t pos = layout.ItemsStart;
    for (uint32_t i = 0; i < layout.Count && end - pos >= kItemHeaderSize + 1; ++i) {
        char header[kItemHeaderSize + kMaxNameLength + 1];
        if (!file.Copy(pos, std::min<int64_t>(end - pos, sizeof header), header))
            break;
        const int64_t valueLength = tagbytes::UInt32LE(header);
        const uint32_t flags = tagbytes::UInt32LE(header + 4);
        const int64_t nameRoom = std::min<int64_t>(end - pos - kItemHeaderSize, kMaxNameLength + 1);
        const char *name = header + kItemHeaderSize;
        const char *nameEnd = static_cast<const char *>(std::memchr(name, '\0', size_t(nameRoom)));
        if (!nameEnd)
            break;
        RField item;
        item.Name = tagtext::DecodeLatin1(QByteArrayView(name, nameEnd - name));
        item.Flags = flags;
        pos += kItemHeaderSize + (nameEnd - name) + 1;
        if (valueLength > end - pos)
            break;
        if (item.IsBinary() && !readBinary)
            item.DataSkipped = true;
        else if (!file.Read(pos, valueLength, item.Data, kItemReadAhead))
            break;
        if (!item.IsBinary())
            item.Value = tagtext::TrimControl(tagtext::DecodeUtf8(item.Data));
        pos += valueLength;
        items.append(std::move(item));
    }
    return items;
}

void PutUInt32LE(char *to, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        to[i] = char(value >> (8 * i));
}

// Appends a header or footer to `out` in place.
void AppendHeaderOrFooter(QByteArray &out, uint32_t size, uint32_t count, uint32_t flags) {
    char bytes[kFooterSize] = {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X'};
    PutUInt32LE(bytes + 8, kWrittenVersion);
    PutUInt32LE(bytes + 12, size);
    PutUInt32LE(bytes + 16, count);
    PutUInt32LE(bytes + 20, flags);
    out.append(bytes, kFooterSize); // the last 8 bytes stay zero
}

} // namespace

void TAPETag::ResetData() {
    Fields.clear();
    DroppedNames.clear();
    Exists = false;
    Version = 0;
    Size = 0;
    FileSize = 0;
}

bool TAPETag::ReadFromFile(const QString &fileName) {
    ResetData();
    tagbytes::FileWindow file(fileName);
    if (!file.IsOpen())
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
        Fields = ParseItems(file, layout, ReadBinaryData);
    }
    return true;
}

QString TAPETag::GetField(const QString &name) const {
    for (const RField &item : Fields)
        if (tagtext::SameAsciiName(item.Name, name))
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
    for (const char16_t *reserved : {u"ID3", u"TAG", u"OGGS", u"MP+"})
        if (tagtext::SameAsciiName(name, QStringView(reserved)))
            return false;
    return true;
}

bool TAPETag::SaveToFile(const QString &fileName) {
    // A file that may not be written is refused by the replace below, before anything is written.
    tagbytes::FileWindow original(fileName);
    if (!original.IsOpen())
        return false;
    TagLayout layout;
    if (!LocateTag(original, layout) || layout.Damaged)
        return false;
    const QList<RField> oldItems = layout.Exists ? ParseItems(original, layout, true) : QList<RField>{};

    // The caller's items first, then the old ones it did not name, so nothing it does not
    // know about (pictures, ReplayGain, disc numbers) is lost and a second save is the same.
    // A binary value the caller's read left in the file is taken from the old item of that
    // name, the n-th such item from the n-th old one.
    QList<RField> items;
    QSet<QString> setNames;
    QHash<QString, qsizetype> oldUsed;
    for (const RField &item : Fields) {
        if (!IsValidKey(item.Name))
            return false;
        const QString upper = AsciiUpper(item.Name);
        setNames.insert(upper);
        if (!item.DataSkipped) {
            items.append(item);
            continue;
        }
        for (qsizetype n = 0, i = 0; i < oldItems.size(); ++i) {
            if (AsciiUpper(oldItems[i].Name) == upper && n++ == oldUsed[upper]) {
                items.append(oldItems[i]);
                items.last().Name = item.Name;
                ++oldUsed[upper];
                break;
            }
        }
    }
    // Old items without a valid key (names of 0 or 1 character from other writers) are left
    // out: only valid keys keep every item at 11 bytes or more, which the reader's bound on
    // the item count relies on, and other readers refuse such a tag as a whole.
    for (const QString &name : DroppedNames)
        setNames.insert(AsciiUpper(name));
    for (const RField &old : oldItems)
        if (!setNames.contains(AsciiUpper(old.Name)) && IsValidKey(old.Name))
            items.append(old);

    // The whole new tail in one buffer: the header's size is known before the items go in.
    int64_t itemBytes = 0;
    for (const RField &item : items)
        itemBytes += 2 * 4 + item.Name.size() + 1 + item.Data.size();
    const int64_t total = itemBytes + kFooterSize;
    if (total > std::numeric_limits<int32_t>::max())
        return false;
    const uint32_t count = uint32_t(items.size());
    QByteArray newTail;
    newTail.reserve(qsizetype(kFooterSize + total + layout.ID3v1.size()));
    AppendHeaderOrFooter(newTail, uint32_t(total), count, kHasHeader | kIsHeader);
    for (const RField &item : items) {
        char lengths[8];
        PutUInt32LE(lengths, uint32_t(item.Data.size()));
        PutUInt32LE(lengths + 4, item.Flags);
        newTail.append(lengths, sizeof lengths);
        // A valid key is ASCII, so each character is one byte.
        for (const QChar c : item.Name)
            newTail.append(char(c.unicode()));
        newTail.append('\0');
        newTail.append(item.Data);
    }
    AppendHeaderOrFooter(newTail, uint32_t(total), count, kHasHeader);
    newTail.append(layout.ID3v1);
    const int64_t cut = layout.Exists ? layout.TagStart : layout.TagEnd;

    return tagbytes::ReplaceFileSafely(fileName, [&](QIODevice &out) {
        return original.CopyTo(0, cut, out) && out.write(newTail) == newTail.size();
    });
}
