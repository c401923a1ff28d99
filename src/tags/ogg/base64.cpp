/*
 * Converts bytes to Base64 text and back, three bytes to four characters, with the decode table
 * built from the encoding alphabet at compile time so the two directions cannot disagree.
 */
#include "tags/ogg/base64.h"

#include <array>

namespace {

constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    // Zero cannot mark a foreign byte, since it is the value of 'A'.
    for (auto &entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(Base64Alphabet[i])] = int8_t(i);
    return table;
}
constexpr std::array<int8_t, 256> Base64DecodeTable = MakeDecodeTable();

} // namespace

QByteArray EncodeBase64(const QByteArray &source) {
    QByteArray out;
    out.reserve((source.size() + 2) / 3 * 4);
    const auto *p = reinterpret_cast<const uint8_t *>(source.constData());
    const qsizetype size = source.size();
    for (qsizetype i = 0; i < size; i += 3) {
        const qsizetype left = size - i;
        // Missing bytes count as zero bits: a lone 0x4D gives 0x4D0000, whose first two sextets,
        // 19 and 16, write "TQ==".
        const uint32_t group = uint32_t(p[i]) << 16 | (left > 1 ? uint32_t(p[i + 1]) << 8 : 0) |
                               (left > 2 ? uint32_t(p[i + 2]) : 0);
        out += Base64Alphabet[(group >> 18) & 63];
        out += Base64Alphabet[(group >> 12) & 63];
        out += left > 1 ? Base64Alphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? Base64Alphabet[group & 63] : '=';
    }
    return out;
}

QByteArray DecodeBase64(const QByteArray &source) {
    QByteArray out;
    out.reserve(source.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int count = 0;
    auto flush = [&] { // a partial group: 2 characters carry 1 byte, 3 carry 2
        // The shift drops the unused low bits: "TQ" makes 1232, and 1232 >> 4 is 0x4D again. A
        // single leftover character holds only 6 bits and gives nothing.
        if (count == 2)
            out += char(group >> 4);
        if (count == 3) {
            out += char(group >> 10);
            out += char(group >> 2);
        }
        group = 0;
        count = 0;
    };
    for (char c : source) {
        // Decoding continues after padding, so joined padded texts decode in turn; a second "="
        // finds count 0 and adds nothing.
        if (c == '=') {
            flush();
            continue;
        }
        const int8_t value = Base64DecodeTable[static_cast<uint8_t>(c)];
        if (value < 0)
            continue;
        group = group << 6 | uint32_t(value);
        if (++count == 4) {
            out += char(group >> 16);
            out += char(group >> 8);
            out += char(group);
            group = 0;
            count = 0;
        }
    }
    flush();
    return out;
}
