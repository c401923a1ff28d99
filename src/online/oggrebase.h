// oggrebase.h — the audio pages of a live Ogg stream made to start at time 0 in a
// recording. A listener joins a live station minutes into its stream; its pages carry the
// stream's own positions (granules) and page numbers, so a recording of 15 s read as is
// claims to start at minute 3 and to last until its last page's position.
#pragma once
#include "audio/net/oggpages.h"

#include <cstdint>
#include <optional>
#include <string>

class OggRebase {
public:
    // Every page of the stream passes here, also while nothing is recorded, so that the
    // position where a recording starts is known.
    void Seen(const Audio::Net::OggPage &page);
    // A new file begins after `headerPages` (the stream's header pages, written first).
    void StartFile(const std::string &headerPages);
    // The page as the file gets it: positions counted from the file's first audio and
    // page numbers following the headers. Nothing when the page only tells where the
    // recording starts (its own length cannot be known).
    std::optional<std::string> ForFile(const Audio::Net::OggPage &page);

private:
    bool PreviousKnown = false;
    uint64_t PreviousGranule = 0; // the last audio page's position before the file's first
    bool Started = false;         // the file's base is set
    bool Passing = false;         // a new logical stream began: its pages pass as they are
    uint64_t Base = 0;
    uint32_t NextSequence = 0;
    bool Opus = false;
};

// The Ogg page checksum (polynomial 0x04c11db7, not reflected) over bytes whose checksum
// field is zero.
uint32_t OggChecksum(const std::string &page);
// The samples (at 48 kHz) of the packets that end on an Opus page; nothing when a packet
// began on the page before.
std::optional<uint64_t> OpusPageSamples(const std::string &page);
