/*
 * Keeps a folder of plain-text listings current from a published ZIP and looks up names and
 * records in it. A refresh fetches the small revision file first and compares it with the
 * installed copy; the ZIP is fetched, unpacked aside and copied in only when they differ or none
 * is installed. The lookups read their listing from disk on each call, so no state is shared and a
 * refreshed file counts at once.
 */
#include "online/archivecatalogue.h"

#include "core/archives.h"
#include "core/textlines.h"
#include "online/podcastfeed.h"
#include "online/scheduleplan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

const std::array<ArchiveCategory, 8> kArchiveCategories = {{
    {"78 RPM & Other - Blues, Jazz", "78rpmblues"},
    {"78 RPM & Other - Classic", "78rpmclassic"},
    {"78 RPM & Other - Jazz", "78rpmjazz"},
    {"78 RPM & Other - Others", "78rpmother"},
    {"Modern - Blues", "modernblues"},
    {"Modern - Divers", "moderndivers"},
    {"Modern - Rock/Metal", "modernrock"},
    {"Live Performances", "liveperform"},
}};

namespace {
QStringList ReadLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SplitTextLines(file.readAll());
}

// An empty or missing file gives an empty string, so the comparison of revisions needs no case of
// its own for it.
QString FirstLine(const QString &path) {
    return ReadLines(path).value(0);
}
} // namespace

QStringList ReadArchiveNames(const QString &archiveDir, const QString &base) {
    QStringList names = ReadLines(archiveDir + "/" + base + ".art");
    // Only blank lines at the end are dropped; one between two names stays as an entry.
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

QVector<ArchiveRecord> FindArchiveRecords(const QString &archiveDir, const QString &base, const QString &name) {
    const QStringList lines = ReadLines(archiveDir + "/" + base + ".int");
    QVector<ArchiveRecord> records;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 6) {
        if (!lines.at(i).contains(name))
            continue;
        records.append({lines.at(i), lines.value(i + 1), lines.value(i + 2), lines.value(i + 3), lines.value(i + 4),
                        lines.value(i + 5)});
    }
    return records;
}

CatalogueRefresh CatalogueWanted(const QString &revisionFile, const QString &archiveDir) {
    const QString installed = archiveDir + "/archive.revision";
    if (!QFile::exists(installed))
        return CatalogueRefresh::Installed;
    // Any difference counts: the revisions are compared as text, with no notion of newer or older.
    return FirstLine(revisionFile) == FirstLine(installed) ? CatalogueRefresh::UpToDate : CatalogueRefresh::Updated;
}

CatalogueRefresh InstallArchiveCatalogue(const QString &zip, const QString &revisionFile, const QString &archiveDir,
                                         const QString &tempDir, CatalogueRefresh wanted, QString *refusal) {
    QTemporaryDir work(tempDir + "/vyk-archive-XXXXXX");
    if (!work.isValid() || !QDir().mkpath(archiveDir))
        return CatalogueRefresh::Failed;
    // Extracted aside first: a refused or broken archive leaves the installed files alone.
    const QString unpacked = work.filePath("unpacked");
    if (!UnZipIt(zip, unpacked, UnzipLimits{kCatalogueEntryBytes, kCatalogueTotalBytes}, refusal))
        return CatalogueRefresh::Failed;
    // QFile::copy refuses an existing target, so the old file is removed first. Only files at the
    // top level of the ZIP are taken, and installed files it does not name stay.
    for (const QString &name : QDir(unpacked).entryList(QDir::Files)) {
        QFile::remove(archiveDir + "/" + name);
        if (!QFile::copy(unpacked + "/" + name, archiveDir + "/" + name))
            return CatalogueRefresh::Failed;
    }
    // The revision goes in last: when a copy above fails, the old revision or none is still there,
    // and the next refresh asks for the ZIP again.
    const QString installed = archiveDir + "/archive.revision";
    QFile::remove(installed);
    if (!QFile::copy(revisionFile, installed))
        return CatalogueRefresh::Failed;
    return wanted;
}

CatalogueRefresh RefreshArchiveCatalogue(const QString &site, const QString &archiveDir, const QString &tempDir,
                                         const std::function<bool(const QString &, const QString &)> &fetch) {
    if (site.isEmpty())
        return CatalogueRefresh::Failed;
    QTemporaryDir work(tempDir + "/vyk-archive-XXXXXX");
    if (!work.isValid())
        return CatalogueRefresh::Failed;
    const QString revision = work.filePath("archive.revision");
    if (!fetch(site + "/update/vykplayer/archive.revision", revision))
        return CatalogueRefresh::Failed;
    // Decided before the installation, which replaces the installed revision; afterwards the two
    // would be equal and the answer UpToDate.
    const CatalogueRefresh wanted = CatalogueWanted(revision, archiveDir);
    if (wanted == CatalogueRefresh::UpToDate)
        return wanted;
    const QString zip = work.filePath("Archive.zip");
    if (!QDir().mkpath(archiveDir) || !fetch(site + "/update/vykplayer/Archive.zip", zip))
        return CatalogueRefresh::Failed;
    return InstallArchiveCatalogue(zip, revision, archiveDir, tempDir, wanted);
}

QString ArchiveDownloadTarget(const QString &folder, const QString &artist, const QString &title, const QString &url) {
    QString name = SafeFileNamePart(artist + " - " + title);
    // Done before the extension is added, so only the artist and title part is changed.
    name.replace(u'\\', u'-');
    return folder + "/" + name + UrlPathExtension(url);
}
