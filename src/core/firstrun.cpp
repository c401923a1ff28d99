/*
 * Reads language titles and music folders from the disk into lists, swaps in a fetched cover and
 * moves an existing database aside. The functions share no state and get their folders from the
 * caller. Only the cover ends in a callback; the other results are complete when the call returns.
 */
#include "core/firstrun.h"

#include "core/debuglog.h"
#include "core/webfetch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList WizardLanguages(const QString &programDir)
{
    QStringList languages{"EN - English"};
    const QDir local(programDir + "/Local");
    for (const QFileInfo &info : local.entryInfoList({"*.??"}, QDir::Files, QDir::Name)) {
        // A "?" in the filter also matches a dot, so "x..a" gets this far although its suffix is
        // the single letter "a".
        if (info.suffix().size() != 2)
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString first = QString::fromUtf8(file.readLine()).remove('\r').remove('\n');
        // "DE - " is exactly 5 characters, so a code and dash with no name after them is left out.
        if (first.size() > 5)
            languages << first;
    }
    return languages;
}

QString LanguageOfEntry(const QString &entry)
{
    return entry.left(2);
}

QStringList OfferedMusicFolders(const QString &homeDir)
{
    QStringList folders;
    for (const char *name : {"/Muziek", "/Music"})
        if (QFileInfo(homeDir + name).isDir())
            folders << homeDir + name;
    return folders;
}

namespace {
bool IsJpeg(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(3) == QByteArray("\xFF\xD8\xFF", 3);
}
} // namespace

bool RenewDefaultCover(const QString &productSite, const QString &cacheDir, const FetchToFile &fetch,
                       std::function<void(bool renewed)> renewed)
{
    if (productSite.isEmpty() || !fetch)
        return false;
    const QString fresh = cacheDir + "/unknown_new.jpg", current = cacheDir + "/unknown.jpg";
    // The callback holds the paths and renewed by value, because it can run after this function
    // has returned.
    fetch(productSite + "/cdcover/unknown.jpg", fresh, [fresh, current, renewed](bool ok) {
        bool replaced = false;
        if (ok && IsJpeg(fresh)) {
            // Renamed over the old one: a failure leaves the old picture in place.
            replaced = ReplaceByRename(fresh, current);
            if (!replaced)
                DebugLog("RenewDefaultCover: cannot write " + current);
        }
        QFile::remove(fresh);
        if (renewed)
            renewed(replaced);
    });
    return true;
}

bool BackUpMusicDatabase(const QString &configDir, QString *backupName)
{
    const QString database = configDir + "/music.db";
    if (!QFile::exists(database))
        return true;
    QString target = database + ".bak";
    for (int n = 2; QFile::exists(target); ++n)
        target = database + ".bak." + QString::number(n);
    // QFile::rename refuses an existing target, so an older backup survives even if its name is
    // taken after the loop has looked.
    const bool moved = QFile::rename(database, target);
    if (backupName)
        *backupName = moved ? target : QString();
    if (!moved)
        DebugLogAlways("Could not move the music database aside to " + target);
    return moved;
}
