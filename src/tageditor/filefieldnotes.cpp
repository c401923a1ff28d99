/*
 * Finds the editor fields for which a file's tag holds more than the song record shows. FileValues
 * reads the tag into names with their lists of values. FileFieldNotes then sends each name alone
 * through the library's mapping into a blank record, to learn which editor fields it fills, and
 * compares the result with the real record. FileFieldNoteText words a note for the user. The file
 * is read again on each call, and the record is not changed.
 */
#include "tageditor/filefieldnotes.h"

#include "library/songdetails.h"
#include "tags/ape/apetag.h"
#include "tags/flac/flacfile.h"
#include "tags/ogg/opustag.h"

#include <QHash>
#include <utility>
#include <vector>

namespace {

// Each field of the file by the name its reader gives it, with all its values. The readers
// of the library give the first value only; the tag classes are asked for the others.
std::vector<std::pair<QString, QStringList>> FileValues(const QString &path, TagFormat format) {
    std::vector<std::pair<QString, QStringList>> values;
    auto add = [&values](const QString &name, const QString &value) {
        // Names are matched exactly, case included, so the branches that can meet mixed spellings
        // pass them in upper case. The vector keeps names and values in the order they were added.
        for (auto &[known, list] : values)
            if (known == name) {
                list << value;
                return;
            }
        values.push_back({name, {value}});
    };
    switch (format) {
    case TagFormat::OggOpus: {
        TOpusTag tag;
        tag.ReadPictures = false;
        // A file that fails to load leaves the list empty, which ends in no notes rather than an
        // error.
        if (tag.LoadFromFile(path) == TOpusTag::kOk)
            for (const TOpusTagFrame &frame : tag.Frames)
                if (frame.Format == TOpusTagFrame::kText)
                    add(frame.Name.toUpper(), frame.GetAsText());
        return values;
    }
    case TagFormat::Flac: {
        TFLACfile tag;
        tag.ReadPictures = false;
        if (!tag.ReadFromFile(path))
            return values;
        for (const TFLACfile::FieldName &entry : TFLACfile::FieldTable()) {
            const QString value = tag.*entry.Field;
            // An empty main field also skips the extra values under its name.
            if (value.isEmpty())
                continue;
            add(QString::fromLatin1(entry.Property).toUpper(), value);
            // The main value was added first, so it stays the first in the list, with the extras
            // of the same name or alias behind it.
            for (const auto &[name, extra] : tag.ExtraFields)
                if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0 ||
                    (entry.ReadAlias && name.compare(QLatin1String(entry.ReadAlias), Qt::CaseInsensitive) == 0))
                    add(QString::fromLatin1(entry.Property).toUpper(), extra);
        }
        return values;
    }
    case TagFormat::Ape: {
        TAPETag tag;
        // A text item separates its values with NUL: "A", NUL, "B" becomes the two values A and B.
        // Binary items are skipped.
        if (tag.ReadFromFile(path))
            for (const RField &field : tag.Fields)
                if (!field.IsBinary())
                    for (const QString &value : field.Value.split(QChar(0)))
                        add(field.Name.toUpper(), value);
        return values;
    }
    default: {
        // ID3v2 and MP4: one text per field, several values joined as the reader gives them.
        const TagReaders readers = BuiltInTagReaders();
        // For a format that is neither of the two, this refers to the Mp4 reader, but the check
        // below keeps it from being called.
        const TagReadFunction &read = format == TagFormat::Id3v2 ? readers.Id3v2 : readers.Mp4;
        if (format == TagFormat::Id3v2 || format == TagFormat::Mp4) {
            const TagFields fields = read(path);
            for (auto it = fields.All().begin(); it != fields.All().end(); ++it)
                if (!it.value().isEmpty())
                    add(it.key(), it.value());
        }
        return values;
    }
    }
}

} // namespace

std::map<TTagItem, FileFieldNote> FileFieldNotes(const QString &path, const TSong &record) {
    std::map<TTagItem, FileFieldNote> notes;
    const TagFormat format = TagFormatOf(path);
    for (const auto &[name, values] : FileValues(path, format)) {
        // Which editor fields this one fills, by the library's own mapping of the format.
        TagFields one;
        // One name at a time, so whatever the probe shows came from this name. The list is never
        // empty, as `add` creates it with a value.
        one.Set(name, format == TagFormat::Ape ? values.join(QChar(0)) : values.first());
        TSong probe;
        ApplyTagFields(format, one, probe);
        for (TTagItem item : kBindingOrder) {
            if (item == taTrack)
                continue;
            const QString shown = TagFieldText(probe, item);
            // When the record shows another text, for instance one that came from a different
            // name, this name's values say nothing about it and give no note.
            if (shown.isEmpty() || shown != TagFieldText(record, item))
                continue;
            // APE keeps several values in one item: the reader gives them joined.
            const QString read = format == TagFormat::Ape ? values.join(QChar(0)) : values.first();
            // With "Long Title" in the file and "Long Ti" shown, the text is cut. A value the
            // mapping rewrote into something else is no prefix and does not count.
            const bool cut = shown != read && read.startsWith(shown);
            if (!cut && values.size() < 2)
                continue;
            // If two names fill the same field with the shown text, the later one's note replaces
            // the earlier.
            notes[item] = FileFieldNote{values, cut};
        }
    }
    return notes;
}

QString FileFieldNoteText(const FileFieldNote &note) {
    // Several values take precedence over a cut one. The joined values are inserted last, so a
    // "%1" inside a tag text is not taken for a placeholder.
    QString text = note.Values.size() > 1
                       ? QString("The file holds %1 values: %2").arg(note.Values.size()).arg(note.Values.join("; "))
                       : "The file holds a longer text: " + note.Values.value(0);
    return text + "\n" + "It stays as it is unless you change this field; a change replaces it.";
}
