// oggpages.h — hand-built Ogg pages for tests that lay out a stream page by page.
#pragma once
#include "tags/ogg/oggstream.h"

#include <QByteArray>
#include <cstdint>

// One page with its checksum: `lacing` holds the segment sizes of `data`.
inline QByteArray HandBuiltPage(uint32_t serial, uint8_t type, uint32_t sequence, const QByteArray &lacing,
                                const QByteArray &data, int64_t granule = 0) {
    OggPageHeader header;
    header.HeaderType = type;
    header.Serial = serial;
    header.Sequence = sequence;
    header.Granule = granule;
    header.Lacing = lacing;
    QByteArray page = header.Encode() + data;
    SetPageCRC(page);
    return page;
}

// The first page of another logical stream (serial 99) holding five bytes of its own, to be
// put among our stream's pages.
inline QByteArray OtherStreamFirstPage() {
    return HandBuiltPage(99, OggPageHeader::kFirstPage, 0, QByteArray(1, char(5)), "other");
}
