// id3v2_fixtures.h — hand-built ID3v2 tags for the tests: frames of each version, tags
// around them, and dummy audio behind them (the class never decodes audio).
#pragma once
#include "tags/common/bytes.h"

#include <QByteArray>
#include <cstdint>

namespace fixture {

inline QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

inline QByteArray Frame22(const char *id, const QByteArray &payload) {
    return QByteArray(id, 3) + tagbytes::FromUInt24BE(uint32_t(payload.size())) + payload;
}
inline QByteArray Frame23(const char *id, const QByteArray &payload, uint16_t flags = 0) {
    return QByteArray(id, 4) + tagbytes::FromUInt32BE(uint32_t(payload.size())) +
           tagbytes::FromUInt16BE(flags) + payload;
}
inline QByteArray Frame24(const char *id, const QByteArray &payload, uint16_t flags = 0) {
    return QByteArray(id, 4) + tagbytes::IntToSyncSafe(uint32_t(payload.size())) +
           tagbytes::FromUInt16BE(flags) + payload;
}
// A Latin-1 text frame body.
inline QByteArray Text(const QByteArray &text) {
    return '\0' + text;
}
inline QByteArray Utf8(const QByteArray &text) {
    return '\x03' + text;
}

inline QByteArray Tag(int version, const QByteArray &body, int flags = 0) {
    return "ID3" + Bytes({version, 0, flags}) + tagbytes::IntToSyncSafe(uint32_t(body.size())) + body;
}

// 400 bytes that look like the start of MPEG audio and differ everywhere.
inline QByteArray Audio() {
    QByteArray audio = Bytes({0xFF, 0xFB, 0x90, 0x64});
    for (int i = 0; audio.size() < 400; ++i)
        audio.append(char((i * 37 + 11) & 0xFF));
    return audio;
}

} // namespace fixture
