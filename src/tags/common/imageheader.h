// imageheader.h — what an embedded picture is, read from its own first bytes rather than
// from a file name, which may lie (a .jpg that is really a PNG) or be missing.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tagbytes {

struct ImageHeader {
    QString MIMEType; // empty when the format is not recognised
    uint32_t Width = 0, Height = 0, ColorDepth = 0;
};

// Knows PNG, JPEG, GIF, WebP and BMP; sizes stay 0 where the header does not tell them.
ImageHeader ReadImageHeader(const QByteArray &bytes);

} // namespace tagbytes
