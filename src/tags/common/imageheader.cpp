/*
 * Finds an image's type, size and colour depth from its first bytes without decoding any pixels.
 * The leading signature picks the format, and one branch or helper per format reads fixed offsets
 * or, for JPEG, walks the segments. When the signature matches but the data is too short, PNG,
 * JPEG, WebP and GIF still report their MIME type and leave the other values at their defaults.
 */
#include "tags/common/imageheader.h"

#include "tags/common/bytes.h"

namespace tagbytes {
namespace {

uint32_t U8At(const QByteArray &b, qsizetype i) {
    return static_cast<uint8_t>(b[i]);
}

void ReadPng(const QByteArray &b, ImageHeader &out) {
    out.MIMEType = "image/png";
    // 26 bytes reach through the colour type at offset 25. An 8-bit image of colour type 6 gives 8
    // * 4 = 32 bits.
    if (b.size() < 26 || b.mid(12, 4) != "IHDR")
        return;
    out.Width = UInt32BE(b.constData() + 16);
    out.Height = UInt32BE(b.constData() + 20);
    const uint32_t bitDepth = U8At(b, 24);
    switch (U8At(b, 25)) { // colour type gives the samples per pixel
    case 0:
        out.ColorDepth = bitDepth;
        break;
    case 2:
        out.ColorDepth = bitDepth * 3;
        break;
    case 3:
        out.ColorDepth = 24;
        break; // palette entries are RGB
    case 4:
        out.ColorDepth = bitDepth * 2;
        break;
    case 6:
        out.ColorDepth = bitDepth * 4;
        break;
    default:
        break;
    }
}

void ReadJpeg(const QByteArray &b, ImageHeader &out) {
    out.MIMEType = "image/jpeg";
    qsizetype pos = 2;
    while (pos + 4 <= b.size()) {
        if (U8At(b, pos) != 0xFF) {
            ++pos;
            continue;
        }
        const uint32_t marker = U8At(b, pos + 1);
        // Extra 0xFF bytes may pad a marker; moving one byte pairs the last of them with the
        // marker code.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        // These markers stand alone, with no length field to read.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        const uint32_t length = UInt16BE(b.constData() + pos + 2);
        // C4, C8 and CC lie within the range but are not frame headers.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (pos + 10 <= b.size()) {
                out.Height = UInt16BE(b.constData() + pos + 5);
                out.Width = UInt16BE(b.constData() + pos + 7);
                out.ColorDepth = U8At(b, pos + 4) * U8At(b, pos + 9);
            }
            return;
        }
        if (marker == 0xDA || length < 2)
            return; // image data starts; no frame header before it
        // The length counts its own two bytes but not the marker: a length of 16 moves on 18
        // bytes.
        pos += 2 + length;
    }
}

void ReadWebp(const QByteArray &b, ImageHeader &out) {
    out.MIMEType = "image/webp";
    if (b.size() < 30)
        return;
    const QByteArray chunk = b.mid(12, 4);
    const char *p = b.constData();
    if (chunk == "VP8X") {
        // Sizes are stored minus one in 24 bits, so the fourth byte read is masked off. The read
        // at 27 ends at byte 30, which the size check above covers.
        out.Width = (UInt32LE(p + 24) & 0xFFFFFF) + 1;
        out.Height = (UInt32LE(p + 27) & 0xFFFFFF) + 1;
        out.ColorDepth = 32;
    } else if (chunk == "VP8 ") {
        // The low 14 bits are the size; the upper two hold a scaling hint.
        out.Width = UInt16LE(p + 26) & 0x3FFF;
        out.Height = UInt16LE(p + 28) & 0x3FFF;
        out.ColorDepth = 24;
    } else if (chunk == "VP8L" && U8At(b, 20) == 0x2F) {
        // Two 14-bit fields packed from the lowest bit, each minus one: 639 and 479 mean 640 x
        // 480.
        const uint32_t bits = UInt32LE(p + 21);
        out.Width = (bits & 0x3FFF) + 1;
        out.Height = ((bits >> 14) & 0x3FFF) + 1;
        out.ColorDepth = 32;
    }
}

} // namespace

ImageHeader ReadImageHeader(const QByteArray &b) {
    ImageHeader out;
    if (b.startsWith("\x89PNG\r\n\x1A\n")) {
        ReadPng(b, out);
    } else if (b.startsWith("\xFF\xD8\xFF")) {
        ReadJpeg(b, out);
    } else if (b.startsWith("GIF87a") || b.startsWith("GIF89a")) {
        out.MIMEType = "image/gif";
        if (b.size() >= 11) {
            out.Width = UInt16LE(b.constData() + 6);
            out.Height = UInt16LE(b.constData() + 8);
            out.ColorDepth = 24; // entries of the colour table are RGB
        }
    } else if (b.startsWith("RIFF") && b.mid(8, 4) == "WEBP") {
        ReadWebp(b, out);
    } else if (b.startsWith("BM") && b.size() >= 30) {
        out.MIMEType = "image/bmp";
        out.Width = UInt32LE(b.constData() + 18);
        const int32_t height = static_cast<int32_t>(UInt32LE(b.constData() + 22));
        // A negative height marks rows stored top-down. Widening before negating keeps the lowest
        // 32-bit value from overflowing.
        out.Height = height < 0 ? uint32_t(-int64_t(height)) : uint32_t(height);
        out.ColorDepth = UInt16LE(b.constData() + 28);
    }
    return out;
}

} // namespace tagbytes
