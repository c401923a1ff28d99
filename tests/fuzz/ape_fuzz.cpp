// Feeds arbitrary bytes to TAPETag as the end of a file: read, set one item, save, and read
// again. Every other item, the bytes before the tag and a trailing ID3v1 block must come
// back as they were.
#include "roundtrip.h"
#include "tags/ape/apetag.h"

#include <cstring>

namespace {

struct Layout {
    QByteArray Audio; // everything before the tag
    QByteArray ID3v1;
};

uint32_t U32(const char *p) {
    const auto *b = reinterpret_cast<const uint8_t *>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Found here, not by the class under test: a footer at the very end, else one before a
// 128-byte "TAG" block; without a footer whose size fits, the whole file is audio.
Layout Split(const QByteArray &file) {
    Layout layout;
    qsizetype end = file.size();
    const auto footerAt = [&](qsizetype tagEnd) { return tagEnd >= 32 && file.mid(tagEnd - 32, 8) == "APETAGEX"; };
    if (!footerAt(end) && end > 128 && file.mid(end - 128, 3) == "TAG") {
        layout.ID3v1 = file.right(128);
        end -= 128;
    }
    layout.Audio = file.left(end);
    if (!footerAt(end))
        return layout;
    const char *footer = file.constData() + end - 32;
    const qsizetype size = qsizetype(U32(footer + 12));
    const bool header = (U32(footer + 20) & 0x80000000u) != 0;
    const qsizetype start = end - size - (header ? 32 : 0);
    if (size >= 32 && start >= 0)
        layout.Audio = file.left(start);
    return layout;
}

QString Upper(const QString &name) {
    QString upper = name;
    for (QChar &c : upper)
        if (c >= QChar('a') && c <= QChar('z'))
            c = QChar(c.unicode() - 32);
    return upper;
}

// Every item but those named `skipped`, in file order, with its flags and stored bytes. An
// item whose name is no valid key may be dropped by a save, as the format allows, so such
// items are left out.
fuzz::Fields ItemsOf(const TAPETag &tag, const QString &skipped) {
    fuzz::Fields items;
    int index = 0;
    for (const RField &item : tag.Fields) {
        if (Upper(item.Name) == skipped || !TAPETag::IsValidKey(item.Name))
            continue;
        items[QString("%1 %2").arg(index++, 4, 10, QChar('0')).arg(Upper(item.Name))] =
            QString::number(item.Flags) + ":" + QString::fromLatin1(item.Data);
    }
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString path = fuzz::WriteInput("fuzz.ape", data, size);
    if (path.isEmpty())
        return 0;
    TAPETag old;
    old.ReadBinaryData = true;
    if (!old.ReadFromFile(path))
        return 0;
    const QByteArray before = fuzz::InputBytes(data, size);

    // A common name or one the file already uses, in the file's own spelling.
    static const char *const names[] = {"Title", "Artist", "Album", "Comment", "Year"};
    const uint8_t pick = size > 1 ? data[size - 2] : 0;
    QString name = QString::fromLatin1(names[pick % 5]);
    if (pick & 0x80 && !old.Fields.isEmpty())
        name = old.Fields[pick % old.Fields.size()].Name;
    for (const RField &item : old.Fields)
        if (Upper(item.Name) == Upper(name))
            name = item.Name;
    // `old` was read with the binary items, as the read after the save is.
    const fuzz::Fields expected = ItemsOf(old, Upper(name));
    const QString newValue = fuzz::NewValue(data, size);

    TAPETag tag;
    tag.ReadBinaryData = pick & 0x40;
    tag.SetField(name, newValue);
    if (!tag.SaveToFile(path)) {
        fuzz::ExpectUnchangedFile(before, path);
        return 0;
    }
    TAPETag saved;
    saved.ReadBinaryData = true;
    saved.ReadFromFile(path);
    if (!saved.Exists)
        fuzz::Fail("the saved tag no longer reads");
    fuzz::Fields after = ItemsOf(saved, Upper(name));
    TAPETag again;
    again.ReadFromFile(path);
    after["set"] = again.GetField(name);
    fuzz::ExpectFields(expected, after, "set", newValue);
    const Layout was = Split(before), now = Split(fuzz::ReadAll(path));
    fuzz::ExpectSameBytes("bytes before the tag", was.Audio, now.Audio);
    fuzz::ExpectSameBytes("ID3v1 block", was.ID3v1, now.ID3v1);
    return 0;
}
