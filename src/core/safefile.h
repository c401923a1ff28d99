// safefile.h — replacing a settings or list file so that a crash or a full disk never
// leaves it truncated, and clearing the temporaries such a crash leaves behind.
#pragma once
#include <QByteArray>
#include <QString>

class MarkedSaveFile;

// Writes the bytes to a temporary sibling in the same folder and renames it over the
// target only when every byte is on disk; a link at the target is replaced, not followed. On failure the old file is untouched, the
// temporary is removed, the reason goes to the debug log (and to *error) and the result is false.
bool WriteFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Ends the write of an open save file: what it still buffers is flushed and put on disk, and
// only then is it renamed over the target (QSaveFile::commit alone renamed even after its
// final flush failed on a full disk, which emptied the file); any failure removes the
// temporary, keeps the old file and puts the reason, with the path, in *error.
bool CommitSaveFile(MarkedSaveFile &file, QString *error = nullptr);

// Removes the temporaries that saves of an earlier run left in the folder when that run
// ended before their rename: the names with the program's mark, ".NAME.vyksave-XXXXXX"
// (MarkedSaveFile), last changed before this run began. No other name is touched, whatever
// it looks like. The number removed.
int RemoveStaleSaveTemporaries(const QString &folder);
// A symbolic link at path is removed (never what it points to), so that the save which
// follows puts a file of its own there instead of writing through the link into a file
// elsewhere. True when no link is left at path.
bool RemoveLinkAt(const QString &path);
