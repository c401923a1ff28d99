// archivecatalogue.h — the internet-archive catalogue the product publishes: eight fixed
// categories of plain-text listings in the catalogue folder, refreshed from a ZIP when
// the published revision changes.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>

struct ArchiveCategory {
    const char *Caption, *Base;
};
extern const std::array<ArchiveCategory, 8> kArchiveCategories;

struct ArchiveRecord {
    QString Artist, Title, Url, Year, Genre, Description;
};

// The names of "<base>.art", one a line (empty when the file is missing).
QStringList ReadArchiveNames(const QString &archiveDir, const QString &base);
// Every record of "<base>.int" whose artist line contains name, in file order.
QVector<ArchiveRecord> FindArchiveRecords(const QString &archiveDir, const QString &base, const QString &name);

enum class CatalogueRefresh { Failed, UpToDate, Installed, Updated };

// What the catalogue may unpack to: its listings are text of a few MiB.
inline constexpr int64_t kCatalogueEntryBytes = int64_t(32) << 20;
inline constexpr int64_t kCatalogueTotalBytes = int64_t(64) << 20;

// The two steps of a refresh, for a caller that fetches on its own. The fetched revision
// file asks for the ZIP when no catalogue is installed or its revision differs.
CatalogueRefresh CatalogueWanted(const QString &revisionFile, const QString &archiveDir);
// Unpacks the fetched ZIP aside (below tempDir) within the catalogue's limits and only
// then installs its files and the revision; a refused or broken archive installs nothing
// (`refusal` then says why, for the user). `wanted` is what CatalogueWanted said.
CatalogueRefresh InstallArchiveCatalogue(const QString &zip, const QString &revisionFile, const QString &archiveDir,
                                         const QString &tempDir, CatalogueRefresh wanted, QString *refusal = nullptr);
// Fetches "<site>/update/vykplayer/archive.revision"; when it differs from the installed
// revision (or none is installed) fetches the ZIP, extracts it safely into archiveDir and
// installs the revision. Failed leaves the installed catalogue as it was; Updated (an
// installed catalogue replaced) is the one the user is told about.
CatalogueRefresh RefreshArchiveCatalogue(const QString &site, const QString &archiveDir, const QString &tempDir,
                                         const std::function<bool(const QString &url, const QString &file)> &fetch);

// "<folder>/<artist> - <title><extension of the url's path>", one safe name inside folder.
QString ArchiveDownloadTarget(const QString &folder, const QString &artist, const QString &title, const QString &url);
