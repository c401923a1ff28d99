// Feeds arbitrary bytes to TFLACfile as a whole file: read, change one comment, save, and
// read again. Every other comment, the pictures, the other metadata blocks and the frames
// after the metadata must come back as they were.
#include "roundtrip.h"
#include "tags/flac/flacfile.h"

#include <QList>

namespace {

struct Layout {
    bool Walked = false;          // the block chain ends inside the file
    QList<QByteArray> Blocks;     // type byte (without the last-block flag) and body, in order
    QByteArray Audio;             // everything after the last metadata block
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
            layout.Blocks.append(char(type) + file.mid(pos + 4, length));
        pos += 4 + length;
    }
    layout.Walked = true;
    layout.Audio = file.mid(pos);
    return layout;
}

fuzz::Fields FieldsOf(const TFLACfile &flac) {
    fuzz::Fields fields;
    for (const TFLACfile::FieldName &entry : TFLACfile::FieldTable())
        fields[QString::fromLatin1(entry.Name)] = flac.*entry.Field;
    for (qsizetype i = 0; i < flac.ExtraFields.size(); ++i)
        fields[QString("extra %1 %2").arg(i, 4, 10, QChar('0')).arg(flac.ExtraFields[i].first)] = flac.ExtraFields[i].second;
    fields["vendor"] = flac.Vendor;
    return fields;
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
    const fuzz::Fields fieldsBefore = FieldsOf(flac);

    // The field to change comes from the input too, so every name of the table is tried.
    const QList<TFLACfile::FieldName> &table = TFLACfile::FieldTable();
    const TFLACfile::FieldName &target = table[size_t(size > 1 ? data[size - 2] : 0) % table.size()];
    const QString newValue = fuzz::NewValue(data, size);
    flac.*target.Field = newValue;
    // A second comment of that name would stand in for a cleared value: setting a field sets
    // all of its values, as the tag editor's one box does.
    for (qsizetype i = flac.ExtraFields.size() - 1; i >= 0; --i)
        if (flac.ExtraFields[i].first == QLatin1String(target.Name))
            flac.ExtraFields.removeAt(i);
    fuzz::Fields expected = fieldsBefore;
    for (auto it = expected.begin(); it != expected.end();)
        it = it->first.startsWith("extra ") && it->first.mid(11) == QLatin1String(target.Name) ? expected.erase(it)
                                                                                             : std::next(it);

    if (!flac.SaveToFile(path)) {
        fuzz::ExpectUnchangedFile(before, path);
        return 0;
    }
    TFLACfile again;
    if (!again.ReadFromFile(path))
        fuzz::Fail("the saved file no longer reads");
    fuzz::Fields fieldsAfter = FieldsOf(again);
    // A file without a vendor gets the library's own name, as the format's writer does.
    if (fieldsBefore.at("vendor").isEmpty() && fieldsAfter["vendor"] == QLatin1String(TFLACfile::kDefaultVendor))
        fieldsAfter["vendor"].clear();
    // Extra fields renumber once some of them went: compare them by their order. A field
    // without a value is left out by the writer, as a cleared named field is.
    const auto renumber = [](fuzz::Fields fields) {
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
    fuzz::ExpectFields(renumber(expected), renumber(fieldsAfter), QString::fromLatin1(target.Name), newValue);
    const Layout old = Walk(before), now = Walk(fuzz::ReadAll(path));
    if (old.Walked) {
        if (!now.Walked)
            fuzz::Fail("the saved metadata chain runs past the end of the file");
        if (old.Blocks != now.Blocks)
            fuzz::Fail("metadata blocks changed: " + std::to_string(old.Blocks.size()) + " -> " +
                       std::to_string(now.Blocks.size()));
        fuzz::ExpectSameBytes("audio", old.Audio, now.Audio);
    }
    return 0;
}
