/*
 * Turns runs of raw bytes into integers and back, and steps through a buffer with bounds checks.
 * The free decoders take a bare pointer and check nothing, so the caller must ensure that enough
 * bytes are there. ByteReader does that for its callers: each of its reads compares the wanted
 * size with Remaining() first, then decodes at Pos and moves Pos on. A failed read changes neither
 * Pos nor the output, so the caller can try something else at the same place.
 */
#include "tags/common/bytes.h"

namespace tagbytes {
namespace {
// The cast matters where char is signed: a byte of 0xFF would otherwise widen to 0xFFFFFFFF and
// set all the higher bits of the combined value.
uint32_t B(const char *p, int i) { return static_cast<uint8_t>(p[i]); }
} // namespace

uint32_t UInt16BE(const char *p) { return B(p, 0) << 8 | B(p, 1); }
uint32_t UInt24BE(const char *p) { return B(p, 0) << 16 | B(p, 1) << 8 | B(p, 2); }
uint32_t UInt32BE(const char *p) { return B(p, 0) << 24 | B(p, 1) << 16 | B(p, 2) << 8 | B(p, 3); }
uint64_t UInt64BE(const char *p) { return uint64_t(UInt32BE(p)) << 32 | UInt32BE(p + 4); }
uint32_t UInt16LE(const char *p) { return B(p, 1) << 8 | B(p, 0); }
uint32_t UInt32LE(const char *p) { return B(p, 3) << 24 | B(p, 2) << 16 | B(p, 1) << 8 | B(p, 0); }
uint64_t UInt64LE(const char *p) { return uint64_t(UInt32LE(p + 4)) << 32 | UInt32LE(p); }

// Each made in one allocation: a byte appended at a time would reallocate for every byte.
QByteArray FromUInt16BE(uint32_t v)
{
    const char bytes[] = {char(v >> 8), char(v)};
    return QByteArray(bytes, sizeof bytes);
}
// Only the low 24 bits are stored; a larger value loses its top byte without notice.
QByteArray FromUInt24BE(uint32_t v)
{
    const char bytes[] = {char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, sizeof bytes);
}
QByteArray FromUInt32BE(uint32_t v)
{
    const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, sizeof bytes);
}
QByteArray FromUInt32LE(uint32_t v)
{
    const char bytes[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(bytes, sizeof bytes);
}
QByteArray FromUInt64LE(uint64_t v)
{
    const char bytes[] = {char(v),       char(v >> 8),  char(v >> 16), char(v >> 24),
                          char(v >> 32), char(v >> 40), char(v >> 48), char(v >> 56)};
    return QByteArray(bytes, sizeof bytes);
}

// The top bit of each byte is masked off, not checked. Bytes 00 00 02 01 give 2 * 128 + 1 = 257.
uint32_t SyncSafeToInt(const char *p)
{
    return (B(p, 0) & 0x7F) << 21 | (B(p, 1) & 0x7F) << 14 | (B(p, 2) & 0x7F) << 7 | (B(p, 3) & 0x7F);
}

// Holds values up to 0x0FFFFFFF; higher bits are dropped. 257 becomes 00 00 02 01.
QByteArray IntToSyncSafe(uint32_t v)
{
    const char bytes[] = {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
    return QByteArray(bytes, sizeof bytes);
}

bool ByteReader::Skip(qsizetype count)
{
    // Comparing with what is left, not with Pos + count, cannot overflow on a huge count taken
    // from a file.
    if (count < 0 || count > Remaining())
        return false;
    Pos += count;
    return true;
}

bool ByteReader::Bytes(qsizetype count, QByteArray &out)
{
    if (count < 0 || count > Remaining())
        return false;
    out = Data.mid(Pos, count);
    Pos += count;
    return true;
}

bool ByteReader::U8(uint32_t &out)
{
    if (Remaining() < 1)
        return false;
    out = static_cast<uint8_t>(Data[Pos++]);
    return true;
}

// The size must equal the number of bytes the decoder reads, since the check here is its only
// protection.
#define VYK_READ_FIXED(name, type, size, decode)                                                             \
    bool ByteReader::name(type &out)                                                                         \
    {                                                                                                        \
        if (Remaining() < size)                                                                              \
            return false;                                                                                    \
        out = decode(Data.constData() + Pos);                                                                \
        Pos += size;                                                                                         \
        return true;                                                                                         \
    }
VYK_READ_FIXED(U16BE, uint32_t, 2, UInt16BE)
VYK_READ_FIXED(U24BE, uint32_t, 3, UInt24BE)
VYK_READ_FIXED(U32BE, uint32_t, 4, UInt32BE)
VYK_READ_FIXED(U32LE, uint32_t, 4, UInt32LE)
VYK_READ_FIXED(U64LE, uint64_t, 8, UInt64LE)
#undef VYK_READ_FIXED

} // namespace tagbytes
