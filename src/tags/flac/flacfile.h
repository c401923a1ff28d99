// flacfile.h — the metadata of one FLAC file: stream values, Vorbis comment fields and
// pictures, read from the metadata chain and written back in place or through a rebuild.
#pragma once
#include "tags/common/vorbiscomment.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>

class QIODevice;

struct TFlacTagCoverArtInfo {
    uint32_t PictureType = 0;
    QString MIMEType;
    QString Description;
    uint32_t Width = 0, Height = 0, ColorDepth = 0, Colors = 0;
    const char *DataPointer = nullptr; // first picture byte inside the kept block's copy
    uint32_t DataSize = 0;
    QString SourceFile; // the image file to embed (only in TFLACfile::NewPicture)
};

struct TMetaData {
    QByteArray Header; // 4 bytes as read: type byte with its last-block flag, 24-bit length
    QByteArray Data;
    TFlacTagCoverArtInfo CoverArtInfo;
    int Type() const { return Header.isEmpty() ? -1 : static_cast<uint8_t>(Header[0]) & 0x7F; }
};

class TFLACfile {
public:
    TFLACfile();

    // Block types of the metadata chain.
    enum : int { kStreamInfo = 0, kPadding = 1, kVorbisComment = 4, kPicture = 6 };
    static constexpr uint32_t kMaxBlockLength = 0xFFFFFF;
    static constexpr const char *kDefaultVendor = "reference libFLAC 1.1.0 20030126";

    QByteArray Header; // "fLaC", the STREAMINFO header and its 34 bytes
    QString FileName;
    int32_t PaddingIndex = 0;
    bool PaddingLast = false;
    bool PaddingFragments = false;
    bool CommentFragments = false; // a second VORBIS_COMMENT block was found
    int32_t VCommentIndex = 0;
    int64_t Padding = 0;
    int64_t VCommentOffset = 0;
    int64_t AudioOffset = 0;
    uint8_t Channels = 0;
    int32_t SampleRate = 0;
    uint8_t BitsPerSample = 0;
    int32_t Bitrate = 0;
    int64_t FileLength = 0;
    int64_t Samples = 0;
    QList<TMetaData> OtherBlocks;
    QList<TMetaData> Pictures;
    int64_t OtherBlocksBytes = 0;
    int64_t TagSize = 0;
    QString Vendor;
    int64_t VCommentLength = 0;
    bool HasTags = false;

    QString TrackString, Title, GroupTitle, SubTitle, Artist, Album, Year, Genre, Comment, Tones, Styles,
        Mood, Situation, Rating, Quality, Tempo, SongType, Composer, Language, Copyright, Link, Encoder,
        Lyrics, Performer, License, Organization, Description, Location, Contact, ISRC, OrigTitle, OrigYear,
        Orchestra, Conductor, Remixer;
    QList<QPair<QString, QString>> ExtraFields;

    QString VendorDefault;
    // The next save adds NewPicture as a PICTURE block, replacing pictures of the same type.
    // Cleared by every save, so one object saving several files never carries a picture over.
    bool WritePicture = false;
    TFlacTagCoverArtInfo NewPicture;
    // The next save drops the PICTURE blocks of the type the file's first picture has, the
    // one an editor shows (also cleared by the save).
    bool RemovePictures = false;
    // Off, a read steps over PICTURE blocks by their length and Pictures stays empty (a
    // library scan wants the text); a save carries the file's pictures through all the same.
    bool ReadPictures = true;

    void ResetData(bool clearInfo, bool clearTags);
    bool ReadFromFile(const QString &fileName);
    bool GetInfo(const QString &fileName, bool readAll);
    bool IsValid() const;
    double GetDuration() const;
    QString GetChannelMode() const;
    bool GetPictureInfo(int index, TFlacTagCoverArtInfo &info) const;
    bool SavePicture(int index, QIODevice &stream, TFlacTagCoverArtInfo &info) const;
    bool AddPictureFromFile(uint32_t pictureType, const QString &imageFile, int32_t width = 0,
                            int32_t height = 0);
    // False, with the file untouched, for a file without any write bit. A rebuilt file keeps
    // its mode and owner.
    bool SaveToFile(const QString &fileName, bool basicOnly = false);

    // The comment names of the field table in write order, with the field each fills and
    // saves. A comment under ReadAlias fills the field as well, but is saved under Name.
    struct FieldName {
        const char *Name;
        const char *Property; // the field's property name
        QString TFLACfile::*Field;
        const char *ReadAlias = nullptr;
    };
    static const QList<FieldName> &FieldTable();

    // The named fields by property name ("Title", "TrackString"), for callers that treat
    // every format alike; a name not in the table gives an empty text and sets nothing.
    static QStringList FieldNames();
    QString FieldText(const QString &name) const;
    bool SetFieldText(const QString &name, const QString &value);

private:
    bool ReadTag(const QByteArray &data, bool parseFields);
    void AddExtraField(const QString &name, const QString &value);
    int64_t CalculateMetaBlocksSize(bool withPadding) const;
    bool RebuildFile(const QString &fileName, const QByteArray &commentData, const QByteArray &pictureBlock,
                     bool dropsBlocks);

    QByteArray NewPictureData; // bytes of NewPicture.SourceFile, read when it was added
    tagbytes::VorbisRawTexts RawValues;
};
