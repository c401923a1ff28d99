// flacpicture.h — the PICTURE block layout, shared by FLAC files and by the
// METADATA_BLOCK_PICTURE comment of Ogg files.
#pragma once
#include <QByteArray>
#include <cstdint>

struct FlacPictureBlock {
    uint32_t PictureType = 0;
    QByteArray MIMEType, Description; // bytes as stored (the MIME type ASCII, the description UTF-8)
    uint32_t Width = 0, Height = 0, ColorDepth = 0, Colors = 0;
    qsizetype DataOffset = 0; // where the picture bytes start inside the block
    uint32_t DataSize = 0;
};

// Reads the block's numbers and checks every length against what is left of the block, so a
// damaged block is reported as no picture instead of being read past its end.
bool ParseFlacPicture(const QByteArray &block, FlacPictureBlock &out);

// Lays out a block for the given fields and picture bytes (DataOffset and DataSize are ignored).
QByteArray BuildFlacPicture(const FlacPictureBlock &info, const QByteArray &image);
