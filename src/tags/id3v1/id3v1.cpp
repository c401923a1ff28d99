/*
 * Turns the last 128 bytes of a file into fields and writes fields back over a block that is
 * already there. Reading and saving both find the block through ReadBlock; FromBlock and ToBlock
 * then convert it by fixed offsets, which must agree between the two.
 */
#include "tags/id3v1/id3v1.h"

#include "tags/common/safereplace.h"
#include "tags/common/textencoding.h"

#include <QFile>
#include <QIODevice>

namespace {

// A field ends at its first zero byte; writers pad with zeros or spaces.
QString FieldText(const QByteArray &block, int at, int width) {
    QByteArray bytes = block.mid(at, width);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return tagtext::TrimControl(tagtext::DecodeLatin1(bytes));
}

// Cutting and zero padding give exactly `width` bytes, so the replacement keeps the block's size
// and the later offsets hold: at width 4, "99" gets two zeros and "12345" becomes "1234".
void PutField(QByteArray &block, int at, int width, const QString &text) {
    QByteArray bytes = text.toLatin1(); // characters outside ISO-8859-1 become "?"
    bytes.truncate(width);
    bytes.append(QByteArray(width - bytes.size(), '\0'));
    block.replace(at, width, bytes);
}

// `readable` tells a file that cannot be opened from one that has no block; a file under 128 bytes
// is readable but gives false.
bool ReadBlock(const QString &fileName, QByteArray &block, bool &readable) {
    QFile file(fileName);
    readable = file.open(QIODevice::ReadOnly);
    if (!readable || file.size() < TID3v1::kBlockSize || !file.seek(file.size() - TID3v1::kBlockSize))
        return false;
    block = file.read(TID3v1::kBlockSize);
    return block.size() == TID3v1::kBlockSize && block.startsWith("TAG");
}

} // namespace

TID3v1 TID3v1::FromBlock(const QByteArray &block) {
    TID3v1 tag;
    if (block.size() != kBlockSize || !block.startsWith("TAG"))
        return tag;
    tag.Exists = true;
    tag.Title = FieldText(block, 3, 30);
    tag.Artist = FieldText(block, 33, 30);
    tag.Album = FieldText(block, 63, 30);
    tag.Year = FieldText(block, 93, 4);
    // Version 1.1: a zero byte before the comment's last byte makes that byte the track.
    const bool withTrack = block[125] == '\0' && block[126] != '\0';
    // With bytes 125 and 126 holding 0 and 7, the comment is bytes 97 to 124 and the track 7.
    tag.Comment = FieldText(block, 97, withTrack ? 28 : 30);
    tag.Track = withTrack ? static_cast<uint8_t>(block[126]) : 0;
    // Without the cast, a signed char would turn 255 into -1.
    tag.Genre = static_cast<uint8_t>(block[127]);
    return tag;
}

QByteArray TID3v1::ToBlock() const {
    QByteArray block(kBlockSize, '\0');
    block.replace(0, 3, "TAG");
    PutField(block, 3, 30, Title);
    PutField(block, 33, 30, Artist);
    PutField(block, 63, 30, Album);
    PutField(block, 93, 4, Year);
    // A track of 300 does not fit one byte, so it is left out and the comment gets all 30 bytes.
    PutField(block, 97, Track > 0 && Track <= 255 ? 28 : 30, Comment);
    if (Track > 0 && Track <= 255) {
        block[125] = '\0';
        block[126] = static_cast<char>(Track);
    }
    block[127] = static_cast<char>(Genre >= 0 && Genre <= 255 ? Genre : 255);
    return block;
}

bool TID3v1::ReadFromFile(const QString &fileName) {
    *this = TID3v1();
    QByteArray block;
    bool readable = false;
    if (ReadBlock(fileName, block, readable))
        *this = FromBlock(block);
    return readable;
}

bool TID3v1::SaveToFile(const QString &fileName) const {
    QByteArray old;
    bool readable = false;
    if (!ReadBlock(fileName, old, readable))
        return false;
    const QByteArray block = ToBlock();
    // An identical block needs no rewrite of the file.
    if (block == old)
        return true;
    return tagbytes::ReplaceFileSafely(fileName, [&](QIODevice &out) {
        QFile in(fileName);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        // Everything before the old block is copied in pieces of at most 1 MiB, then the new block
        // takes its place.
        qint64 left = in.size() - kBlockSize;
        while (left > 0) {
            const QByteArray chunk = in.read(std::min<qint64>(left, 1 << 20));
            // An empty read would leave `left` unchanged and the loop endless, so it ends the save
            // as a failure.
            if (chunk.isEmpty() || out.write(chunk) != chunk.size())
                return false;
            left -= chunk.size();
        }
        return out.write(block) == kBlockSize;
    });
}
