// mp4file.h — the metadata of an MP4/M4A file, read only: the iTunes-style item list, the
// movie header's play time and the file-type brand.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TMP4file {
public:
    TMP4file() { ResetData(); }

    double Duration = 0; // whole seconds of play time from the movie header
    int32_t Track = 0;   // trkn
    QString Time;        // play time "%02d:%02d", minutes not capped
    QString Album, Artist, Comment;
    QString Genre; // the 0-based ID3v1 number from gnre as decimal text, or else the ©gen text
    QString Title, Year, Encoder, Composer, Copyright, Tempo;
    QString FileFormat; // from the major brand mp41, mp42 or "M4A ", else empty
    QString Bitrate;    // average kbit/s as decimal text, or "NA"
    int64_t FileSize = 0;
    // One line NAME=value per item found, plus the movie-header lines SECS, MM, SS and MS.
    QStringList Items;

    // Every property back to empty, so one object can read a whole batch of files.
    void ResetData();

    // True when the file begins with an "ftyp" atom and its atoms were walked without a
    // damaged atom header. Every property is reset first; after a false result only FileSize
    // is set. Containers nest at most kMaxDepth deep, children are read only inside their
    // parent, and sizes and offsets are 64-bit.
    bool ReadFromFile(const QString &fileName);

    // The value of the first line NAME=..., the name compared ignoring ASCII case.
    QString ItemValue(const QString &name) const;

    // The named fields, each with the item (its normalised atom name) it is read from; the
    // fallback item is read when the first gives nothing. The track has no text field.
    struct ItemField {
        const char *Name; // the field's property name
        const char *Item;
        QString TMP4file::*Field;
        const char *Fallback = nullptr;
    };
    static const std::vector<ItemField> &FieldTable();
    // The named fields by property name ("Title", "Track"), for callers that treat every
    // format alike: the names in table order, and a field's text (the track as its number).
    static QStringList FieldNames();
    QString FieldText(const QString &name) const;

    static constexpr int kMaxDepth = 16;
};
