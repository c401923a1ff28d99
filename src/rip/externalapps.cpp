/*
 * Locates the external encoders and the media player and stores their paths in the settings.
 * GetExternalApps copies the six paths out, FindExternalApps searches the PATH folders and then
 * the fixed ones, and the result is written back. One table of programs drives both passes, and
 * the places to search come in as a parameter, so the search itself reads no environment.
 */
#include "rip/externalapps.h"

#include "core/folders.h"
#include "core/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <vector>

namespace {
bool IsFile(const QString &path) {
    return QFileInfo(path).isFile();
}

// The member pointer ties a program's file name to its path field, so one loop can serve every
// program.
struct Program {
    const char *Name;
    QString ExternalAppPaths::*Path;
    bool OnPath;   // opusenc is only looked for in the fixed folders
    bool UsrLocal; // mplayer has no /usr/local/bin candidate
};

const std::vector<Program> &Programs() {
    static const std::vector<Program> programs = {
        {"lame", &ExternalAppPaths::Lame, true, true},
        {"flac", &ExternalAppPaths::Flac, true, true},
        {"oggenc", &ExternalAppPaths::Ogg, true, true},
        {"fdkaac", &ExternalAppPaths::Aac, true, true},
        {"opusenc", &ExternalAppPaths::Opus, false, true},
        {"mplayer", &ExternalAppPaths::MPlayer, true, false},
    };
    return programs;
}

// The order is the priority, as the first existing file wins. An empty Root gives "/usr/bin/lame";
// the program's own bin folder comes last and takes no Root.
QStringList FixedCandidates(const Program &program, const AppSearchPlaces &places) {
    const QString name = program.Name;
    QStringList candidates = {places.Root + "/usr/bin/" + name, places.Root + "/opt/local/bin/" + name};
    if (program.UsrLocal)
        candidates.append(places.Root + "/usr/local/bin/" + name);
    candidates.append(places.ProgramDir + "/bin/" + name);
    return candidates;
}
} // namespace

// With the current folder "/work", "/usr/bin::tools" gives "/usr/bin" and "/work/tools".
QStringList PathFolders(const AppSearchPlaces &places) {
    QStringList folders;
    for (const QString &entry : places.PathVariable.split(':')) {
        const QString folder = entry.trimmed();
        if (folder.isEmpty())
            continue;
        folders.append(QDir::isAbsolutePath(folder) ? folder : QDir(places.CurrentDir).filePath(folder));
    }
    return folders;
}

// A folder that happens to bear the name is passed over, since only files count.
QString FindOnPath(const QString &name, const AppSearchPlaces &places) {
    for (const QString &folder : PathFolders(places)) {
        const QString candidate = QDir(folder).filePath(name);
        if (IsFile(candidate))
            return QDir::cleanPath(candidate);
    }
    return {};
}

ExternalAppPaths FindExternalApps(const ExternalAppPaths &current, const AppSearchPlaces &places) {
    ExternalAppPaths found = current;
    // This pass also writes empty results, so an old path is forgotten when the PATH no longer
    // holds the program, and the second pass can then fill it. The opusenc path is not touched
    // here, so a stored one skips both passes.
    for (const Program &program : Programs())
        if (program.OnPath)
            found.*program.Path = FindOnPath(program.Name, places);
    for (const Program &program : Programs()) {
        QString &path = found.*program.Path;
        if (!path.isEmpty())
            continue;
        for (const QString &candidate : FixedCandidates(program, places))
            if (IsFile(candidate)) {
                path = candidate;
                break;
            }
    }
    return found;
}

// The values follow the field order of AppSearchPlaces; the empty Root leaves the fixed folders at
// "/".
AppSearchPlaces SystemSearchPlaces(const QString &programDir) {
    return {QProcessEnvironment::systemEnvironment().value("PATH"), QDir::currentPath(), QString(),
            programDir};
}

// The order must match the fields of ExternalAppPaths: all six are strings, so a swapped pair
// would still compile.
ExternalAppPaths ExternalAppsOf(const TSettings &settings) {
    return {settings.LamePath, settings.FlacPath, settings.OggPath,
            settings.AacPath,  settings.OpusPath, settings.MPlayerPath};
}

void GetExternalApps(TSettings &settings, const AppSearchPlaces &places) {
    const ExternalAppPaths found = FindExternalApps(ExternalAppsOf(settings), places);
    settings.LamePath = found.Lame;
    settings.FlacPath = found.Flac;
    settings.OggPath = found.Ogg;
    settings.AacPath = found.Aac;
    settings.OpusPath = found.Opus;
    settings.MPlayerPath = found.MPlayer;
}
