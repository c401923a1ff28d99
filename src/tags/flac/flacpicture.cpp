/*
 * Converts a PICTURE block to its fields and back. Both functions follow one layout of big-endian
 * 32-bit numbers, each text preceded by its length, so a change of order in one must be made in
 * the other.
 */
#include "tags/flac/flacpicture.h"

#include "tags/common/bytes.h"

using namespace tagbytes;

bool ParseFlacPicture(const QByteArray &block, FlacPictureBlock &out) {
    out = FlacPictureBlock{};
    ByteReader reader(block);
    uint32_t mimeLength = 0, descriptionLength = 0;
    FlacPictureBlock info;
    if (!reader.U32BE(info.PictureType) || !reader.U32BE(mimeLength) ||
        !reader.Bytes(qsizetype(mimeLength), info.MIMEType) || !reader.U32BE(descriptionLength) ||
        !reader.Bytes(qsizetype(descriptionLength), info.Description) || !reader.U32BE(info.Width) ||
        !reader.U32BE(info.Height) || !reader.U32BE(info.ColorDepth) || !reader.U32BE(info.Colors) ||
        !reader.U32BE(info.DataSize) || qsizetype(info.DataSize) > reader.Remaining())
        return false;
    // The reader now stands just past the data length. With the MIME type "image/png" and no
    // description that is 32 + 9 = 41.
    info.DataOffset = reader.Pos;
    out = info;
    return true;
}

QByteArray BuildFlacPicture(const FlacPictureBlock &info, const QByteArray &image) {
    QByteArray block;
    // Eight 4-byte numbers make the 32, the three lengths included.
    block.reserve(32 + info.MIMEType.size() + info.Description.size() + image.size());
    block += FromUInt32BE(info.PictureType);
    block += FromUInt32BE(uint32_t(info.MIMEType.size())) + info.MIMEType;
    block += FromUInt32BE(uint32_t(info.Description.size())) + info.Description;
    block += FromUInt32BE(info.Width) + FromUInt32BE(info.Height);
    block += FromUInt32BE(info.ColorDepth) + FromUInt32BE(info.Colors);
    block += FromUInt32BE(uint32_t(image.size())) + image;
    return block;
}
