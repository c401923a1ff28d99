// id3v1.h — the 128-byte ID3v1 block at the end of an MP3 file ("TAG", title, artist, album,
// year, comment, and with version 1.1 a track, then a genre number): read, and its fields
// set in place, so that it never contradicts a newer tag that outside readers merge it with.
#pragma once
#include <QByteArray>
#include <QString>

class TID3v1 {
public:
    bool Exists = false; // the file's last 128 bytes begin with "TAG"
    QString Title, Artist, Album, Year, Comment;
    int Track = 0;   // version 1.1 only; 0 means none
    int Genre = 255; // the ID3v1 genre number; 255 means none

    // True when the file could be read, block or not; Exists says whether it has one.
    bool ReadFromFile(const QString &fileName);
    // Rewrites the file's block from the fields (each cut to its width, characters outside
    // ISO-8859-1 as "?"), the file replaced atomically. False, with the file untouched, when it
    // has no block, cannot be written, or writing fails.
    bool SaveToFile(const QString &fileName) const;

    static constexpr int kBlockSize = 128;
    // The fields of a block, and a block of the fields.
    static TID3v1 FromBlock(const QByteArray &block);
    QByteArray ToBlock() const;
};
