#include "tags/flac/flacfile.h"

#include "tags/common/bytes.h"
#include "tags/common/filecopy.h"
#include "tags/common/filewindow.h"
#include "tags/common/imageheader.h"
#include "tags/common/safereplace.h"
#include "tags/common/utf8text.h"
#include "tags/common/vorbiscomment.h"
#include "tags/flac/flacpicture.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>
#include <unistd.h>

using namespace tagbytes;

namespace {

constexpr int kHeaderSize = 42; // "fLaC", the STREAMINFO header and its 34 data bytes
constexpr int64_t kRebuildPadding = 2048;
// The type a removal gives a PICTURE block whose header cannot be read: such blocks go
// together, and only when the first picture is one of them.
constexpr uint32_t kUnreadablePicture = UINT32_MAX;

QByteArray BlockHeader(uint8_t typeByte, uint32_t length) {
    return char(typeByte) + FromUInt24BE(length);
}

} // namespace

TFLACfile::TFLACfile() {
    ResetData(true, true);
}

const QList<TFLACfile::FieldName> &TFLACfile::FieldTable() {
    static const QList<FieldName> table = {
        {"TRACKNUMBER", "TrackString", &TFLACfile::TrackString},
        {"ARTIST", "Artist", &TFLACfile::Artist},
        {"ALBUM", "Album", &TFLACfile::Album},
        {"TITLE", "Title", &TFLACfile::Title},
        {"DATE", "Year", &TFLACfile::Year},
        {"GENRE", "Genre", &TFLACfile::Genre},
        {"COMMENT", "Comment", &TFLACfile::Comment},
        {"COMPOSER", "Composer", &TFLACfile::Composer},
        {"LANGUAGE", "Language", &TFLACfile::Language},
        {"COPYRIGHT", "Copyright", &TFLACfile::Copyright},
        {"URL", "Link", &TFLACfile::Link},
        {"ENCODER", "Encoder", &TFLACfile::Encoder},
        {"TONES", "Tones", &TFLACfile::Tones},
        {"STYLES", "Styles", &TFLACfile::Styles},
        {"MOOD", "Mood", &TFLACfile::Mood},
        {"SITUATION", "Situation", &TFLACfile::Situation},
        {"RATING", "Rating", &TFLACfile::Rating},
        {"QUALITY", "Quality", &TFLACfile::Quality},
        {"TEMPO", "Tempo", &TFLACfile::Tempo},
        {"TYPE", "SongType", &TFLACfile::SongType},
        {"PERFORMER", "Performer", &TFLACfile::Performer},
        {"LICENSE", "License", &TFLACfile::License},
        {"ORGANIZATION", "Organization", &TFLACfile::Organization},
        {"DESCRIPTION", "Description", &TFLACfile::Description},
        {"LOCATION", "Location", &TFLACfile::Location},
        {"CONTACT", "Contact", &TFLACfile::Contact},
        {"ISRC", "ISRC", &TFLACfile::ISRC},
        {"LYRICS", "Lyrics", &TFLACfile::Lyrics},
        {"ORCHESTRA", "Orchestra", &TFLACfile::Orchestra, "ENSEMBLE"},
        {"CONDUCTOR", "Conductor", &TFLACfile::Conductor},
        {"REMIXER", "Remixer", &TFLACfile::Remixer},
        {"GROUPING", "GroupTitle", &TFLACfile::GroupTitle},
        {"SUBTITLE", "SubTitle", &TFLACfile::SubTitle},
        {"ORIGINAL TITLE", "OrigTitle", &TFLACfile::OrigTitle},
        {"ORIGINAL YEAR", "OrigYear", &TFLACfile::OrigYear},
    };
    return table;
}

QStringList TFLACfile::FieldNames() {
    QStringList names;
    for (const FieldName &entry : FieldTable())
        names.append(QLatin1String(entry.Property));
    return names;
}

namespace {
const TFLACfile::FieldName *EntryNamed(const QString &name) {
    for (const TFLACfile::FieldName &entry : TFLACfile::FieldTable())
        if (name.compare(QLatin1String(entry.Property), Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}
} // namespace

QString TFLACfile::FieldText(const QString &name) const {
    const FieldName *entry = EntryNamed(name);
    return entry ? this->*entry->Field : QString();
}

bool TFLACfile::SetFieldText(const QString &name, const QString &value) {
    const FieldName *entry = EntryNamed(name);
    if (entry)
        this->*entry->Field = value;
    return entry != nullptr;
}

void TFLACfile::ResetData(bool clearInfo, bool clearTags) {
    if (clearInfo) {
        Header.fill('\0', kHeaderSize); // in place: a batch object reads one file after another
        FileName.clear();
        Padding = 0;
        PaddingLast = PaddingFragments = CommentFragments = false;
        Channels = BitsPerSample = 0;
        SampleRate = Bitrate = 0;
        FileLength = Samples = 0;
        VCommentIndex = PaddingIndex = 0;
        VCommentOffset = AudioOffset = OtherBlocksBytes = 0;
        OtherBlocks.clear();
        Pictures.clear();
    }
    if (clearTags) {
        Vendor.clear();
        VCommentLength = 0;
        HasTags = false;
        for (const FieldName &entry : FieldTable())
            (this->*entry.Field).clear();
        ExtraFields.clear();
        RawValues.Clear();
    }
}

bool TFLACfile::ReadFromFile(const QString &fileName) {
    ResetData(true, true);
    return GetInfo(fileName, true);
}

bool TFLACfile::GetInfo(const QString &fileName, bool readAll) {
    ResetData(true, false);
    FileWindow file(fileName);
    if (!file.IsOpen())
        return false;
    const char *first = file.Peek(0, kHeaderSize, FileWindow::kFirstLook);
    FileLength = file.Size();
    FileName = fileName;
    Header = first ? QByteArray(first, kHeaderSize) : QByteArray();
    if (!first)
        file.Read(0, std::min<int64_t>(kHeaderSize, FileLength), Header); // what a short file has
    const bool complete = Header.size() == kHeaderSize;
    Header.resize(kHeaderSize, '\0');
    if (!complete || !Header.startsWith("fLaC"))
        return false;
    // The first block must be a STREAMINFO of its fixed 34 bytes: a save writes those bytes
    // back under this header, so any other first block would leave a chain that doesn't add up.
    if ((static_cast<uint8_t>(Header[4]) & 0x7F) != 0 || UInt24BE(Header.constData() + 5) != 34) {
        Header = QByteArray(kHeaderSize, '\0');
        return false;
    }

    const auto *info = reinterpret_cast<const uint8_t *>(Header.constData() + 8);
    SampleRate = int32_t(info[10]) * 4096 + info[11] * 16 + (info[12] >> 4);
    Channels = uint8_t(((info[12] >> 1) & 7) + 1);
    BitsPerSample = uint8_t(((info[12] & 1) << 4 | info[13] >> 4) + 1);
    Samples = int64_t(info[13] & 0x0F) << 32 | int64_t(UInt32BE(Header.constData() + 8 + 14));

    int64_t pos = kHeaderSize;
    bool last = (static_cast<uint8_t>(Header[4]) & 0x80) != 0;
    int32_t blockNumber = 0;
    while (!last) {
        const char *headerBytes = file.Peek(pos, 4, FileWindow::kAfterSkip);
        if (!headerBytes)
            break;
        char header[4]; // kept as an array only by the blocks that are kept
        std::memcpy(header, headerBytes, sizeof header);
        ++blockNumber;
        const uint32_t length = UInt24BE(header + 1);
        const int type = static_cast<uint8_t>(header[0]) & 0x7F;
        last = (static_cast<uint8_t>(header[0]) & 0x80) != 0;
        const int64_t dataStart = pos + 4;
        if (type > kPicture || int64_t(length) > FileLength - dataStart) {
            Samples = 0; // an unknown block type or a block cut off: not a file we can write
            break;
        }
        pos = dataStart + length; // the walk always resumes at the block end
        if (length == 0) {
            OtherBlocksBytes += 4;
            continue;
        }
        if (type == kVorbisComment) {
            CommentFragments = VCommentIndex != 0;
            VCommentOffset = dataStart;
            VCommentLength = length;
            VCommentIndex = blockNumber;
            QByteArray data;
            file.Read(dataStart, length, data, FileWindow::kAfterSkip);
            ReadTag(data, readAll);
            continue;
        }
        if (type == kPadding && PaddingIndex == 0) {
            Padding = length;
            PaddingLast = last;
            PaddingIndex = blockNumber;
            continue;
        }
        if (type == kPadding)
            PaddingFragments = true;
        OtherBlocksBytes += int64_t(length) + 4;
        if (type == kPicture && readAll && !ReadPictures)
            continue; // a save reads the file again and carries the block through
        TMetaData block{QByteArray(header, sizeof header), {}, {}};
        if (!file.Read(dataStart, length, block.Data, FileWindow::kAfterSkip)) {
            Samples = 0;
            break;
        }
        if (type == kPicture && readAll) {
            Pictures.append(block);
            if (GetPictureInfo(int(Pictures.size() - 1), Pictures.last().CoverArtInfo))
                continue;
            Pictures.removeLast(); // damaged: not a picture, but carried through as it is
            block.CoverArtInfo = {};
        }
        OtherBlocks.append(block);
    }

    if (!IsValid())
        return false;
    AudioOffset = pos;
    const double seconds = GetDuration();
    if (seconds > 0)
        Bitrate = int32_t(std::nearbyint(double(FileLength - AudioOffset) / 1000.0 * 8.0 / seconds));
    return true;
}

namespace {
// Each comment name the table reads, aliases too, with the field it fills; the names are
// measured once, not for every comment of every file.
const std::vector<std::pair<QByteArrayView, QString TFLACfile::*>> &ReadNames() {
    static const auto names = [] {
        std::vector<std::pair<QByteArrayView, QString TFLACfile::*>> list;
        for (const TFLACfile::FieldName &entry : TFLACfile::FieldTable()) {
            list.emplace_back(entry.Name, entry.Field);
            if (entry.ReadAlias)
                list.emplace_back(entry.ReadAlias, entry.Field);
        }
        return list;
    }();
    return names;
}

// Whether an extra field of this name is one a save leaves out: blank after trimming, as the
// save trims the name it holds.
bool IsBlankName(QByteArrayView stored) {
    for (char c : stored)
        if (!QChar::fromLatin1(c).isSpace())
            return false;
    return true;
}
} // namespace

bool TFLACfile::ReadTag(const QByteArray &data, bool parseFields) {
    VorbisComment comment;
    const VorbisCommentRead read = ReadVorbisComment(data, 0, parseFields, comment);
    if (read == VorbisCommentRead::NoVendor)
        return false;
    Vendor = VendorDefault = RawValues.Read(comment.Vendor);
    if (read == VorbisCommentRead::NoCount)
        return false;
    HasTags = comment.Count > 0;
    if (!parseFields)
        return true;
    // A field cut off ends the list; the fields before it still count.
    for (const VorbisCommentField &field : comment.Fields) {
        // A field without a name, or with one that is blank once trimmed, is not written back
        // (a save leaves such extra fields out), so it is no field of the tag, like one
        // without "=": the save's own test decides.
        if (field.Name.isEmpty() || IsBlankName(field.Name))
            continue;
        const QString value = RawValues.Read(field.Value);
        QString *target = nullptr;
        for (const auto &[name, member] : ReadNames())
            if (field.Name == name) {
                target = &(this->*member);
                break;
            }
        if (target && target->isEmpty())
            *target = value;
        else
            AddExtraField(QString::fromLatin1(field.Name), value);
    }
    return true;
}

void TFLACfile::AddExtraField(const QString &name, const QString &value) {
    ExtraFields.append({name, value});
}

bool TFLACfile::IsValid() const {
    return Header.startsWith("fLaC") && Channels > 0 && SampleRate > 0 && BitsPerSample > 0 && Samples > 0;
}

double TFLACfile::GetDuration() const {
    return IsValid() && SampleRate > 0 ? double(Samples) / SampleRate : 0.0;
}

QString TFLACfile::GetChannelMode() const {
    if (!IsValid())
        return {};
    return Channels == 1 ? "Mono" : Channels == 2 ? "Stereo" : "Multi Channel";
}

bool TFLACfile::GetPictureInfo(int index, TFlacTagCoverArtInfo &info) const {
    info = TFlacTagCoverArtInfo{};
    FlacPictureBlock block;
    if (index < 0 || index >= Pictures.size() || !ParseFlacPicture(Pictures[index].Data, block))
        return false;
    info.PictureType = block.PictureType;
    info.MIMEType = QString::fromLatin1(block.MIMEType);
    info.Description = Utf8OrLatin1(block.Description);
    info.Width = block.Width;
    info.Height = block.Height;
    info.ColorDepth = block.ColorDepth;
    info.Colors = block.Colors;
    info.DataSize = block.DataSize;
    info.DataPointer = Pictures[index].Data.constData() + block.DataOffset;
    return true;
}

bool TFLACfile::SavePicture(int index, QIODevice &stream, TFlacTagCoverArtInfo &info) const {
    const char *callerPointer = info.DataPointer;
    if (!GetPictureInfo(index, info)) {
        info.DataPointer = callerPointer;
        return false;
    }
    if (stream.write(info.DataPointer, info.DataSize) != qint64(info.DataSize))
        return false;
    return stream.seek(0);
}

bool TFLACfile::AddPictureFromFile(uint32_t pictureType, const QString &imageFile,
                                   [[maybe_unused]] int32_t width, [[maybe_unused]] int32_t height) {
    QFile file(imageFile);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // The picture's own header tells what it is; a made-up size would be written as a fact.
    const ImageHeader image = ReadImageHeader(bytes);
    NewPicture = TFlacTagCoverArtInfo{};
    NewPicture.PictureType = pictureType;
    NewPicture.MIMEType =
        image.MIMEType.isEmpty() ? QStringLiteral("application/octet-stream") : image.MIMEType;
    NewPicture.Description = QStringLiteral("CD Cover");
    NewPicture.Width = image.Width;
    NewPicture.Height = image.Height;
    NewPicture.ColorDepth = image.ColorDepth;
    NewPicture.DataSize = uint32_t(std::min<qsizetype>(bytes.size(), UINT32_MAX));
    NewPicture.SourceFile = imageFile;
    NewPictureData = bytes;
    return true;
}

int64_t TFLACfile::CalculateMetaBlocksSize(bool withPadding) const {
    int64_t size = 0;
    for (const TMetaData &block : OtherBlocks)
        if (withPadding || block.Type() != kPadding)
            size += block.Data.size() + 4;
    return size;
}

bool TFLACfile::SaveToFile(const QString &fileName, bool basicOnly) {
    // Whatever the outcome, a prepared picture belongs to this one save.
    struct ClearPicture {
        TFLACfile &f;
        ~ClearPicture() {
            f.WritePicture = f.RemovePictures = false;
            f.NewPicture = TFlacTagCoverArtInfo{};
            f.NewPictureData.clear();
        }
    } clearPicture{*this};

    // In place or rebuilt, a file marked read-only is left alone.
    if (!IsWritableFile(fileName) || !GetInfo(fileName, false))
        return false;

    std::vector<VorbisCommentField> fields;
    auto writeField = [&](const QByteArray &name, const QString &value) {
        if (!value.isEmpty())
            fields.push_back({name, RawValues.Encode(value)});
    };
    const QList<FieldName> &table = FieldTable();
    for (qsizetype i = 0; i < table.size() && (i < 20 || !basicOnly); ++i) // the table's names stay as they are
        writeField(QByteArray::fromRawData(table[i].Name, qsizetype(std::strlen(table[i].Name))),
                   this->*table[i].Field);
    if (!basicOnly) {
        for (const auto &[name, value] : ExtraFields) {
            const QString trimmed = name.trimmed();
            if (trimmed.isEmpty())
                continue;
            if (!IsValidVorbisFieldName(name.toUtf8()))
                return false; // would be read back under another name, or not at all
            writeField(name.toUpper().toLatin1(), value);
        }
    }
    TagSize = VorbisCommentSize({}, fields) - 8; // the fields without vendor and count

    QByteArray pictureBlock;
    const bool writePicture = WritePicture && !basicOnly;
    if (writePicture) {
        FlacPictureBlock info;
        info.PictureType = NewPicture.PictureType;
        info.MIMEType = NewPicture.MIMEType.toLatin1();
        info.Description = NewPicture.Description.toUtf8();
        info.Width = NewPicture.Width;
        info.Height = NewPicture.Height;
        info.ColorDepth = NewPicture.ColorDepth;
        info.Colors = NewPicture.Colors;
        const QByteArray data = BuildFlacPicture(info, NewPictureData);
        if (NewPictureData.isEmpty() || data.size() > qsizetype(kMaxBlockLength))
            return false; // a longer block cannot be described by its 24-bit length
        pictureBlock = BlockHeader(kPicture, uint32_t(data.size())) + data;
    }

    if (Vendor.isEmpty())
        Vendor = VendorDefault;
    if (Vendor.isEmpty())
        Vendor = QLatin1String(kDefaultVendor);
    const QByteArray commentData = BuildVorbisComment(RawValues.Encode(Vendor), fields);
    if (commentData.size() > qsizetype(kMaxBlockLength))
        return false;

    // Pictures already in the file are carried through unless the caller replaces or drops
    // them: a new picture takes the place of those of its type, a removal takes those of the
    // first picture's type (the one an editor shows), so a back cover nobody saw stays.
    auto pictureType = [](const TMetaData &block) -> std::optional<uint32_t> {
        FlacPictureBlock picture;
        if (block.Type() != kPicture || !ParseFlacPicture(block.Data, picture))
            return std::nullopt;
        return picture.PictureType;
    };
    std::optional<uint32_t> removedType;
    if (writePicture)
        removedType = NewPicture.PictureType;
    else if (RemovePictures)
        for (const TMetaData &block : OtherBlocks)
            if (block.Type() == kPicture) {
                removedType = pictureType(block);
                if (!removedType)
                    removedType = kUnreadablePicture;
                break;
            }
    const qsizetype blocksBefore = OtherBlocks.size();
    OtherBlocks.removeIf([&](const TMetaData &block) {
        if (block.Type() != kPicture || !removedType)
            return false;
        return pictureType(block).value_or(kUnreadablePicture) == *removedType;
    });
    const bool result = RebuildFile(fileName, commentData, pictureBlock, OtherBlocks.size() != blocksBefore);
    HasTags = result && !fields.empty();
    return result;
}

bool TFLACfile::RebuildFile(const QString &fileName, const QByteArray &commentData,
                            const QByteArray &pictureBlock, bool dropsBlocks) {
    if (::access(QFile::encodeName(fileName).constData(), F_OK) != 0)
        return false;
    const int64_t length = commentData.size();
    const int64_t growth = length - VCommentLength;
    const bool writePicture = !pictureBlock.isEmpty();
    // A file without a comment block is written anew (below): its other blocks must be
    // gathered for it like for any rebuild, or they would be left out.
    const bool rebuildMeta = VCommentIndex == 0 || VCommentIndex + 1 != PaddingIndex || Padding <= growth ||
                             OtherBlocksBytes != CalculateMetaBlocksSize(true) || PaddingFragments ||
                             CommentFragments || writePicture || dropsBlocks;

    QByteArray blocks; // the kept blocks, when the metadata is written again after STREAMINFO
    if (rebuildMeta) {
        blocks.reserve(qsizetype(CalculateMetaBlocksSize(false)));
        for (const TMetaData &block : OtherBlocks)
            if (block.Type() != kPadding) {
                blocks += char(block.Header[0] & 0x7F);
                blocks.append(block.Header.constData() + 1, block.Header.size() - 1);
                blocks += block.Data;
            }
    }
    QByteArray commentBlock = BlockHeader(kVorbisComment, uint32_t(length));
    commentBlock += commentData;

    // In place the metadata must end exactly where the audio starts.
    int64_t padding =
        rebuildMeta ? AudioOffset - kHeaderSize - blocks.size() - commentBlock.size() - 4 : Padding - growth;
    const bool newFile = writePicture || VCommentIndex == 0 || PaddingIndex == 0 || Padding <= growth ||
                         padding < 0 || padding > int64_t(kMaxBlockLength);

    if (newFile) {
        padding = writePicture ? 0 : kRebuildPadding;
        QByteArray metadata;
        metadata.reserve(Header.size() + blocks.size() + commentBlock.size() + pictureBlock.size() + 4 +
                         qsizetype(padding));
        metadata += Header;
        metadata[4] = char(metadata[4] & 0x7F);
        metadata += blocks;
        metadata += commentBlock;
        metadata += pictureBlock;
        metadata += BlockHeader(0x81, uint32_t(padding));
        metadata.append(qsizetype(padding), '\0');
        return ReplaceFileSafely(fileName, [&](QIODevice &out) {
            QFile source(fileName);
            if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || source.size() != FileLength ||
                !source.seek(AudioOffset))
                return false;
            return out.write(metadata) == metadata.size() && CopyRange(source, FileLength - AudioOffset, out);
        });
    }

    RemoveStaleTemporariesOf(fileName); // a rebuild does so itself
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite) || file.size() != FileLength)
        return false;
    const uint8_t paddingType = rebuildMeta || PaddingLast ? 0x81 : 0x01;
    const bool writesPadding = padding != Padding || rebuildMeta;
    QByteArray out;
    out.reserve(blocks.size() + commentBlock.size() + 4 + (writesPadding ? qsizetype(padding) : 0));
    out += blocks;
    out += commentBlock;
    out += BlockHeader(paddingType, uint32_t(padding));
    if (writesPadding)
        out.append(qsizetype(padding), '\0');
    const int64_t start = rebuildMeta ? kHeaderSize : VCommentOffset - 4;
    if (!file.seek(start) || file.write(out) != out.size() || !file.flush())
        return false;
    return true;
}
