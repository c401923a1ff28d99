// taggerpicture.h — the tag editor's picture of a row: reading it from the file's tag,
// finding it in the cover cache, and what a save does with a row's picture.
#pragma once
#include "tageditor/tagsave.h"
#include "tags/coverextract.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The picture the picture tab shows for the loaded row.
struct TaggerPicture {
    QByteArray Bytes;
    QString MIMEType;
    bool FromTag = false; // the file's own embedded picture, as its tag holds it
    bool Read = false;    // the tab shows the row's picture: read from the tag or chosen
    bool Cleared = false; // the user cleared it
};

// The first picture embedded in the file's tag (MP3, FLAC, Ogg, Opus). An MP3's picture is
// also copied into the cover cache, under the name of the file's own song and never under
// that of the song that plays.
std::optional<TEmbeddedCover> ReadTagPicture(const QString &path, const QString &artist, const QString &album,
                                             const QString &coverCacheDir);

// The cover cache's picture of an album: folder + "/" + artist slug without spaces + "-" +
// album slug + ".jpg".
QString CoverCacheFile(const QString &coverCacheDir, const QString &artist, const QString &album);

// A picture file's bytes, when they are a picture the tags can carry (JPEG, PNG, GIF, BMP,
// WebP by their first bytes); nothing for other files.
std::optional<TEmbeddedCover> ReadPictureFile(const QString &path);

// What the save does with the loaded row's picture: a chosen picture replaces the file's,
// a cleared one is removed, the file's own is kept as its original bytes. An unchecked box
// drops the MP3 picture (its tag is written from what the editor shows) and keeps the
// picture of the other types; a picture never read is always kept.
TagSavePicture PictureForLoadedRow(const TaggerPicture &shown, bool include, TagWriter writer);
// Another row gets the picture given to it ("give picture to selection"); otherwise its
// file keeps its own.
TagSavePicture PictureForOtherRow(bool coverChanged, const QString &coverFile);

// Writes the bytes to `path` through a temporary file beside it, so a failed write leaves
// an existing file as it was.
bool WritePictureFile(const QString &path, const QByteArray &bytes);
