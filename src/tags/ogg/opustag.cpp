#include "tags/ogg/opustag.h"

#include "tags/common/bytes.h"
#include "tags/common/filewindow.h"
#include "tags/common/safereplace.h"
#include "tags/common/textencoding.h"
#include "tags/common/utf8text.h"
#include "tags/common/vorbiscomment.h"
#include "tags/flac/flacpicture.h"
#include "tags/ogg/base64.h"
#include "tags/ogg/oggpacketreader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tagbytes;

namespace {

const QByteArray kOpusHead("OpusHead");
const QByteArray kOpusTags("OpusTags");
const QByteArray kVorbisId("\x01vorbis", 7);
const QByteArray kVorbisComment("\x03vorbis", 7);
const QByteArray kTheoraId("\x80theora", 7);
const QByteArray kTheoraComment("\x81theora", 7);
const QString kPictureField = QStringLiteral("METADATA_BLOCK_PICTURE");
const QByteArray kPictureName = kPictureField.toLatin1();

QByteArray CommentMagic(int32_t type) {
    switch (type) {
    case TOpusTag::kStreamOpus:
        return kOpusTags;
    case TOpusTag::kStreamVorbis:
        return kVorbisComment;
    case TOpusTag::kStreamTheora:
        return kTheoraComment;
    default:
        return {};
    }
}

// A name as it is stored: its UTF-8 bytes with the ASCII letters in upper case.
QByteArray StoredUpperName(const QString &name) {
    return name.toUtf8().toUpper();
}

// Names compare as their UTF-8 bytes with the ASCII letters in upper case. For text without
// surrogates that is the same as comparing the UTF-16 units so, which needs no conversion.
bool SameName(const QString &a, const QString &b) {
    auto hasSurrogate = [](const QString &text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
    };
    if (hasSurrogate(a) || hasSurrogate(b))
        return StoredUpperName(a) == StoredUpperName(b);
    return tagtext::SameAsciiName(a, b);
}

// A stored name as the frame holds it: decoded, its ASCII letters in upper case (the same as
// upper-casing the bytes first, as a read of the whole comment does).
QString FrameName(QByteArrayView stored) {
    return tagtext::AsciiUpper(Utf8OrLatin1(stored));
}

// What a scan reads of an Ogg file in one go; see LoadFromFile.
constexpr int64_t kHeadBytes = 64 * 1024;

// An ID3v2 tag some writers put in front of the first page: its length, 0 without one.
int64_t ID3SizeOf(const char *header, int64_t fileSize) {
    if (!header || std::memcmp(header, "ID3", 3) != 0)
        return 0;
    int64_t size = 10 + int64_t(SyncSafeToInt(header + 6));
    if (static_cast<uint8_t>(header[5]) & 0x10)
        size += 10; // footer
    return size > fileSize ? 0 : size;
}

int64_t GetID3Size(QIODevice &in) {
    in.seek(0);
    const QByteArray header = in.read(10);
    return header.size() < 10 ? 0 : ID3SizeOf(header.constData(), in.size());
}

// The folder of a path as the system takes it: where a save's new file goes.
QByteArray FolderOf(const QByteArray &path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// The length of a regular file, -1 when it is none or cannot be asked.
int64_t SizeOf(const QByteArray &path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) ? int64_t(info.st_size) : -1;
}

// A field's first bytes are enough to tell a picture by its name.
constexpr int64_t kFieldHead = 64;

} // namespace

QString ByteSizeText(int64_t count) {
    if (count < 1024)
        return QString::number(count) + " Byte";
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    double value = double(count) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 7) {
        value /= 1024.0;
        ++unit;
    }
    return QString::number(value, 'f', 2) + " " + units[unit];
}

QString TOpusTagFrame::GetAsText() const {
    switch (Format) {
    case kText:
        return Utf8OrLatin1(Stream);
    case kCoverArt:
        return "COVER ART BINARY " + ByteSizeText(SkippedBytes ? SkippedBytes : Stream.size());
    case kBinary:
        return "BINARY " + ByteSizeText(Stream.size());
    default:
        return {};
    }
}

bool TOpusTagFrame::SetAsText(const QString &text) {
    Stream = text.toUtf8();
    SkippedBytes = 0;
    Format = kText;
    return true;
}

TOpusTag::TOpusTag() {
    PageHeader.Sequence = 1;
    PageHeader.Lacing = QByteArray(1, char(19));
}

void TOpusTag::Clear() {
    Frames.clear();
    FileName.clear();
    Vendor.clear();
    VendorBytes.clear();
    TrailingData.clear();
    HeaderRest.clear();
    FirstPageData.clear();
    FileBytes.clear();
    Exists = false;
    Multiplexed = false;
    HeaderPagesClean = true;
    FileSize = TotalSize = ID3Size = 0;
    FieldCount = 0;
    CommentPagesStart = 47;
    CommentPagesEnd = 0;
    CommentPageCount = PagesRead = 0;
    OtherStreamPages.clear();
    Samples = 0;
    Duration = 0;
    Bitrate = 0;
    StreamType = kStreamNone;
    OpusHead = {};
    VorbisHead = {};
}

int TOpusTag::LoadFromFile(const QString &fileName) {
    Clear(); // also for a missing file: a batch object must not keep the previous file's tags
    if (!ReadPictures && !ReadAudioInfo)
        return LoadTextOnly(fileName);
    auto readFrom = [&](QIODevice &in, int64_t size) {
        FileSize = size;
        if (ReadStream(in))
            return true;
        Clear();
        FileSize = size;
        return false;
    };
    if (!ReadAudioInfo) {
        // The header packets of most files lie in their first 64 KiB: one open and one read
        // of them, the pages come from memory, and a smaller file tells its size by that read.
        FileWindow window(fileName);
        if (!window.IsOpen() || !window.Load(0, kHeadBytes))
            return kFileError; // a folder opens, but gives no bytes
        const int64_t size = window.Size();
        const qsizetype held = qsizetype(std::min<int64_t>(size, kHeadBytes));
        const char *bytes = window.Peek(0, held);
        if (!bytes)
            return kFileError;
        QByteArray head = QByteArray::fromRawData(bytes, held);
        QBuffer buffer(&head);
        buffer.open(QIODevice::ReadOnly);
        const bool whole = held == size;
        if (readFrom(buffer, size)) {
            TotalSize = size;
            if (KeepFileBytes && whole)
                FileBytes = QByteArray(bytes, held);
            Exists = true;
            FileName = fileName;
            return kOk;
        }
        if (whole)
            return kOtherError;
    }
    // The headers go on past the first 64 KiB (a picture in the comment, a large ID3 tag in
    // front), or the last page is wanted too: the file itself is read page by page.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return kFileError;
    if (!readFrom(file, file.size()))
        return kOtherError;
    Exists = true;
    FileName = fileName;
    return kOk;
}

// The first page and the comment packet, read through one window from the file's start; a
// picture value is stepped over by its length, so its pages are not read.
int TOpusTag::LoadTextOnly(const QString &fileName) {
    FileWindow file(fileName);
    const char *head = file.Peek(0, 10, FileWindow::kFirstLook);
    FileSize = TotalSize = file.Size(); // known from that read for a small file
    if (!file.IsOpen())
        return kFileError;
    auto fail = [&] {
        Clear();
        FileSize = TotalSize;
        return kOtherError;
    };
    ID3Size = ID3SizeOf(head, FileSize);
    OggPageSpan first;
    if (!ReadPageSpan(file, ID3Size, first) || !first.PacketEnds || first.PacketBytes != first.End - first.DataStart)
        return fail(); // the identification packet is all of the first page
    ++PagesRead;
    FirstPageData = QByteArray(file.Peek(first.DataStart, first.PacketBytes), qsizetype(first.PacketBytes));
    Serial = first.Serial;
    FirstSequence = first.Sequence;
    if (ReadIdentification() == 0)
        return fail();

    OggPacketReader packet(file, Serial, first.End);
    const QByteArray magic = CommentMagic(StreamType);
    QByteArray bytes;
    if (!packet.IsOpen() || !packet.Take(magic.size(), bytes) || bytes != magic)
        return fail();
    CommentPagesStart = CommentPagesEnd = packet.PacketStart();
    auto number = [&](uint32_t &value) {
        bytes.resize(0); // keeps the buffer for the next number
        if (!packet.Take(4, bytes))
            return false;
        value = UInt32LE(bytes.constData());
        return true;
    };
    uint32_t vendorLength = 0;
    if (!number(vendorLength) || !packet.Take(vendorLength, VendorBytes) || !number(FieldCount))
        return fail();
    Vendor = Utf8OrLatin1(VendorBytes);
    for (uint32_t i = 0; i < FieldCount; ++i) {
        uint32_t length = 0;
        if (!number(length))
            break; // cut off: the comments before it are what the file holds
        // The room a text field needs, at once; a larger length (a picture, or a damaged
        // one) grows the array only as its bytes really come.
        QByteArray field;
        field.reserve(qsizetype(std::min<int64_t>(length, FileWindow::kWindow)));
        if (!packet.Take(std::min<int64_t>(length, kFieldHead), field))
            break;
        qsizetype equals = field.indexOf('=');
        if (equals >= 0 && tagtext::SameAsciiName(QByteArrayView(field).first(equals), kPictureName)) {
            if (!packet.Skip(length - field.size()))
                break;
            AddComment(kPictureField, {});
            Frames.back().SkippedBytes = int64_t(length) - equals - 1;
            continue;
        }
        if (!packet.Take(length - field.size(), field))
            break;
        equals = field.indexOf('=');
        if (equals < 0)
            continue;
        QString name = FrameName(QByteArrayView(field).first(equals));
        field.remove(0, equals + 1); // the value, kept in the field's own array
        AddComment(std::move(name), std::move(field));
    }
    Multiplexed = packet.Multiplexed();
    Exists = true;
    FileName = fileName;
    return kOk;
}

bool TOpusTag::ReadStream(QIODevice &in) {
    ID3Size = GetID3Size(in);
    TotalSize = in.size();
    if (!in.seek(ID3Size))
        return false;

    OggPageHeader first;
    QByteArray page;
    if (!ReadOggPage(in, first, &page) || first.Lacing.isEmpty() ||
        static_cast<uint8_t>(first.Lacing.back()) == 255)
        return false; // the identification packet ends on the first page
    ++PagesRead;
    FirstPageData = page.mid(first.HeaderSize());
    Serial = first.Serial;
    FirstSequence = first.Sequence;
    CommentPagesStart = CommentPagesEnd = in.pos();

    const int needed = ReadIdentification();
    if (needed == 0)
        return false;

    // Gather the header packets from this stream's pages only; pages of other streams that
    // start beside it make the file multiplexed.
    std::vector<QByteArray> packets;
    QByteArray current;
    bool inPacket = false, started = false;
    while (int(packets.size()) < needed) {
        const int64_t start = in.pos();
        OggPageHeader header;
        if (!ReadOggPage(in, header, &page))
            return false; // damaged or cut off before the headers end
        ++PagesRead;
        if (header.Serial != Serial) {
            if (header.HeaderType & OggPageHeader::kFirstPage)
                Multiplexed = true;
            // A page of another stream between this stream's header pages: a save, which
            // replaces those pages as one run, writes it again in its order before them.
            if (started)
                OtherStreamPages.push_back({start, in.pos() - start});
            continue;
        }
        if (!started) {
            CommentPagesStart = start;
            started = true;
        }
        ++CommentPageCount;
        if (bool(header.HeaderType & OggPageHeader::kContinued) != inPacket)
            return false;
        // A packet's bytes on one page lie side by side: gather the run up to the packet's
        // end (or the page's) and append it at once. A picture spans hundreds of pages, so
        // appending segment by segment would copy the growing packet over and over.
        qsizetype offset = header.HeaderSize(), runStart = offset;
        auto takeRun = [&] {
            const qsizetype grown = current.size() + (offset - runStart);
            if (grown > current.capacity())
                current.reserve(std::max(grown, 2 * current.capacity()));
            current.append(page.constData() + runStart, offset - runStart);
            runStart = offset;
        };
        for (qsizetype i = 0; i < header.Lacing.size(); ++i) {
            const int value = static_cast<uint8_t>(header.Lacing[i]);
            if (int(packets.size()) >= needed) {
                HeaderPagesClean = false; // audio shares the last header page
                break;
            }
            offset += value;
            inPacket = value == 255;
            if (!inPacket) {
                takeRun();
                packets.push_back(std::move(current));
                current = QByteArray();
            }
        }
        if (inPacket)
            takeRun();
        CommentPagesEnd = in.pos();
    }

    const QByteArray magic = CommentMagic(StreamType);
    if (!packets[0].startsWith(magic) || !ReadComment(packets[0], magic.size()))
        return false;
    if (needed > 1)
        HeaderRest = packets[1];
    if (ReadAudioInfo && StreamType != kStreamTheora)
        ReadAudioInformation(in);
    return true;
}

// The stream type and the identification values from the first page's packet; the number
// of header packets that follow it (comment, and setup but for Opus), 0 when it is none.
int TOpusTag::ReadIdentification() {
    ByteReader id(FirstPageData);
    if (FirstPageData.startsWith(kOpusHead)) {
        StreamType = kStreamOpus;
        if (FirstPageData.size() < 19)
            return 0;
        const char *p = FirstPageData.constData();
        OpusHead = {uint8_t(p[8]),
                    uint8_t(p[9]),
                    uint16_t(UInt16LE(p + 10)),
                    UInt32LE(p + 12),
                    int16_t(UInt16LE(p + 16)),
                    uint8_t(p[18])};
    } else if (FirstPageData.startsWith(kVorbisId)) {
        StreamType = kStreamVorbis;
        uint32_t version, channels, rate, maxRate, nominal, minRate, blocks, framing;
        if (!id.Skip(7) || !id.U32LE(version) || !id.U8(channels) || !id.U32LE(rate) || !id.U32LE(maxRate) ||
            !id.U32LE(nominal) || !id.U32LE(minRate) || !id.U8(blocks) || !id.U8(framing))
            return 0;
        VorbisHead = {1,
                      version,
                      uint8_t(channels),
                      rate,
                      int32_t(maxRate),
                      int32_t(nominal),
                      int32_t(minRate),
                      uint8_t(blocks),
                      uint8_t(framing)};
    } else if (FirstPageData.startsWith(kTheoraId)) {
        StreamType = kStreamTheora;
    } else {
        StreamType = kStreamNone;
        return 0;
    }
    return StreamType == kStreamOpus ? 1 : 2;
}

void TOpusTag::AddComment(const QString &name, const QByteArray &value) {
    TOpusTagFrame &frame = AddFrame(name);
    frame.Stream = value;
    frame.Format = frame.Name == kPictureField ? TOpusTagFrame::kCoverArt : TOpusTagFrame::kText;
}

bool TOpusTag::ReadComment(const QByteArray &packet, qsizetype start) {
    VorbisComment comment;
    if (ReadVorbisComment(packet, start, true, comment) != VorbisCommentRead::Complete)
        return false;
    VendorBytes = comment.Vendor;
    Vendor = Utf8OrLatin1(VendorBytes);
    FieldCount = comment.Count;
    Frames.reserve(comment.Fields.size());
    for (const VorbisCommentField &field : comment.Fields)
        AddComment(Utf8OrLatin1(field.Name), field.Value);
    // Opus editors keep trailing data whose first byte has its lowest bit set.
    const QByteArray rest = packet.mid(comment.End);
    if (StreamType == kStreamOpus && !rest.isEmpty() && (rest[0] & 1))
        TrailingData = rest;
    return true;
}

void TOpusTag::ReadAudioInformation(QIODevice &in) {
    // The last page of this stream tells the samples; look for it in the last 64 KiB.
    const int64_t tail = std::min<int64_t>(TotalSize - CommentPagesEnd, 65536);
    if (tail > 0 && in.seek(TotalSize - tail)) {
        const QByteArray bytes = in.read(tail);
        for (qsizetype at = bytes.lastIndexOf("OggS"); at >= 0;
             at = at ? bytes.lastIndexOf("OggS", at - 1) : -1) {
            OggPageHeader header;
            if (in.seek(TotalSize - tail + at) && ReadOggPage(in, header, nullptr) &&
                header.Serial == Serial && header.Granule >= 0) {
                Samples = header.Granule;
                break;
            }
        }
    }
    if (StreamType == kStreamOpus && Samples > OpusHead.PreSkip)
        Duration = double(Samples - OpusHead.PreSkip) / 48000.0;
    else if (StreamType == kStreamVorbis && Samples > 0 && VorbisHead.SampleRate > 0)
        Duration = double(Samples) / VorbisHead.SampleRate;
    if (StreamType == kStreamVorbis && VorbisHead.BitRateNominal > 0)
        Bitrate = VorbisHead.BitRateNominal / 1000;
    else if (Duration > 0)
        Bitrate = int32_t(std::lround(double(TotalSize - CommentPagesEnd) / Duration / 125.0));
}

int TOpusTag::FrameExists(const QString &name) const {
    for (size_t i = 0; i < Frames.size(); ++i)
        if (SameName(Frames[i].Name, name))
            return int(i);
    return -1;
}

QString TOpusTag::GetText(const QString &name) const {
    const int index = FrameExists(name);
    return index < 0 ? QString() : Frames[index].GetAsText();
}

int TOpusTag::SetText(const QString &name, const QString &text) {
    AddFrame(name).SetAsText(text);
    return Count() - 1;
}

void TOpusTag::ReplaceText(const QString &name, const QString &text) {
    const int index = FrameExists(name);
    if (index < 0)
        SetText(name, text);
    else
        Frames[index].SetAsText(text);
}

TOpusTagFrame &TOpusTag::AddFrame(const QString &name) {
    TOpusTagFrame frame;
    frame.Name = name;
    frame.Index = Count();
    Frames.push_back(frame);
    return Frames.back();
}

bool TOpusTag::DeleteFrame(int index) {
    if (index < 0 || index >= Count())
        return false;
    Frames.erase(Frames.begin() + index);
    return true;
}

bool TOpusTag::DeleteFrameByName(const QString &name) {
    return DeleteFrame(FrameExists(name));
}

void TOpusTag::DeleteEmptyFrames() {
    for (int i = Count() - 1; i >= 0; --i)
        if (Frames[i].Stream.isEmpty() && Frames[i].SkippedBytes == 0)
            DeleteFrame(i);
}

int TOpusTag::CoverArtCount() const {
    int count = 0;
    for (const TOpusTagFrame &frame : Frames)
        count += frame.IsCoverArt();
    return count;
}

std::vector<VorbisCommentField> TOpusTag::StoredFields() const {
    std::vector<VorbisCommentField> fields;
    fields.reserve(Frames.size());
    for (const TOpusTagFrame &frame : Frames)
        fields.push_back({UpperCaseNames ? StoredUpperName(frame.Name) : frame.Name.toUtf8(), frame.Stream});
    return fields;
}

int64_t TOpusTag::CommentPacketSize() const {
    // As BuildCommentPacket(0) lays it out, measured without building it: a name's stored
    // length is its length for ASCII, the common case.
    int64_t size = CommentMagic(StreamType).size() + 4 + VendorBytes.size() + 4;
    for (const TOpusTagFrame &frame : Frames) {
        const bool ascii = std::all_of(frame.Name.begin(), frame.Name.end(), [](QChar c) { return c.unicode() < 0x80; });
        size += 4 + (ascii ? frame.Name.size() : frame.Name.toUtf8().size()) + 1 + frame.Stream.size();
    }
    if (StreamType == kStreamOpus)
        size += TrailingData.size();
    if (StreamType == kStreamVorbis)
        size += 1;
    return size;
}

QByteArray TOpusTag::BuildCommentPacket(int64_t zeroCount, const QByteArray &after) const {
    const std::vector<VorbisCommentField> fields = StoredFields();
    const QByteArray magic = CommentMagic(StreamType);
    QByteArray packet;
    packet.reserve(magic.size() + VorbisCommentSize(VendorBytes, fields) + TrailingData.size() + 1 +
                   qsizetype(zeroCount) + after.size());
    packet.append(magic);
    AppendVorbisComment(packet, VendorBytes, fields);
    if (StreamType == kStreamOpus)
        packet += TrailingData;
    if (StreamType == kStreamVorbis)
        packet += char(1);
    packet.append(qsizetype(zeroCount), '\0');
    packet.append(after);
    return packet;
}

int TOpusTag::SaveToFile(const QString &fileName) {
    // The save works from a fresh read of the file as it is now: a file that cannot be read
    // is a file error.
    TOpusTag onDisk;
    onDisk.KeepFileBytes = true;
    const int loaded = onDisk.LoadFromFile(fileName);
    if (loaded == kFileError)
        return kFileError;
    // In place or rebuilt, a file marked read-only is left alone.
    if (!IsWritableFile(fileName))
        return kNotWritable;
    // Theora headers and multiplexed files are left alone: other streams' pages would need
    // renumbering that this class cannot do safely.
    if (loaded != kOk || onDisk.StreamType == kStreamTheora || onDisk.Multiplexed || !onDisk.HeaderPagesClean)
        return kNoCommentHeader;

    if (!TakeSkippedPictures(fileName, onDisk))
        return kOtherError;
    StreamType = onDisk.StreamType;
    if (!onDisk.Vendor.isEmpty()) {
        Vendor = onDisk.Vendor;
        VendorBytes = onDisk.VendorBytes;
    } else {
        if (Vendor.isEmpty())
            Vendor = QStringLiteral("Unknown vendor");
        VendorBytes = Vendor.toUtf8();
    }
    HeaderRest = onDisk.HeaderRest;
    TrailingData = onDisk.TrailingData;
    if (StreamType != kStreamOpus)
        DeleteFrameByName(QStringLiteral("PADDING")); // Opus: AdjustPadding decides
    for (const TOpusTagFrame &frame : Frames)
        if (!IsValidVorbisFieldName(QStringView(frame.Name)))
            return kOtherError; // such a name would be read back as another field

    const int64_t oldSize = onDisk.CommentPagesEnd - onDisk.CommentPagesStart;
    TOGGStream layout(nullptr);
    layout.FirstPage.Serial = onDisk.Serial;
    const uint32_t firstSequence = onDisk.FirstSequence + 1;
    QBuffer pages;
    pages.open(QIODevice::WriteOnly);
    std::optional<int> written;
    bool inPlace = false;
    if (StreamType == kStreamOpus) {
        inPlace = AdjustPadding(oldSize, onDisk.CommentPageCount);
        const QByteArray packet = BuildCommentPacket(0);
        written = layout.WritePackets(packet, pages, firstSequence);
    } else {
        // Vorbis: comment and setup share the pages. With the padding option, zero bytes after
        // the framing bit may make the new pages fill the old bytes exactly.
        const int64_t comment = CommentPacketSize(), rest = HeaderRest.size();
        int64_t zeros = 0;
        const int64_t maxZeros = UsePadding ? std::max<int32_t>(PaddingSize, 0) : 0;
        for (int64_t z = 0; z <= maxZeros; ++z) {
            int count = 0;
            const auto size = TOGGStream::CalculatePagesSize2(comment + z, comment + z + rest, &count);
            if (!size || *size > oldSize)
                break;
            if (*size == oldSize && count == onDisk.CommentPageCount) {
                inPlace = true;
                zeros = z;
                break;
            }
        }
        if (!inPlace && UsePadding && PaddingSize > 0) {
            // A rebuild leaves room so that later small edits can stay in place.
            int64_t padding = PaddingSize;
            if (TOGGStream::CalculatePaddedPagesSize(comment + padding, rest, padding))
                zeros = std::max<int64_t>(padding, 0);
        }
        const QByteArray packets = BuildCommentPacket(zeros, HeaderRest);
        layout.FirstPage.Sequence = firstSequence;
        written = layout.WriteTwoPackets(packets.size() - HeaderRest.size(), packets, pages);
    }
    if (!written)
        return kOtherError;
    PagesWritten = *written;
    inPlace = inPlace && pages.data().size() == oldSize && PagesWritten == onDisk.CommentPageCount &&
              onDisk.OtherStreamPages.empty();
    return WriteNewPages(fileName, pages.data(), inPlace, onDisk, PagesWritten - onDisk.CommentPageCount);
}

// Pictures a read without pictures left in the file come from the file they were read from,
// each from the comment of its place there. When that comment is no longer the same picture
// (the file changed since), the save stops rather than lose it.
bool TOpusTag::TakeSkippedPictures(const QString &fileName, const TOpusTag &onDisk) {
    const bool any = std::any_of(Frames.begin(), Frames.end(),
                                 [](const TOpusTagFrame &frame) { return frame.SkippedBytes > 0; });
    if (!any)
        return true;
    TOpusTag readFrom;
    const TOpusTag *source = &onDisk;
    if (FileName != fileName) {
        if (readFrom.LoadFromFile(FileName) != kOk)
            return false;
        source = &readFrom;
    }
    for (TOpusTagFrame &frame : Frames) {
        if (frame.SkippedBytes == 0)
            continue;
        const auto index = size_t(frame.Index);
        if (index >= source->Frames.size() || source->Frames[index].Name != frame.Name ||
            source->Frames[index].Stream.size() != frame.SkippedBytes)
            return false;
        frame.Stream = source->Frames[index].Stream;
        frame.SkippedBytes = 0;
    }
    return true;
}

// Opus keeps no zero bytes after the fields, so spare room is a PADDING field of "#"
// characters. It is grown or trimmed until the new pages take the old bytes; then the save
// rewrites only the header pages.
bool TOpusTag::AdjustPadding(int64_t oldSize, int64_t oldPageCount) {
    const QString name = QStringLiteral("PADDING");
    auto pagesSize = [&](int *count = nullptr) {
        return TOGGStream::CalculatePagesSize(CommentPacketSize(), count).value_or(-1);
    };
    auto fits = [&] {
        int count = 0;
        return pagesSize(&count) == oldSize && count == oldPageCount;
    };
    if (!UsePadding || PaddingSize <= 0) {
        DeleteFrameByName(name);
        return fits();
    }
    const int64_t limit = std::max<int64_t>(PaddingSize, 13);
    int index = FrameExists(name);
    if (index >= 0) {
        TOpusTagFrame saved = Frames[size_t(index)];
        DeleteFrame(index);
        if (fits())
            return true;
        Frames.insert(Frames.begin() + index, saved);
    }
    if (fits())
        return true;
    index = FrameExists(name);
    const int64_t frameLength = index >= 0 ? Frames[size_t(index)].Size() : 0;
    int64_t size = pagesSize();
    bool inPlace = false;
    if (size >= 0 && oldSize - size <= limit) {
        if (size < oldSize && oldSize > 12 && frameLength < limit) {
            QString text = GetText(name);
            while (size >= 0 && size < oldSize) {
                if (text.size() + 1 + 12 > limit) {
                    DeleteFrameByName(name);
                    size = -1;
                    break;
                }
                text += u'#';
                ReplaceText(name, text);
                size = pagesSize();
            }
        } else if (size > oldSize && frameLength > 0) {
            QString text = GetText(name);
            while (size > oldSize && !text.isEmpty()) {
                text.chop(1);
                ReplaceText(name, text);
                size = pagesSize();
            }
            if (text.isEmpty())
                DeleteFrameByName(name);
        }
        inPlace = fits();
    }
    if (!inPlace)
        ReplaceText(name, QString(qsizetype(limit - 11), u'#'));
    return inPlace;
}

int TOpusTag::WriteNewPages(const QString &fileName, const QByteArray &pages, bool inPlace,
                            const TOpusTag &onDisk, int64_t pageShift) {
    const QByteArray native = QFile::encodeName(fileName);
    if (::access(native.constData(), F_OK) != 0)
        return kFileError;
    if (inPlace) {
        // Same bytes and same page count: nothing after the header pages moves or changes.
        RemoveStaleTemporariesOf(fileName); // a rebuild does so itself
        QFile file(fileName);
        if (!file.open(QIODevice::ReadWrite) || file.size() != onDisk.FileSize ||
            !file.seek(onDisk.CommentPagesStart) || file.write(pages) != pages.size() || !file.flush())
            return kOtherError;
        return kOk;
    }
    // The file must open for writing and its folder must take the new file. (Opened without
    // creating it: a file that went meanwhile is not made anew, empty.)
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return kNotWritable;
    ::close(fd);
    if (::access(FolderOf(native).constData(), W_OK) != 0)
        return kNotWritable;
    const bool replaced = ReplaceFileSafely(fileName, [&](QIODevice &out) {
        // The bytes the save read, when the file fitted in that read and still has their
        // size; else the file again.
        QByteArray held = onDisk.FileBytes;
        QBuffer kept(&held);
        std::optional<QFile> file;
        QIODevice *source = &kept;
        if (held.isEmpty())
            source = &file.emplace(fileName);
        else if (SizeOf(native) != onDisk.FileSize)
            return false; // the file changed since it was read
        if (!source->open(QIODevice::ReadOnly | QIODevice::Unbuffered) || source->size() != onDisk.FileSize)
            return false;
        const QByteArray front = source->read(onDisk.CommentPagesStart); // an ID3v2 tag and the first page
        if (front.size() != onDisk.CommentPagesStart || out.write(front) != front.size())
            return false;
        for (const auto &[start, length] : onDisk.OtherStreamPages) {
            if (!source->seek(start))
                return false;
            const QByteArray page = source->read(length);
            if (page.size() != length || out.write(page) != page.size())
                return false;
        }
        // Only the pages of this stream are renumbered: those of the first page's serial.
        TOGGStream stream(nullptr);
        stream.FirstPage.Serial = onDisk.Serial;
        return out.write(pages) == pages.size() && source->seek(onDisk.CommentPagesEnd) &&
               stream.ShiftSequence(pageShift, *source, out);
    });
    return replaced ? kOk : kOtherError;
}

bool TOpusTag::SetCoverArt(int index, const QByteArray *image, TOpusVorbisCoverArtInfo &info) {
    if (index < 0 || index >= Count() || Frames[index].Name != kPictureField)
        return false;
    TOpusTagFrame &frame = Frames[index];
    frame.Format = TOpusTagFrame::kCoverArt;
    frame.SkippedBytes = 0;
    info.MIMEType = info.MIMEType.toLower();
    FlacPictureBlock block;
    block.PictureType = info.PictureType;
    block.MIMEType = info.MIMEType.toUtf8();
    block.Description = info.Description.toUtf8();
    block.Width = info.Width;
    block.Height = info.Height;
    block.ColorDepth = info.ColorDepth;
    block.Colors = info.Colors;
    const QByteArray bytes = image ? *image : QByteArray();
    info.DataSize = uint32_t(bytes.size());
    frame.Stream = EncodeBase64(BuildFlacPicture(block, bytes));
    return true;
}

int TOpusTag::AddCoverArt(const QByteArray *image, TOpusVorbisCoverArtInfo &info) {
    AddFrame(kPictureField);
    const int index = Count() - 1;
    if (SetCoverArt(index, image, info))
        return index;
    DeleteFrame(index);
    return -1;
}

bool TOpusTag::GetCoverArt(int index, QIODevice &stream, TOpusVorbisCoverArtInfo &info) const {
    info = TOpusVorbisCoverArtInfo{};
    if (index < 0 || index >= Count() || Frames[index].Name != kPictureField)
        return false;
    const QByteArray block = DecodeBase64(Frames[index].Stream);
    FlacPictureBlock picture;
    if (!ParseFlacPicture(block, picture))
        return false; // a length that runs past the decoded bytes
    info.PictureType = picture.PictureType;
    info.MIMEType = Utf8OrLatin1(picture.MIMEType);
    info.Description = Utf8OrLatin1(picture.Description);
    info.Width = picture.Width;
    info.Height = picture.Height;
    info.ColorDepth = picture.ColorDepth;
    info.Colors = picture.Colors;
    info.DataSize = picture.DataSize;
    if (stream.write(block.constData() + picture.DataOffset, picture.DataSize) != qint64(picture.DataSize))
        return false;
    return stream.seek(0);
}
