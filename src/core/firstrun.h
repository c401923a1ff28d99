// firstrun.h — what the first-run wizard prepares without a window: the languages it
// offers, the music folders it suggests, the default cover and the backup of a library
// database that a fresh start would otherwise build over.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// "EN - English", then the first line of each language file (ProgramDir/Local/*.?? with a
// two-character extension) when that line is longer than 5 characters, by file name.
QStringList WizardLanguages(const QString &programDir);

// The language code of a chooser entry: its first two characters.
QString LanguageOfEntry(const QString &entry);

// HomeDir/"Muziek" and HomeDir/"Music", those that exist, in that order.
QStringList OfferedMusicFolders(const QString &homeDir);

// Fetches productSite + "/cdcover/unknown.jpg" into cacheDir/"unknown_new.jpg" and replaces
// cacheDir/"unknown.jpg" by it only when the fetch succeeded and the bytes are a JPEG
// picture: an error page must never become the cover shown for every song. The new file is
// deleted in every case. The fetch answers later (the window keeps taking input), through
// `done`; `renewed` hears whether the picture was replaced. An empty site asks nothing and
// gives false at once.
using FetchToFile =
    std::function<void(const QString &url, const QString &file, std::function<void(bool ok)> done)>;
bool RenewDefaultCover(const QString &productSite, const QString &cacheDir, const FetchToFile &fetch,
                       std::function<void(bool renewed)> renewed = {});

// Moves configDir/"music.db" aside as "music.db.bak" (or "music.db.bak.2", ... when that
// is taken), so the library the wizard starts never overwrites a database that already
// held ratings and play counts. True when there was none or it was moved; the new name in
// backupName.
bool BackUpMusicDatabase(const QString &configDir, QString *backupName = nullptr);
