// Feeds arbitrary bytes to TFLACfile as a whole file: read, change one comment, save, and
// read again. Every other comment, the pictures, the other metadata blocks and the frames
// after the metadata must come back as they were.
#include "roundtrip.h"
#include "tags/flac/flacfile.h"

#include <QByteArrayView>
#include <QList>
#include <utility>
#include <vector>

namespace {

// Views into the file, which must outlive its layout.
struct Layout {
    bool Walked = false;                          // the block chain ends inside the file
    std::vector<std::pair<int, QByteArrayView>> Blocks; // type (without the last-block flag) and body, in order
    QByteArrayView Audio;                         // everything after the last metadata block
};

// Walked here, not by the class under test: the chain's blocks other than comments and
// padding, and the audio frames behind them.
Layout Walk(const QByteArray &file) {
    Layout layout;
    if (!file.startsWith("fLaC"))
        return layout;
    qsizetype pos = 4;
    for (bool last = false; !last;) {
        if (pos + 4 > file.size())
            return layout;
        const auto *header = reinterpret_cast<const uint8_t *>(file.constData() + pos);
        const int type = header[0] & 0x7F;
        last = (header[0] & 0x80) != 0;
        const qsizetype length = qsizetype(header[1]) << 16 | qsizetype(header[2]) << 8 | header[3];
        if (pos + 4 + length > file.size())
            return layout;
        // Comments and padding are what a save rewrites; an empty block carries nothing.
        if (type != TFLACfile::kVorbisComment && type != TFLACfile::kPadding && length > 0)
            layout.Blocks.emplace_back(type, QByteArrayView(file).sliced(pos + 4, length));
        pos += 4 + length;
    }
    layout.Walked = true;
    layout.Audio = QByteArrayView(file).sliced(pos);
    return layout;
}

// The table's names as text, made once.
const std::vector<QString> &TableNames() {
    static const std::vector<QString> names = [] {
        std::vector<QString> list;
        for (const TFLACfile::FieldName &entry : TFLACfile::FieldTable())
            list.push_back(QString::fromLatin1(entry.Name));
        return list;
    }();
    return names;
}

fuzz::Fields FieldsOf(const TFLACfile &flac) {
    fuzz::Fields fields;
    const QList<TFLACfile::FieldName> &table = TFLACfile::FieldTable();
    for (qsizetype i = 0; i < table.size(); ++i)
        fields[TableNames()[size_t(i)]] = flac.*table[i].Field;
    for (qsizetype i = 0; i < flac.ExtraFields.size(); ++i)
        fields[QString("extra %1 %2").arg(i, 4, 10, QChar('0')).arg(flac.ExtraFields[i].first)] = flac.ExtraFields[i].second;
    fields["vendor"] = flac.Vendor;
    return fields;
}

// Extra fields renumber once some of them went: they compare by their order. A field
// without a value is left out by the writer, as a cleared named field is.
QList<QPair<QString, QString>> KeptExtras(const QList<QPair<QString, QString>> &extras,
                                          const QString *dropped = nullptr) {
    QList<QPair<QString, QString>> kept;
    kept.reserve(extras.size());
    for (const auto &extra : extras)
        if (!extra.second.isEmpty() && !(dropped && extra.first == *dropped))
            kept.append(extra);
    return kept;
}

// Whether the saved file reads back as expected: the changed field holds the new value,
// every other named field, the extras in their order and the vendor are as they were. The
// same verdict as comparing the fields of FieldsOf, without making them.
bool SameAsExpected(const TFLACfile &expected, const QString &vendorBefore, const TFLACfile &again,
                    const QString &vendorAfter, const TFLACfile::FieldName &target, const QString &newValue) {
    for (const TFLACfile::FieldName &entry : TFLACfile::FieldTable())
        if (again.*entry.Field != (entry.Field == target.Field ? newValue : expected.*entry.Field))
            return false;
    const QString name = QString::fromLatin1(target.Name);
    return vendorAfter == vendorBefore && KeptExtras(expected.ExtraFields, &name) == KeptExtras(again.ExtraFields);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString path = fuzz::WriteInput("fuzz.flac", data, size);
    if (path.isEmpty())
        return 0;
    TFLACfile flac;
    if (!flac.ReadFromFile(path))
        return 0;
    const QByteArray before = fuzz::InputBytes(data, size);

    // The field to change comes from the input too, so every name of the table is tried.
    const QList<TFLACfile::FieldName> &table = TFLACfile::FieldTable();
    const TFLACfile::FieldName &target = table[size_t(size > 1 ? data[size - 2] : 0) % table.size()];
    const TFLACfile expected = flac; // the fields as read; a copy shares their text
    const QString newValue = fuzz::NewValue(data, size);
    flac.*target.Field = newValue;
    // A second comment of that name would stand in for a cleared value: setting a field sets
    // all of its values, as the tag editor's one box does.
    for (qsizetype i = flac.ExtraFields.size() - 1; i >= 0; --i)
        if (flac.ExtraFields[i].first == QLatin1String(target.Name))
            flac.ExtraFields.removeAt(i);

    if (!flac.SaveToFile(path)) {
        fuzz::ExpectUnchangedFile(before, path);
        return 0;
    }
    TFLACfile again;
    if (!again.ReadFromFile(path))
        fuzz::Fail("the saved file no longer reads");
    QString vendorAfter = again.Vendor;
    // A file without a vendor gets the library's own name, as the format's writer does.
    if (expected.Vendor.isEmpty() && vendorAfter == QLatin1String(TFLACfile::kDefaultVendor))
        vendorAfter.clear();
    // Compared as they stand; only a difference is spelled out field by field.
    if (expected.ExtraFields.size() >= 10000 ||
        !SameAsExpected(expected, expected.Vendor, again, vendorAfter, target, newValue)) {
        fuzz::Fields fieldsBefore = FieldsOf(expected), fieldsAfter = FieldsOf(again);
        fieldsAfter["vendor"] = vendorAfter;
        for (auto it = fieldsBefore.begin(); it != fieldsBefore.end();)
            it = it->first.startsWith("extra ") && it->first.mid(11) == QLatin1String(target.Name)
                     ? fieldsBefore.erase(it)
                     : std::next(it);
        const auto renumber = [](const fuzz::Fields &fields) {
            fuzz::Fields out;
            int index = 0;
            for (const auto &[name, value] : fields) {
                if (!name.startsWith("extra ")) {
                    out[name] = value;
                    continue;
                }
                if (value.isEmpty())
                    continue;
                const qsizetype space = name.indexOf(' ', 6);
                out[QString("extra %1%2").arg(index++, 4, 10, QChar('0')).arg(name.mid(space))] = value;
            }
            return out;
        };
        fuzz::ExpectFields(renumber(fieldsBefore), renumber(fieldsAfter), QString::fromLatin1(target.Name), newValue);
        if (expected.ExtraFields.size() < 10000)
            fuzz::Fail("the fields changed"); // the fields' report found the difference in their order
    }
    const QByteArray saved = fuzz::ReadAll(path);
    const Layout old = Walk(before), now = Walk(saved);
    if (old.Walked) {
        if (!now.Walked)
            fuzz::Fail("the saved metadata chain runs past the end of the file");
        if (old.Blocks != now.Blocks)
            fuzz::Fail("metadata blocks changed: " + std::to_string(old.Blocks.size()) + " -> " +
                       std::to_string(now.Blocks.size()));
        if (old.Audio != now.Audio)
            fuzz::ExpectSameBytes("audio", old.Audio.toByteArray(), now.Audio.toByteArray());
    }
    return 0;
}
