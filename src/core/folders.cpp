#include "core/folders.h"

#include <QDir>
#include <QFileInfo>

QString ProgramDir, ConfigDir, TempDir, HomeDir, PluginDir, ArchiveDir;

namespace {
QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QString EnvValue(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }
} // namespace

ProgramFolders FixFolders(const QString &programPath, const QString &systemPluginDir)
{
    ProgramFolders folders;
    QFileInfo program(programPath);
    folders.ProgramDir = WithoutTrailingSlash(program.absolutePath());

    folders.HomeDir = WithoutTrailingSlash(EnvValue("HOME"));
    QString configBase = EnvValue("XDG_CONFIG_HOME");
    if (configBase.isEmpty())
        configBase = folders.HomeDir + "/.config";
    folders.ConfigDir = WithoutTrailingSlash(configBase) + "/" + program.completeBaseName();

    folders.TempDir = "/tmp";
    for (const char *name : {"TEMP", "TMP", "TMPDIR"}) {
        QString value = EnvValue(name);
        if (!value.isEmpty()) {
            folders.TempDir = WithoutTrailingSlash(value);
            break;
        }
    }

    // Plug-ins come from fixed places only, never from the working folder.
    if (QDir(folders.ConfigDir + "/plugins").exists())
        folders.PluginDir = folders.ConfigDir + "/plugins";
    else if (QDir(systemPluginDir).exists())
        folders.PluginDir = systemPluginDir;
    else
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
