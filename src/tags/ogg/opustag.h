// opustag.h — the comment header of the first logical stream of an Ogg file (Opus,
// Vorbis, Theora): its fields as frames, the identification values, and a save that lays
// the new header out on pages and writes only what changed.
#pragma once
#include "tags/common/vorbiscomment.h"
#include "tags/ogg/oggstream.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class QIODevice;

// "1023 Byte", "1.50 KB", "3.00 MB", …
QString ByteSizeText(int64_t count);

struct TOpusTagFrame {
    enum : int32_t { kNone = 0, kText = 1, kCoverArt = 2, kBinary = 3 };
    QString Name;
    int32_t Format = kNone;
    QByteArray Stream; // the value's bytes exactly as stored (UTF-8 for text)
    int32_t Index = 0;

    QString GetAsText() const;
    bool SetAsText(const QString &text);
    bool IsCoverArt() const { return Format == kCoverArt; }
    int64_t Size() const { return Name.toUtf8().size() + Stream.size() + 1; }
    // A picture value left in the file by a read without pictures (TOpusTag::ReadPictures):
    // its length. Stream is empty then; a save takes the value from the file.
    int64_t SkippedBytes = 0;
};

struct TOpusVorbisCoverArtInfo {
    uint32_t PictureType = 0;
    QString MIMEType;
    QString Description;
    uint32_t Width = 0, Height = 0, ColorDepth = 0, Colors = 0, DataSize = 0;
};

struct OpusHeadRecord {
    uint8_t Version = 0, ChannelCount = 0;
    uint16_t PreSkip = 0;
    uint32_t InputSampleRate = 0;
    int16_t OutputGain = 0;
    uint8_t MappingFamily = 0;
};

struct VorbisHeadRecord {
    uint8_t PacketType = 0;
    uint32_t Version = 0;
    uint8_t Channels = 0;
    uint32_t SampleRate = 0;
    int32_t BitRateMaximum = 0, BitRateNominal = 0, BitRateMinimum = 0;
    uint8_t BlockSizes = 0, Framing = 0;
};

class TOpusTag {
public:
    enum : int32_t { kStreamNone = 0, kStreamVorbis = 1, kStreamOpus = 2, kStreamTheora = 3 };
    // Results of LoadFromFile and SaveToFile.
    enum : int { kOk = 0, kFileError = 4, kNoCommentHeader = 9, kNotWritable = 10, kOtherError = 65535 };

    TOpusTag();

    int64_t FileSize = 0;
    QString FileName;
    bool Exists = false;
    std::vector<TOpusTagFrame> Frames;
    OggPageHeader PageHeader; // default first-page header
    OpusHeadRecord OpusHead;
    uint32_t FieldCount = 0;
    VorbisHeadRecord VorbisHead;
    int64_t TotalSize = 0;
    int64_t ID3Size = 0;
    int64_t CommentPagesStart = 47;
    int64_t CommentPagesEnd = 0;
    int64_t PagesWritten = 0;
    int64_t PagesRead = 0;
    int64_t Samples = 0;
    double Duration = 0;
    int32_t Bitrate = 0;
    QString Vendor;
    QByteArray FirstPageData;
    bool UsePadding = false;
    int32_t PaddingSize = 2048;
    bool UpperCaseNames = true;
    bool ReadAudioInfo = false;
    // Off, a read steps over the pages of METADATA_BLOCK_PICTURE values instead of reading
    // them (a library scan wants the text), and stops after the last comment: the setup
    // header and the page counts a save needs are read again by the save. The pictures
    // stay as frames without bytes (GetCoverArt refuses them); a save writes them back from
    // the file. A comment list cut off by the end of the file gives the comments before it.
    bool ReadPictures = true;
    bool ExactBitrate = false;
    int32_t StreamType = kStreamNone;
    QByteArray HeaderRest; // the Vorbis or Theora setup header
    // A second stream starts beside the first (several BOS pages): readable, never saved.
    bool Multiplexed = false;

    int LoadFromFile(const QString &fileName);
    // kNotWritable, with the file untouched, for a file without any write bit; a rebuilt
    // file keeps its mode and owner.
    int SaveToFile(const QString &fileName);

    int Count() const { return int(Frames.size()); }
    int FrameExists(const QString &name) const;
    QString GetText(const QString &name) const;
    int SetText(const QString &name, const QString &text);
    void ReplaceText(const QString &name, const QString &text);
    TOpusTagFrame &AddFrame(const QString &name);
    bool DeleteFrame(int index);
    bool DeleteFrameByName(const QString &name);
    void DeleteEmptyFrames();
    int CoverArtCount() const;
    void Clear();

    // Pictures as METADATA_BLOCK_PICTURE fields: a FLAC PICTURE block in Base64.
    int AddCoverArt(const QByteArray *image, TOpusVorbisCoverArtInfo &info);
    bool SetCoverArt(int index, const QByteArray *image, TOpusVorbisCoverArtInfo &info);
    bool GetCoverArt(int index, QIODevice &stream, TOpusVorbisCoverArtInfo &info) const;

private:
    bool ReadStream(QIODevice &in);
    int ReadIdentification();
    int LoadTextOnly(const QString &fileName);
    bool ReadComment(const QByteArray &packet, qsizetype start);
    void AddComment(const QString &name, const QByteArray &value); // the name as the frame holds it
    bool TakeSkippedPictures(const QString &fileName, const TOpusTag &onDisk);
    void ReadAudioInformation(QIODevice &in);
    std::vector<tagbytes::VorbisCommentField> StoredFields() const; // the frames as a save writes them
    int64_t CommentPacketSize() const;                               // the length of BuildCommentPacket(0)
    // The comment packet with `zeroCount` zero bytes after it, and `after` (the setup header
    // that shares its pages) behind those.
    QByteArray BuildCommentPacket(int64_t zeroCount, const QByteArray &after = {}) const;
    bool AdjustPadding(int64_t oldSize, int64_t oldPageCount);
    int WriteNewPages(const QString &fileName, const QByteArray &pages, bool inPlace, const TOpusTag &onDisk,
                      int64_t pageShift);

    uint32_t Serial = 0;
    uint32_t FirstSequence = 0;
    int64_t CommentPageCount = 0; // pages from CommentPagesStart to CommentPagesEnd
    bool HeaderPagesClean = true; // the last header page carries no audio data
    // Pages of other streams among the header pages: where each starts, and its length.
    std::vector<std::pair<int64_t, int64_t>> OtherStreamPages;
    QByteArray VendorBytes;       // the vendor as stored, written back while Vendor is unchanged
    // Set by a save on its fresh read of the file: a file that fits in the first read is kept
    // whole in FileBytes, and the rebuild takes its pages from there instead of reading again.
    bool KeepFileBytes = false;
    QByteArray FileBytes;
    QByteArray TrailingData;      // Opus: bytes after the fields that editors must keep
};

// Created and freed with the other tag objects; it holds nothing itself.
class TOggVorbis {
public:
    TOggVorbis() = default;
};
