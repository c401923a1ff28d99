/*
 * Unpacks ZIP archives below a destination folder and packs a folder into one, both through
 * libzip. UnZipIt makes two passes. The first goes through the archive's directory, collects an
 * Entry for each name and refuses the whole archive on one bad name, link or stated size. The
 * second creates the folders and lets ExtractFile write each file, counting the real bytes against
 * the same limits. A failure in the second pass leaves the files already extracted on disk.
 */
#include "core/archives.h"
#include "core/markedsavefile.h"

#include "core/debuglog.h"
#include "core/safefile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace {
// Discarding drops pending changes without writing, so an early return from ZipIt leaves no
// half-made archive.
struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// What the first pass hands to the second. RelativePath has been cleaned and has lost any trailing
// slash, so IsFolder is kept beside it.
struct Entry {
    zip_uint64_t Index;
    QString RelativePath;
    bool IsFolder;
};

// Archives made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, octal
// 120777, whose type part is S_IFLNK.
bool IsSymlink(zip_t *archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return true; // unreadable attributes: do not guess
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The entry's path below the destination, or an empty text when it would leave it.
QString SafeRelativePath(const QString &name) {
    if (name.isEmpty() || name.startsWith('/') || name.contains(QChar(0)))
        return {};
    // Cleaning resolves ".." first, so "a/../b.txt" passes as "b.txt" while "a/../../b.txt"
    // becomes "../b.txt" and is refused.
    const QString clean = QDir::cleanPath(name);
    if (clean == "." || clean == ".." || clean.startsWith("../") || QDir::isAbsolutePath(clean))
        return {};
    return clean;
}

// TooBig is kept apart from Failed because UnZipIt gives the user a different reason for it.
enum class Extracted { Done, Failed, TooBig };

// The stated size is the archive's word only: the bytes are counted as they come, against
// the entry's limit and what is left of the total.
Extracted ExtractFile(zip_t *archive, const Entry &entry, const QString &target, int64_t entryLimit,
                      int64_t &totalLeft) {
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive, entry.Index, 0));
    if (!in)
        return Extracted::Failed;
    MarkedSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return Extracted::Failed;
    char buffer[64 * 1024];
    zip_int64_t got;
    int64_t written = 0;
    while ((got = zip_fread(in.get(), buffer, sizeof buffer)) > 0) {
        written += got;
        totalLeft -= got;
        // Checked before the block is written. totalLeft is the caller's variable and shrinks from
        // entry to entry, so many small files cannot pass the total together.
        if (written > entryLimit || totalLeft < 0)
            return Extracted::TooBig;
        if (out.write(buffer, got) != got)
            return Extracted::Failed;
    }
    // zip_fread ends with 0 at the end of the entry and with a negative number on an error; only
    // the first may reach the commit.
    return got == 0 && CommitSaveFile(out) ? Extracted::Done : Extracted::Failed;
}

void Refuse(QString *refusal, const QString &why) {
    if (refusal)
        *refusal = why;
}
} // namespace

bool UnZipIt(const QString &archive, const QString &destination, const UnzipLimits &limits, QString *refusal) {
    DebugLog("UnZipIt: " + archive);
    // The general reason is set first so that every early return has one; the size checks replace
    // it and success empties it.
    Refuse(refusal, "The archive could not be unpacked");
    int error = 0;
    ZipHandle zip(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error));
    if (!zip) {
        DebugLog(QString("UnZipIt: cannot open %1 (libzip error %2)").arg(archive).arg(error));
        return false;
    }
    std::vector<Entry> entries;
    int64_t statedTotal = 0;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        const QString relative = SafeRelativePath(name);
        if (relative.isEmpty() || IsSymlink(zip.get(), static_cast<zip_uint64_t>(i))) {
            DebugLog(QString("UnZipIt: refused, entry \"%1\" would leave %2").arg(name, destination));
            return false;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An entry without a stated size is refused too. The entry limit is tested before the size
        // is cast and added. With the default limits two entries of 1 GiB just fit, and one more
        // byte is refused.
        if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            stat.size > static_cast<zip_uint64_t>(limits.EntryBytes) ||
            (statedTotal += static_cast<int64_t>(stat.size)) > limits.TotalBytes) {
            DebugLog(QString("UnZipIt: refused, %1 unpacks to more than allowed").arg(archive));
            Refuse(refusal, "The archive unpacks to more than allowed");
            return false;
        }
        entries.push_back({static_cast<zip_uint64_t>(i), relative, name.endsWith('/')});
    }

    if (!QDir().mkpath(destination))
        return false;
    // The canonical path exists only once the folder does, so this must follow mkpath.
    const QString root = QFileInfo(destination).canonicalFilePath();
    int64_t totalLeft = limits.TotalBytes;
    for (const Entry &entry : entries) {
        const QString target = root + "/" + entry.RelativePath;
        // An archive need not list its folders, so a file's parent is created as well.
        const QString folder = entry.IsFolder ? target : QFileInfo(target).path();
        if (!QDir().mkpath(folder))
            return false;
        // A folder already on disk may be a link elsewhere; what is written stays below root.
        const QString realFolder = QFileInfo(folder).canonicalFilePath();
        // The added slash matters: without it "/data/out2" would count as lying below "/data/out".
        if (realFolder != root && !realFolder.startsWith(root + "/")) {
            DebugLog(QString("UnZipIt: refused, %1 leads outside %2").arg(entry.RelativePath, destination));
            return false;
        }
        if (entry.IsFolder)
            continue;
        const Extracted done = ExtractFile(zip.get(), entry, realFolder + "/" + QFileInfo(target).fileName(),
                                           limits.EntryBytes, totalLeft);
        if (done == Extracted::TooBig) {
            DebugLog(QString("UnZipIt: %1 unpacks to more than it states").arg(archive));
            Refuse(refusal, "The archive unpacks to more than allowed");
            return false;
        }
        if (done == Extracted::Failed) {
            DebugLog("UnZipIt: cannot extract " + entry.RelativePath);
            return false;
        }
    }
    Refuse(refusal, QString());
    return true;
}

bool ZipIt(const QString &sourceFolder, const QString &archive) {
    DebugLog("ZipIt: " + sourceFolder);
    int error = 0;
    ZipHandle zip(zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!zip) {
        DebugLog(QString("ZipIt: cannot create %1 (libzip error %2)").arg(archive).arg(error));
        return false;
    }
    const QDir source(sourceFolder);
    // Only files are listed, hidden ones included, so an empty folder leaves no trace in the
    // archive.
    QDirIterator files(sourceFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (QFileInfo(path).isSymLink())
            continue; // a link's target may lie anywhere; it is not packed
        const QByteArray name = source.relativeFilePath(path).toUtf8();
        // This only names the file to libzip; its contents are read in zip_close, so a file that
        // can't be read may fail there.
        zip_source_t *data = zip_source_file(zip.get(), QFile::encodeName(path).constData(), 0, -1);
        if (!data ||
            zip_file_add(zip.get(), name.constData(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // The archive owns the source only after a successful add; until then it must be freed
            // here.
            zip_source_free(data);
            DebugLog("ZipIt: cannot add " + path);
            return false;
        }
    }
    // zip_close writes a temporary file and renames it over the archive.
    if (zip_close(zip.get()) != 0) {
        // A failed zip_close leaves the handle valid, so the error can still be read and ZipCloser
        // discards it.
        DebugLog(QString("ZipIt: cannot write %1: %2").arg(archive, zip_strerror(zip.get())));
        return false;
    }
    // A successful zip_close has freed the handle already; without the release ZipCloser would
    // free it again.
    zip.release();
    return true;
}
