// oggpacketreader.h — one packet of one logical Ogg stream read straight out of the file, as
// far as the caller asks: a long value inside it (a picture in a comment) is stepped over
// without reading the pages it fills.
#pragma once
#include "tags/common/filewindow.h"

#include <QByteArray>
#include <cstdint>

// Where a whole page stands in the file: "OggS", version 0 and every byte within the file.
struct OggPageSpan {
    int64_t Start = 0, DataStart = 0, End = 0;
    uint8_t HeaderType = 0;
    uint32_t Serial = 0, Sequence = 0;
    int Segments = 0;
    int64_t PacketBytes = 0; // the bytes from the data start up to the end of the first packet run
    bool PacketEnds = false; // a packet ends on this page (a lacing value below 255 was met)
};

// Reads the page at `pos` from `file`, loading `load` bytes when it is not in the window.
bool ReadPageSpan(tagbytes::FileWindow &file, int64_t pos, OggPageSpan &page,
                  int64_t load = tagbytes::FileWindow::kWindow);

class OggPacketReader {
public:
    // The packet that begins on the first page of `serial` at or after `pos`; pages of other
    // streams are passed by (a first page among them makes the file multiplexed).
    OggPacketReader(tagbytes::FileWindow &file, uint32_t serial, int64_t pos);

    bool IsOpen() const { return Open; }
    int64_t PacketStart() const { return FirstPage; }
    bool Multiplexed() const { return OtherStream; }

    // Appends the next `count` bytes of the packet to `out`. False when the packet or the file
    // ends first, or a page is damaged; what was appended stays.
    bool Take(int64_t count, QByteArray &out);
    // Passes over the next `count` bytes. The pages that carry only those bytes are not read
    // when the page they end on lies where pages like the current one would put it.
    bool Skip(int64_t count);

private:
    bool Enter(int64_t pos, bool continued, int64_t load);
    bool NextPage(int64_t load);
    bool Jump(int64_t count);

    tagbytes::FileWindow &File;
    uint32_t Serial;
    bool Open = false, OtherStream = false;
    int64_t FirstPage = 0;
    OggPageSpan Page;
    int64_t Pos = 0;                                   // the next packet byte
    int64_t ReadAhead = tagbytes::FileWindow::kFirstLook; // what a new window loads
};
