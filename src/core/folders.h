// folders.h — the program's folders, fixed once at start from the environment.
#pragma once
#include <QString>
#include <QStringList>

extern QString ProgramDir, ConfigDir, TempDir, HomeDir, PluginDir, ArchiveDir;

struct ProgramFolders {
    QString ProgramDir, ConfigDir, TempDir, HomeDir, PluginDir;
};

// Derives the folders from the program's own path and the environment. The configuration
// folder is named after the program file without its extension, under XDG_CONFIG_HOME
// (else ~/.config). A system plug-in folder is only consulted when it exists.
ProgramFolders FixFolders(const QString &programPath,
                          const QString &systemPluginDir = "/usr/lib/vykmusicplayer/plugins");

// The sub-folders of the configuration folder, in the order they are created.
const QStringList &ConfigSubFolders();

// Creates the configuration folder and its sub-folders with all missing parents; a folder
// that cannot be made is skipped (whoever needs it later reports the failure).
void CreateConfigFolders(const QString &configDir);
