/*
 * Converts between a packed block of length-prefixed records and a list of names and values.
 * Reading walks the data once and stops at the first part that does not fit, with a result that
 * tells how far it came. Building writes the vendor, the count and the fields in the order the
 * reader expects. VorbisRawTexts carries state from reading to writing: Read remembers the bytes
 * of values that were not UTF-8 and Encode looks them up, so both must be called on the same
 * object.
 */
#include "tags/common/vorbiscomment.h"

#include "tags/common/bytes.h"
#include "tags/common/utf8text.h"

#include <algorithm>

namespace tagbytes {

VorbisCommentRead ReadVorbisComment(const QByteArray &data, qsizetype start, bool withFields,
                                    VorbisComment &comment) {
    comment = VorbisComment{};
    ByteReader reader(data, start);
    uint32_t vendorLength = 0;
    if (!reader.U32LE(vendorLength) || !reader.Bytes(qsizetype(vendorLength), comment.Vendor))
        return VorbisCommentRead::NoVendor;
    if (!reader.U32LE(comment.Count))
        return VorbisCommentRead::NoCount;
    if (withFields) // room for a common tag's fields; the stored count is not trusted further
        comment.Fields.reserve(std::min<uint32_t>(comment.Count, 32));
    // Without fields the loop never runs: End then lies right after the count, and the result is
    // Complete even if the fields are cut off.
    for (uint32_t i = 0; withFields && i < comment.Count; ++i) {
        uint32_t length = 0;
        // Where the field's text starts, past its 4 length bytes; taken now because the reads
        // below move Pos.
        const qsizetype at = reader.Pos + 4;
        if (!reader.U32LE(length) || !reader.Skip(qsizetype(length))) {
            comment.End = reader.Pos;
            return VorbisCommentRead::FieldsCut;
        }
        // The value is copied once, straight out of the packet: a picture field is large.
        const QByteArrayView field(data.constData() + at, qsizetype(length));
        // The first "=" splits the field, so a value may itself contain more of them.
        const qsizetype equals = field.indexOf('=');
        if (equals < 0)
            continue;
        // A name already in capitals (nearly every one) shares the packet's bytes.
        const QByteArrayView name = field.first(equals);
        const bool upper = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        // For "TITLE=Sample" equals is 5 and the size 12, so the value is the 6 bytes from at + 6.
        comment.Fields.push_back({upper ? QByteArray::fromRawData(name.data(), name.size()) : name.toByteArray().toUpper(),
                                  data.mid(at + equals + 1, field.size() - equals - 1)});
    }
    comment.End = reader.Pos;
    return VorbisCommentRead::Complete;
}

qsizetype VorbisCommentSize(const QByteArray &vendor, const std::vector<VorbisCommentField> &fields) {
    qsizetype size = 4 + vendor.size() + 4;
    for (const VorbisCommentField &field : fields)
        size += 4 + field.Name.size() + 1 + field.Value.size();
    return size;
}

void AppendVorbisComment(QByteArray &block, const QByteArray &vendor, const std::vector<VorbisCommentField> &fields) {
    auto appendLength = [&block](qsizetype length) {
        const auto value = uint32_t(length);
        // Lowest byte first: a length of 300 is stored as 2C 01 00 00.
        const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
        block.append(bytes, 4);
    };
    block.reserve(block.size() + VorbisCommentSize(vendor, fields));
    appendLength(vendor.size());
    block.append(vendor);
    appendLength(qsizetype(fields.size()));
    for (const VorbisCommentField &field : fields) {
        // Counts the name, the "=" and the value but not these 4 bytes themselves: "TITLE=Hi"
        // stores 8.
        appendLength(field.Name.size() + 1 + field.Value.size());
        block.append(field.Name);
        block.append('=');
        block.append(field.Value);
    }
}

QByteArray BuildVorbisComment(const QByteArray &vendor, const std::vector<VorbisCommentField> &fields) {
    QByteArray block;
    AppendVorbisComment(block, vendor, fields);
    return block;
}

bool IsValidVorbisFieldName(const QByteArray &name) {
    for (char c : name)
        if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) > 0x7D || c == '=')
            return false;
    // An empty name passes the loop unchecked, so it is refused here.
    return !name.isEmpty();
}

bool IsValidVorbisFieldName(QStringView name) {
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() > 0x7D || c == u'=')
            return false;
    return !name.isEmpty();
}

QString VorbisRawTexts::Read(const QByteArray &bytes) {
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    const QString text = QString::fromLatin1(bytes); // as Utf8OrLatin1 reads it
    // Latin-1 maps each byte to its own character, so two different byte values never share a key.
    Raw.insert(text, bytes);
    return text;
}

QByteArray VorbisRawTexts::Encode(const QString &text) const {
    auto raw = Raw.constFind(text);
    // The whole text is the key: an E9 read as "é" goes back as E9, while a text not in the map is
    // encoded as UTF-8.
    return raw != Raw.constEnd() ? *raw : text.toUtf8();
}

} // namespace tagbytes
