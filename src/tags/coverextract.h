// coverextract.h — the cover picture embedded in an MP3, FLAC, Ogg or Opus file, written
// as a picture file into a private temporary folder and copied into the cover cache under
// the name of the song it came from.
#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

struct TEmbeddedCover {
    QByteArray Bytes;
    QString MIMEType;  // from the picture's own first bytes when they tell, else as stored
    QString Extension; // ".jpg", ".png", or empty for other picture types
};

class TCoverExtractor {
public:
    // The cover cache's file name for a song: in the player ConvertArtist(artist, true) + "-" +
    // ConvertAlbum(album). Handed in so that this unit needs nothing outside the tag formats.
    using CacheNameFunction = std::function<QString(const QString &artist, const QString &album)>;

    QString CoverCacheDir;                    // empty: nothing is cached
    CacheNameFunction CacheName;              // unset: nothing is cached
    const std::atomic<bool> *Busy = nullptr;  // CoverBusy: clearing it cancels a running extraction
    std::function<void(const QString &)> Log; // gets the picture count of Ogg/Opus files

    // The type comes from the extension (.mp3, .flac, .ogg, .opus, any letter case). Writes the
    // first embedded picture as a new file "CD-XXXXXX.jpg", ".png" or without extension in
    // TempDir() and returns its path, or "x" when nothing was written: no picture, a GIF or
    // BMP picture, an unknown extension, an unreadable file, or cancellation. When `album` is
    // not empty the picture is also copied, replacing, to CoverCacheDir + "/" +
    // CacheName(artist, album) + extension: `artist` and `album` are those of the file
    // examined. The caller removes the returned file with RemoveExtracted once it has read it:
    // a song whose picture is not cached is extracted again at every play.
    QString GetCDArtworkFromFile(const QString &fileName, const QString &artist, const QString &album) const;

    // Removes a picture file GetCDArtworkFromFile wrote; any other path (a cache or folder
    // picture, "x") is left alone, so a caller may hand in whatever a cover search gave.
    static bool RemoveExtracted(const QString &path);

    // The first embedded picture, read through the tag classes; nothing when there is none or
    // it is a GIF or BMP picture.
    static std::optional<TEmbeddedCover>
    ReadEmbeddedCover(const QString &fileName, const std::function<void(const QString &)> &log = {});

    // This process's private folder (mode 0700, made on first use, removed at exit); empty
    // when it cannot be made.
    static QString TempDir();

    // ".jpg", ".png", "" by MIME type, nothing for the types that are not written (GIF, BMP).
    static std::optional<QString> ExtensionForMime(const QString &mimeType);
};
