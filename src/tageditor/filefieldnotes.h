// filefieldnotes.h — what the song record cannot show of a file's tag: a text longer than
// its field, or a field that holds several values. The tag editor marks such an editor, so
// nothing looks whole that is not, and a save writes the field only when the user edits it.
#pragma once
#include "library/songrecord.h"
#include "tageditor/tagitems.h"

#include <QString>
#include <QStringList>
#include <map>

struct FileFieldNote {
    QStringList Values; // the file's values of the field, whole, in file order
    bool Cut = false;   // the record holds the first one cut to its field
};

// The notes for the editor fields of the song whose file is at `path`; none for a field the
// record shows as the file has it.
std::map<TTagItem, FileFieldNote> FileFieldNotes(const QString &path, const TSong &record);

// The editor's tool tip for a field with a note.
QString FileFieldNoteText(const FileFieldNote &note);
