/*
 * Reads pictures from song tags and picture files, and turns what the editor holds for a row into
 * an instruction for the tag save. Both ways of loading a picture file end in ReadPictureFile,
 * which judges it by its content and not by its name. The two PictureFor functions start from an
 * untouched TagSavePicture and change it only when the file's picture is to be replaced or
 * removed.
 */
#include "tageditor/taggerpicture.h"

#include "core/slugs.h"
#include "tags/common/imageheader.h"
#include "tags/common/safereplace.h"

#include <QFile>

namespace {
// Larger than any picture a tag can carry (an APE item, a FLAC block: 16 MiB).
constexpr qint64 kPictureReadLimit = qint64(16) << 20;
} // namespace

std::optional<TEmbeddedCover> ReadTagPicture(const QString &path, const QString &artist, const QString &album,
                                             const QString &coverCacheDir) {
    if (!path.endsWith(".mp3", Qt::CaseInsensitive))
        return TCoverExtractor::ReadEmbeddedCover(path);
    TCoverExtractor extractor;
    extractor.CoverCacheDir = coverCacheDir;
    // Built from the same slugs as CoverCacheFile; change both together, or a lookup there misses
    // the pictures stored under this name.
    extractor.CacheName = [](const QString &a, const QString &b) { return ConvertArtist(a, true) + "-" + ConvertAlbum(b); };
    const QString extracted = extractor.GetCDArtworkFromFile(path, artist, album);
    // The extractor answers "x" when it has no picture to give.
    if (extracted == "x")
        return std::nullopt;
    // The picture must be read before the next line removes the extracted file.
    std::optional<TEmbeddedCover> cover = ReadPictureFile(extracted);
    TCoverExtractor::RemoveExtracted(extracted);
    return cover;
}

QString CoverCacheFile(const QString &coverCacheDir, const QString &artist, const QString &album) {
    return coverCacheDir + "/" + ConvertArtist(artist, true) + "-" + ConvertAlbum(album) + ".jpg";
}

std::optional<TEmbeddedCover> ReadPictureFile(const QString &path) {
    QFile file(path);
    // The size is checked before anything is read, so a huge file is never loaded; one of exactly
    // 16 MiB still passes.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kPictureReadLimit)
        return std::nullopt;
    TEmbeddedCover cover;
    cover.Bytes = file.readAll();
    cover.MIMEType = tagbytes::ReadImageHeader(cover.Bytes).MIMEType;
    if (cover.MIMEType.isEmpty())
        return std::nullopt;
    cover.Extension = TCoverExtractor::ExtensionForMime(cover.MIMEType).value_or(QString());
    return cover;
}

// The order of the tests matters: a cleared picture is removed whatever the box says, and one that
// was never read is left alone before the box is looked at. A chosen picture with the box
// unchecked is removed from an ID3v2 tag, while for the other writers the file keeps its own.
TagSavePicture PictureForLoadedRow(const TaggerPicture &shown, bool include, TagWriter writer) {
    TagSavePicture picture;
    if (shown.Cleared) {
        picture.Action = TagSavePicture::Change::Remove;
    } else if (!shown.Read || shown.FromTag) {
        // Unchecked, an MP3's own picture is left out as the editor shows it.
        if (shown.Read && !include && writer == TagWriter::Id3v2)
            picture.Action = TagSavePicture::Change::Remove;
    } else if (include && !shown.Bytes.isEmpty()) {
        picture.Action = TagSavePicture::Change::Replace;
        picture.Bytes = shown.Bytes;
    } else if (!include && writer == TagWriter::Id3v2) {
        picture.Action = TagSavePicture::Change::Remove;
    }
    return picture;
}

TagSavePicture PictureForOtherRow(bool coverChanged, const QString &coverFile) {
    TagSavePicture picture;
    // A blank entry is what Begin puts in each row, and "x" stands for no picture, as in
    // ReadTagPicture.
    if (!coverChanged || coverFile.trimmed().isEmpty() || coverFile == "x")
        return picture;
    // A file that cannot be read or holds no known picture leaves the row's own picture in place.
    if (const std::optional<TEmbeddedCover> given = ReadPictureFile(coverFile)) {
        picture.Action = TagSavePicture::Change::Replace;
        picture.Bytes = given->Bytes;
    }
    return picture;
}

bool WritePictureFile(const QString &path, const QByteArray &bytes) {
    return tagbytes::WriteFileThroughTemporary(path, bytes);
}
