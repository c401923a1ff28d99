#include "tags/ape/apetag.h"

#include "tags/common/bytes.h"
#include "tags/common/filecopy.h"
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

QByteArray HeaderOrFooter(uint32_t size, uint32_t count, uint32_t flags) {
    return QByteArray("APETAGEX") + tagbytes::FromUInt32LE(kWrittenVersion) + tagbytes::FromUInt32LE(size) +
           tagbytes::FromUInt32LE(count) + tagbytes::FromUInt32LE(flags) + QByteArray(8, '\0');
}

// The first `length` bytes of the file.
bool CopyRange(tagbytes::FileWindow &from, int64_t length, QIODevice &to) {
    return tagbytes::CopyInChunks(
        length,
        [&from](int64_t done, int64_t count, QByteArray &chunk) { return from.Read(done, count, chunk); },
        to);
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
    const QString upper = AsciiUpper(name);
    return upper != "ID3" && upper != "TAG" && upper != "OGGS" && upper != "MP+";
}

bool TAPETag::SaveToFile(const QString &fileName) {
    if (!tagbytes::IsWritableFile(fileName))
        return false;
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
