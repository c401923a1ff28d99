// Feeds arbitrary bytes to TCoverExtractor as an MP3, FLAC, Ogg or Opus file (the first
// byte picks the type). A picture that comes out is the one the tag classes read, with the
// extension its bytes call for, copied whole into the cache; once removed, nothing of it
// is left in the private folder.
#include "roundtrip.h"
#include "tags/coverextract.h"

#include <QFileInfo>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// The first entry that is no folder in `folder` or a folder within it, empty when there is
// none. Read by name through the system: a QDirIterator for every input would cost more than
// the extraction.
QString LeftIn(const QString &folder) {
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return {};
    QString left;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name == QByteArrayView(".") || name == QByteArrayView(".."))
            continue;
        const QString path = folder + '/' + QFile::decodeName(entry->d_name);
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode))
            left = LeftIn(path);
        else
            left = path;
        if (!left.isEmpty())
            break;
    }
    ::closedir(dir);
    return left;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    static const char *const names[] = {"fuzz.mp3", "fuzz.flac", "fuzz.ogg", "fuzz.OPUS"};
    const QString path = fuzz::WriteInput(names[data[0] % 4], data + 1, size - 1);
    if (path.isEmpty())
        return 0;
    static QTemporaryDir cache;
    const QByteArray before = fuzz::InputBytes(data + 1, size - 1);

    TCoverExtractor extractor;
    extractor.CoverCacheDir = cache.path();
    extractor.CacheName = [](const QString &artist, const QString &album) { return artist + "-" + album; };
    const bool withAlbum = data[0] & 0x10;
    const QString result = extractor.GetCDArtworkFromFile(path, "band", withAlbum ? "album" : "");
    const std::optional<TEmbeddedCover> cover = TCoverExtractor::ReadEmbeddedCover(path);

    if (fuzz::ReadAll(path) != before)
        fuzz::Fail("extracting changed the song file");
    if (result == "x") {
        if (cover)
            fuzz::Fail("a picture the tag classes read was not extracted");
    } else {
        if (!cover)
            fuzz::Fail("a picture came out that the tag classes do not read");
        const QFileInfo file(result);
        if (file.absolutePath() != QFileInfo(TCoverExtractor::TempDir()).absoluteFilePath())
            fuzz::Fail("the picture was written outside the private folder");
        if (!file.fileName().endsWith(cover->Extension) ||
            TCoverExtractor::ExtensionForMime(cover->MIMEType) != cover->Extension)
            fuzz::Fail("the extension does not match the picture's type");
        fuzz::ExpectSameBytes("extracted picture", cover->Bytes, fuzz::ReadAll(result));
        const QString cached = cache.path() + "/band-album" + cover->Extension;
        if (withAlbum)
            fuzz::ExpectSameBytes("cached picture", cover->Bytes, fuzz::ReadAll(cached));
        QFile::remove(cached);
        if (!TCoverExtractor::RemoveExtracted(result))
            fuzz::Fail("the extracted picture could not be removed");
    }
    const QString left = LeftIn(TCoverExtractor::TempDir());
    if (!left.isEmpty())
        fuzz::Fail("files were left in the private folder: " + left.toStdString());
    if (!LeftIn(cache.path()).isEmpty())
        fuzz::Fail("a picture was cached under another name or without an album");
    return 0;
}
