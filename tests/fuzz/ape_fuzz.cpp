// Feeds arbitrary bytes to TAPETag as the end of a file: read, set one item, save, and read
// again. Every other item, the bytes before the tag and a trailing ID3v1 block must come
// back as they were.
#include "roundtrip.h"
#include "tags/ape/apetag.h"

#include <cstring>

namespace {

// Parts of the file, where they stand in it.
struct Layout {
    QByteArrayView Audio; // everything before the tag
    QByteArrayView ID3v1;
};

uint32_t U32(const char *p) {
    const auto *b = reinterpret_cast<const uint8_t *>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Found here, not by the class under test: a footer at the very end, else one before a
// 128-byte "TAG" block; without a footer whose size fits, the whole file is audio.
Layout Split(QByteArrayView file) {
    Layout layout;
    qsizetype end = file.size();
    const auto footerAt = [&](qsizetype tagEnd) {
        return tagEnd >= 32 && file.sliced(tagEnd - 32, 8) == QByteArrayView("APETAGEX");
    };
    if (!footerAt(end) && end > 128 && file.sliced(end - 128, 3) == QByteArrayView("TAG")) {
        layout.ID3v1 = file.last(128);
        end -= 128;
    }
    layout.Audio = file.first(end);
    if (!footerAt(end))
        return layout;
    const char *footer = file.constData() + end - 32;
    const qsizetype size = qsizetype(U32(footer + 12));
    const bool header = (U32(footer + 20) & 0x80000000u) != 0;
    const qsizetype start = end - size - (header ? 32 : 0);
    if (size >= 32 && start >= 0)
        layout.Audio = file.first(start);
    return layout;
}

// Whether two names are the same but for the case of ASCII letters.
bool SameName(const QString &a, const QString &b) {
    if (a.size() != b.size())
        return false;
    const auto upper = [](QChar c) { return c >= QChar('a') && c <= QChar('z') ? QChar(c.unicode() - 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

// Every item but those named `skipped`, in file order. An item whose name is no valid key
// may be dropped by a save, as the format allows, so such items are left out.
QList<const RField *> ItemsOf(const TAPETag &tag, const QString &skipped) {
    QList<const RField *> items;
    for (const RField &item : tag.Fields)
        if (!SameName(item.Name, skipped) && TAPETag::IsValidKey(item.Name))
            items.append(&item);
    return items;
}

std::string Described(const RField *item) {
    return item ? fuzz::Shown(item->Name) + " (flags " + std::to_string(item->Flags) + ", " +
                      std::to_string(item->Data.size()) + " bytes)"
                : std::string("nothing");
}

// The items after the save must be those before it, one by one: the same name (but for the
// case of its letters), flags and stored bytes.
void ExpectItemsKept(const QList<const RField *> &before, const QList<const RField *> &after) {
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
        const RField *was = i < before.size() ? before[i] : nullptr;
        const RField *now = i < after.size() ? after[i] : nullptr;
        if (!was || !now || !SameName(was->Name, now->Name) || was->Flags != now->Flags || was->Data != now->Data)
            fuzz::Fail("item " + std::to_string(i) + " changed from " + Described(was) + " to " + Described(now));
    }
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
        if (SameName(item.Name, name))
            name = item.Name;
    // `old` was read with the binary items, as the read after the save is.
    const QList<const RField *> expected = ItemsOf(old, name);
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
    ExpectItemsKept(expected, ItemsOf(saved, name));
    TAPETag again;
    again.ReadFromFile(path);
    fuzz::ExpectField("set", again.GetField(name), newValue);
    const QByteArray after = fuzz::ReadAll(path);
    const Layout was = Split(before), now = Split(after);
    fuzz::ExpectSameBytes("bytes before the tag", was.Audio, now.Audio);
    fuzz::ExpectSameBytes("ID3v1 block", was.ID3v1, now.ID3v1);
    return 0;
}
