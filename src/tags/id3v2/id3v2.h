// id3v2.h — the ID3v2 tag at the start of an MP3 file: read from versions 2.2 to 2.4 into
// one text field per known frame, and saved as a version 2.4 tag that keeps every frame
// this class does not edit.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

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
    // pictures but those a loaded or cleared picture replaces, are carried over from the old tag.
    // False, with the file untouched, when the file is missing, shorter than 10 bytes,
    // read-only (no write bit), the tag would be too large, or writing fails. The file keeps
    // its mode and owner.
    bool SaveToFile(const QString &fileName);

    // 0 the picture is prepared (front cover "CD Cover", MIME type from its first bytes);
    // 1 the file is 810000 bytes or more; 2 it cannot be read. On 1 and 2 Picture is empty
    // and the file's old pictures stay.
    int LoadCoverFromFile(const QString &imageFileName);
    // The next save takes out the picture a reader shows, the tag's first: every picture of
    // its type. Pictures of other types stay.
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

    // How a named field stands to its frame.
    enum class FrameUse {
        Text,           // read from the frame's text and saved as one
        KeptWhileEmpty, // as Text, but the old frames stay while the field is empty: no setter fills it
        ReadOnly,       // read, never saved (version 2.4 keeps the value in another frame, or nowhere)
        Track,          // the number before "/", saved as the track text
        Described,      // COMM and USLT: language, description and text
        Link,           // WXXX: description and URL
        Picture,        // APIC: saved from Picture, never read
    };
    struct FieldFrame {
        const char *Id;         // the version 2.4 id the frame is read and saved as
        const char *Name;       // the field's property name
        QString TID3v2::*Field; // nullptr for the picture; the track text for the track
        FrameUse Use = FrameUse::Text;
        // The frame's text as the field holds it, on reading, and when a save asks whether the
        // old frame still says the same.
        QString (*ReadAs)(const QString &text) = nullptr;
        const char *AlsoV22 = nullptr; // a version 2.2 id that fills this field too
    };
    // The known frames in slot order, which is the order a save writes them in. A field read
    // from two frames (Year, OrigYear) takes the first that gives a text.
    static const std::vector<FieldFrame> &FrameTable();

    // The named fields by property name ("Title", "Track"), for callers that treat every
    // format alike: the names in table order, a field's text (the track as its number), and
    // a field set as its setter would. False for a name that is not a field that is saved.
    static QStringList FieldNames();
    QString FieldText(const QString &name) const;
    bool SetFieldText(const QString &name, const QString &value);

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
