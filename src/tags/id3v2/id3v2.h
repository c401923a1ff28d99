// id3v2.h — the ID3v2 tag at the start of an MP3 file: read from versions 2.2 to 2.4 into
// one text field per known frame, and saved as a version 2.4 tag that keeps every frame
// this class does not edit.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

class TID3v2 {
public:
    TID3v2() { ResetData(); }

    bool Exists = false; // an "ID3" header was found at offset 0
    uint8_t Version = 0; // the header's major version, 0 without a tag
    int64_t Size = 0;    // whole tag length (header, body, footer); 0 when beyond the file
    QString GroupTitle, Title, SubTitle, Artist, Orchestra, Conductor, Interpreted, OrigArtist, Album,
        OrigTitle;
    int Track = 0;     // the number before "/" in TRCK, unwrapped
    QString TrackText; // TRCK as read, e.g. "5/12"
    QString Year, OrigYear, Genre, Comment;
    QString Composer, Encoder, Copyright, Language, Link, Software, SizeText, Lyrics;
    // The APIC body after its encoding byte, as LoadCoverFromFile prepares it; never read from a file.
    QByteArray Picture;
    QString PictureMimeType;
    int64_t FileSize = 0; // size of the file last read

    // Clears every field but FileSize, and forgets any picture change.
    void ResetData();

    // True when the first 10 bytes could be read, tag or not; Exists says whether one was found.
    bool ReadFromFile(const QString &fileName);

    // Writes the fields as a fresh version 2.4 tag (UTF-8 text, no padding) in front of the
    // audio, replacing the file atomically. Frames this class does not edit, and the old
    // pictures unless a picture was loaded or cleared, are carried over from the old tag.
    // False, with the file untouched, when the file is missing, shorter than 10 bytes,
    // read-only (no write bit), the tag would be too large, or writing fails. The file keeps
    // its mode and owner.
    bool SaveToFile(const QString &fileName);

    // 0 the picture is prepared (front cover "CD Cover", MIME type from its first bytes);
    // 1 the file is 810000 bytes or more; 2 it cannot be read. On 1 and 2 Picture is empty
    // and the file's old pictures stay.
    int LoadCoverFromFile(const QString &imageFileName);
    // The next save writes no picture at all.
    void ClearPicture();

    void SetGroupTitle(const QString &value);
    void SetTitle(const QString &value);
    void SetSubTitle(const QString &value);
    void SetArtist(const QString &value);
    void SetAlbum(const QString &value);
    void SetOrigTitle(const QString &value);
    void SetTrack(int value);
    void SetYear(const QString &value);
    void SetOrigYear(const QString &value);
    void SetGenre(const QString &value);
    void SetComment(const QString &value);
    void SetComposer(const QString &value);
    void SetEncoder(const QString &value);
    void SetCopyright(const QString &value);
    void SetLink(const QString &value);
    void SetOrigArtist(const QString &value);
    void SetSoftware(const QString &value);
    void SetLyrics(const QString &value);
    void SetOrchestra(const QString &value);
    void SetConductor(const QString &value);
    void SetInterpreted(const QString &value);

    // Text of a text frame's content (encoding byte first); several values join with "/".
    static QString DecodeFrameText(const QByteArray &content);
    // The number before the first "/", 0 when it is not a number.
    static int TrackFromText(const QString &text);
    // Drops leading "(n)", "(RX)" and "(CR)" references; "(13)" alone gives "13".
    static QString GenreFromText(const QString &text);

private:
    enum class PictureChange { Keep, Replace, Remove };
    PictureChange PictureEdit = PictureChange::Keep;
};
