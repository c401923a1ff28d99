// folders.h — the program's folders, fixed once at start from the environment.
#pragma once
#include <QString>
#include <QStringList>

struct ProgramFolders {
    QString ProgramDir, ConfigDir, TempDir, HomeDir, PluginDir;
};

// The program's own path: the folder of the running executable, as the kernel knows it,
// with the file name the program was started by (which names the configuration folder).
// argv[0] alone is a bare name when the program is started through PATH, and would make
// the working folder the program's folder.
QString OwnProgramPath(const QString &startedAs);

// The folder of the program's data (the language files in "Local", the plug-ins in
// "plugins"): the program's own folder when the data lies beside the program (a build or
// unpacked folder), else "../share/vykmusicplayer" from it when that exists (an installed
// program in bin/), else the program's own folder.
QString ProgramDataDir(const QString &programFolder);

// Derives the folders from the program's own path and the environment. ProgramDir is the
// program's data folder (ProgramDataDir). The configuration
// folder is named after the program file without its extension, under XDG_CONFIG_HOME
// (else ~/.config). A system plug-in folder is only consulted when it exists; the program's
// own plug-in folder only when the program's path is a full one.
ProgramFolders FixFolders(const QString &programPath,
                          const QString &systemPluginDir = "/usr/lib/vykmusicplayer/plugins");

// The sub-folders of the configuration folder, in the order they are created.
const QStringList &ConfigSubFolders();

// Creates the configuration folder and its sub-folders with all missing parents; a folder
// that cannot be made is skipped (whoever needs it later reports the failure).
void CreateConfigFolders(const QString &configDir);
