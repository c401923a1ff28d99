// processfolder.h — folders in the temporary folder that belong to one running process of the
// player: "vyk-<kind>-<process id>-XXXXXX", so that another instance tells a folder in use
// from one that a crash left, and the start-up sweep removes only the latter.
#pragma once
#include <QString>

#include <memory>

class QTemporaryDir;

// The name pattern of this process's folder of `kind` ("rip", "work"), for QTemporaryDir.
QString ProcessFolderPattern(const QString &kind);

// Removes the folders of `kind` in tempDir that runs ended by a crash left, with their files:
// those of this user whose process no longer runs, last changed before this run began. A
// running instance's folder always stays, however old. `alsoWithoutProcessId` takes the
// names older versions gave ("vyk-<kind>-XXXXXX") as stale too. The number removed.
int RemoveStaleProcessFolders(const QString &tempDir, const QString &kind, bool alsoWithoutProcessId = false);

// The run's private work folder: every work file the player keeps under a fixed name (a
// podcast feed, a directory page, an artist text) goes here instead of the shared temporary
// folder, where another instance or user would read, replace or delete it, or place a link
// under its name. Made readable by this user alone; removed with its files when the last
// owner lets go of it, which is the program's normal end.
class WorkFolder {
public:
    // Removes the stale work folders of ended runs in tempDir, then makes this run's own.
    explicit WorkFolder(const QString &tempDir);
    ~WorkFolder();
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    // The folder's path. When none could be made, the temporary folder itself: it then takes
    // no folder, so it takes no file either, and each fetch fails there as it would.
    QString Path() const;

private:
    QString TempDir;
    std::unique_ptr<QTemporaryDir> Folder;
};
