/*
 * Works out where the program, its data, its settings and its temporary files live. FixFolders
 * turns a program path and the environment into one record, asking ProgramDataDir for the data
 * folder. Its steps are ordered: the settings folder may need HomeDir, and the plug-in choice
 * needs both the settings and the data folder. It creates nothing; CreateConfigFolders makes the
 * directories.
 */
#include "core/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString WithoutTrailingSlash(QString path)
{
    // The size test keeps the root folder "/" from becoming an empty string.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QString EnvValue(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }
} // namespace

QString OwnProgramPath(const QString &startedAs)
{
    QString executable = QFileInfo("/proc/self/exe").canonicalFilePath();
    // Needed only when the kernel's link cannot be resolved; a name with a slash is already a
    // path, so PATH is not searched for it.
    if (executable.isEmpty() && !startedAs.contains('/'))
        executable = QStandardPaths::findExecutable(startedAs);
    if (executable.isEmpty())
        executable = startedAs;
    // Folder and name come from different sources: started through a link /usr/bin/foo to
    // /opt/app/bar, the result is /opt/app/foo.
    const QString name = QFileInfo(startedAs).fileName();
    return QFileInfo(executable).absolutePath() + "/" + (name.isEmpty() ? QFileInfo(executable).fileName() : name);
}

QString ProgramDataDir(const QString &programFolder)
{
    const QDir beside(programFolder);
    if (beside.exists("Local") || beside.exists("plugins"))
        return programFolder;
    const QString installed = QDir::cleanPath(programFolder + "/../share/vykmusicplayer");
    return QFileInfo(installed).isDir() ? installed : programFolder;
}

ProgramFolders FixFolders(const QString &programPath, const QString &systemPluginDir)
{
    ProgramFolders folders;
    QFileInfo program(programPath);
    folders.ProgramDir = WithoutTrailingSlash(ProgramDataDir(program.absolutePath()));

    folders.HomeDir = WithoutTrailingSlash(EnvValue("HOME"));
    QString configBase = EnvValue("XDG_CONFIG_HOME");
    if (configBase.isEmpty())
        configBase = folders.HomeDir + "/.config";
    // completeBaseName drops only the last extension: "player.v2.bin" gives the folder
    // "player.v2".
    folders.ConfigDir = WithoutTrailingSlash(configBase) + "/" + program.completeBaseName();

    folders.TempDir = "/tmp";
    // The first variable with a non-empty value wins, in this order; one set to an empty string
    // counts as unset.
    for (const char *name : {"TEMP", "TMP", "TMPDIR"}) {
        QString value = EnvValue(name);
        if (!value.isEmpty()) {
            folders.TempDir = WithoutTrailingSlash(value);
            break;
        }
    }

    // Plug-ins come from fixed places only, never from the working folder: without a full
    // program path there is no program plug-in folder.
    if (QDir(folders.ConfigDir + "/plugins").exists())
        folders.PluginDir = folders.ConfigDir + "/plugins";
    else if (QDir(systemPluginDir).exists())
        folders.PluginDir = systemPluginDir;
    else if (program.isAbsolute())
        folders.PluginDir = folders.ProgramDir + "/plugins";
    return folders;
}

const QStringList &ConfigSubFolders()
{
    static const QStringList names = {"archive", "artist", "cache", "radio", "songtext", "recorded", "playlist"};
    return names;
}

void CreateConfigFolders(const QString &configDir)
{
    QDir().mkpath(configDir);
    for (const QString &name : ConfigSubFolders())
        QDir().mkpath(configDir + "/" + name);
}
