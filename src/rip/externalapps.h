// externalapps.h — finding the encoders and the media player: first on the PATH, then in
// the fixed folders where they are usually installed.
#pragma once
#include <QString>

class TSettings;

struct ExternalAppPaths {
    QString Lame, Flac, Ogg, Aac, Opus, MPlayer;
    bool operator==(const ExternalAppPaths &) const = default;
};

// Where the search looks, so a test can point every part of it at a temporary folder:
// `root` is put before the fixed folders ("/usr/bin" becomes root + "/usr/bin").
struct AppSearchPlaces {
    QString PathVariable; // the PATH text, folders separated by ":"
    QString CurrentDir;   // relative PATH entries are taken from here
    QString Root;
    QString ProgramDir; // the folder of the program's executable
};

// The PATH's folders in order: blanks around each trimmed, empty ones skipped, relative
// ones made absolute against the current folder.
QStringList PathFolders(const AppSearchPlaces &places);
// The first existing file `name` in the PATH's folders; empty when none holds it.
QString FindOnPath(const QString &name, const AppSearchPlaces &places);

// Every PATH result overwrites its path (lame, flac, oggenc, fdkaac, mplayer; opusenc is
// not looked for there); then each path still empty takes the first fixed candidate that
// exists. A program found nowhere is left empty (opusenc: as it was).
ExternalAppPaths FindExternalApps(const ExternalAppPaths &current, const AppSearchPlaces &places);

// The places of this run: the environment's PATH, the current folder, "/" and the program's folder.
AppSearchPlaces SystemSearchPlaces(const QString &programDir = QString());
ExternalAppPaths ExternalAppsOf(const TSettings &settings);
// Fills the six program paths of the settings; the configuration is not saved here.
void GetExternalApps(TSettings &settings, const AppSearchPlaces &places);
