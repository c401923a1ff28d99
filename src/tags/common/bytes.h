// bytes.h — byte-level helpers shared by the tag formats: integers in both byte orders,
// sync-safe integers, and a reader that never reads past what is there.
#pragma once
#include <QByteArray>
#include <cstdint>

namespace tagbytes {

uint32_t UInt16BE(const char *p);
uint32_t UInt24BE(const char *p);
uint32_t UInt32BE(const char *p);
uint64_t UInt64BE(const char *p);
uint32_t UInt16LE(const char *p);
uint32_t UInt32LE(const char *p);
uint64_t UInt64LE(const char *p);

QByteArray FromUInt16BE(uint32_t value);
QByteArray FromUInt24BE(uint32_t value);
QByteArray FromUInt32BE(uint32_t value);
QByteArray FromUInt32LE(uint32_t value);
QByteArray FromUInt64LE(uint64_t value);

// 28-bit integers stored 7 bits a byte, as in ID3v2 sizes.
uint32_t SyncSafeToInt(const char *p);
QByteArray IntToSyncSafe(uint32_t value);

// Reads forward through a buffer; every read checks what is left and fails (returns
// false and leaves the position) instead of running past the end.
class ByteReader {
public:
    explicit ByteReader(const QByteArray &data, qsizetype start = 0) : Pos(start), Data(data) {}
    qsizetype Pos;
    qsizetype Remaining() const { return Data.size() - Pos; }
    bool AtEnd() const { return Pos >= Data.size(); }
    bool Skip(qsizetype count);
    bool Bytes(qsizetype count, QByteArray &out);
    bool U8(uint32_t &out);
    bool U16BE(uint32_t &out);
    bool U24BE(uint32_t &out);
    bool U32BE(uint32_t &out);
    bool U32LE(uint32_t &out);
    bool U64LE(uint64_t &out);

private:
    const QByteArray &Data;
};

} // namespace tagbytes
