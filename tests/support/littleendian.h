// littleendian.h — numbers read from the bytes of a file the test made (a WAV header's
// fields, a tag's sizes), least significant byte first.
#pragma once
#include <QByteArray>
#include <cstdint>

inline uint32_t Le32(const QByteArray &bytes, int at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

inline uint16_t Le16(const QByteArray &bytes, int at) {
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}
