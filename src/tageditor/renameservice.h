// renameservice.h — renaming or moving a song's file: the folder made when missing, an
// existing file never replaced, and every refusal said as a log line.
#pragma once
#include <QString>

enum class RenameResult { Renamed, CannotCreateFolder, TargetExists, DoesNotFit, Failed };

struct RenameOutcome {
    RenameResult Result = RenameResult::Failed;
    int Error = 0;   // the system's error number when Failed
    QString LogLine; // empty on success
};

// Moves `from` to `folder` + `fileName` within one file system. The folder (ending in "/")
// is made with its missing parents. The move itself is one step that fails when the
// target exists, so a file that appears after any check is never replaced. A name longer
// than the system allows, or a folder or name longer than a song record holds (255 bytes),
// is refused before anything is made.
RenameOutcome MoveSongFile(const QString &from, const QString &folder, const QString &fileName);
