/*
 * Checks bytes for strict UTF-8 and uses that verdict to pick one decoder for a whole value.
 */
#include "tags/common/utf8text.h"

namespace tagbytes {

bool IsValidUtf8(QByteArrayView bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        uint32_t code = 0, minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            follow = 1, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            follow = 2, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            follow = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so the loop below stays inside the data.
        if (size - i - 1 < follow)
            return false;
        for (int k = 1; k <= follow; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (p[i + k] & 0x3F);
        }
        // The minimum catches overlong forms: C0 AF decodes to 0x2F, below the 0x80 a two-byte
        // sequence must reach.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += follow + 1;
    }
    return true;
}

QString Utf8OrLatin1(QByteArrayView bytes) {
    // A lone E9 announces two more bytes that are not there, so it is read as Latin-1 "é".
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

} // namespace tagbytes
