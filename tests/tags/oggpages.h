// oggpages.h — hand-built Ogg pages for the tests of files that carry more than our stream.
#pragma once
#include "tags/ogg/oggstream.h"

#include <QByteArray>

// The first page of another logical stream (serial 99) holding five bytes of its own, to be
// put among our stream's pages.
inline QByteArray OtherStreamFirstPage() {
    OggPageHeader other;
    other.HeaderType = OggPageHeader::kFirstPage;
    other.Serial = 99;
    other.Lacing = QByteArray(1, char(5));
    QByteArray page = other.Encode() + "other";
    SetPageCRC(page);
    return page;
}
