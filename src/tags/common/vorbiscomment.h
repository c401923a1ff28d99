// vorbiscomment.h — the Vorbis comment block that FLAC and Ogg share: a vendor, a field count
// and NAME=value fields, read as the bytes stored and built again from bytes.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace tagbytes {

struct VorbisCommentField {
    // Read: in upper case (ASCII), as every reader compares names; it may share the bytes
    // of the data read, so it is valid only as long as they are.
    QByteArray Name;
    QByteArray Value; // exactly as stored
};

struct VorbisComment {
    QByteArray Vendor;
    uint32_t Count = 0; // the count as stored; fields without "=" are counted but not kept
    std::vector<VorbisCommentField> Fields;
    qsizetype End = 0; // the byte after the last field read: Opus keeps what follows
};

enum class VorbisCommentRead { NoVendor, NoCount, FieldsCut, Complete };

// Reads the block at `start` of `data`. A field cut off ends the list: the fields before it
// are kept and the result is FieldsCut, so each format decides whether that is damage. The
// count bounds nothing: each field takes at least its 4 length bytes, so the data does.
VorbisCommentRead ReadVorbisComment(const QByteArray &data, qsizetype start, bool withFields,
                                    VorbisComment &comment);

// The vendor, the count and the fields, each field as its length and NAME=value.
QByteArray BuildVorbisComment(const QByteArray &vendor, const std::vector<VorbisCommentField> &fields);
// The same block appended to `block`, whose room for it is reserved at once.
void AppendVorbisComment(QByteArray &block, const QByteArray &vendor, const std::vector<VorbisCommentField> &fields);
// The length of that block, without building it.
qsizetype VorbisCommentSize(const QByteArray &vendor, const std::vector<VorbisCommentField> &fields);

// Vorbis comment names are ASCII 0x20 to 0x7D without "=".
bool IsValidVorbisFieldName(const QByteArray &name);
// The same for a name as text: its UTF-8 bytes are valid exactly when its characters are, and
// upper-casing its ASCII letters keeps them valid.
bool IsValidVorbisFieldName(QStringView name);

// Values that were not UTF-8 in the file, by the text they were read as: written back as the
// same bytes unless the caller changed them.
class VorbisRawTexts {
public:
    QString Read(const QByteArray &bytes);
    QByteArray Encode(const QString &text) const;
    void Clear() { Raw.clear(); }

private:
    QHash<QString, QByteArray> Raw;
};

} // namespace tagbytes
