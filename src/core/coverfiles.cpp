/*
 * Cached covers are files named by key plus kind, so both forms of a key are deleted before a new
 * picture is copied in.
 */
#include "core/coverfiles.h"

#include <QDir>
#include <QFile>

QString CoverPictureKind(const QString &path) {
    const QString upper = path.toUpper();
    // The search covers the whole path and not just its end, so "a.png.bak" counts as PNG.
    if (upper.indexOf(".PNG", 1) >= 1)
        return ".png";
    if (upper.indexOf(".JPG", 1) >= 1 || upper.indexOf(".JPEG", 1) >= 1)
        return ".jpg";
    return {};
}

QString ReplaceCachedCover(const QString &cacheDir, const QString &key, const QString &source) {
    const QString kind = CoverPictureKind(source);
    if (kind.isEmpty() || key.isEmpty())
        return {};
    const QDir cache(cacheDir);
    // Both go, since QFile::copy does not overwrite and a leftover of the other kind would stay
    // beside the new picture.
    QFile::remove(cache.filePath(key + ".png"));
    QFile::remove(cache.filePath(key + ".jpg"));
    const QString target = cache.filePath(key + kind);
    QDir().mkpath(cacheDir);
    return QFile::copy(source, target) ? target : QString();
}

bool RemoveCachedCover(const QString &cacheDir, const QString &albumKey, const QString &artistKey) {
    const QDir cache(cacheDir);
    bool removed = QFile::remove(cache.filePath(albumKey + ".png"));
    // The call stands left of || so that the .jpg is deleted even when a .png was.
    removed = QFile::remove(cache.filePath(albumKey + ".jpg")) || removed;
    if (!removed && !artistKey.isEmpty()) {
        QFile::remove(cache.filePath(artistKey + ".jpg"));
        QFile::remove(cache.filePath(artistKey + ".png"));
    }
    return removed;
}
