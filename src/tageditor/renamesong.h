// renamesong.h — the rename-song dialog's save without the dialog: the new file name in the
// song's own folder, the edited database fields, and the optional write into the tags.
#pragma once
#include "library/songrecord.h"
#include "tageditor/tagsave.h"

#include <QString>
#include <QStringList>

// The new name with the old extension appended when the new one's extension differs (exact
// comparison): "newname" for "track.mp3" gives "newname.mp3", "newname.MP3" gives
// "newname.MP3.mp3".
QString NameWithOldExtension(const QString &oldName, const QString &newName);

// What the dialog's controls hold.
struct RenameSongEdit {
    QString FileName, Artist, Title, Album, Year, Comment, Genre, Composer, Copyright, OrigArtist;
    int Track = 0; // 0 to 255
    bool WriteTags = false;
};

struct RenameSongResult {
    bool Renamed = false;
    QString RenameRefused; // why the file kept its name; empty when it was renamed or unchanged
    bool FieldsChanged = false;
    bool TagsTried = false;
    TagSaveResult Tags = TagSaveResult::Unsupported;
    QStringList Log;
};

// Whether any field of the dialog but the file name differs from the record.
bool RenameSongFieldsChanged(const TSong &song, const RenameSongEdit &edit);

// Renames the file within its folder (never over another file; a name with "/" or an empty
// name is refused), then, when a field changed, stores the fields and, with WriteTags, writes
// them into the file's tags. A failed rename leaves the name as it was and the rest goes on.
RenameSongResult SaveRenamedSong(TSong &song, const RenameSongEdit &edit);
