// cdtoc.h — the table of contents of an audio CD as plain values, and the CD database
// disc id and query text computed from it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Audio {

constexpr int kCdSectorBytes = 2352; // one sector of CD audio: 588 stereo 16-bit frames
constexpr int kCdSectorFrames = 588;
constexpr int kCdSectorsPerSecond = 75;
constexpr int kCdLeadInSectors = 150; // lba = lsn + 150
constexpr int kCdMaxTracks = 99;

struct CdTrackEntry {
    int Number = 0;      // as on the disc, usually 1..n
    int32_t Lsn = 0;     // first sector, counted from the start of the program area
    int32_t Sectors = 0; // sectors that belong to the track
    bool Audio = true;
    int32_t Lba() const { return Lsn + kCdLeadInSectors; }
};

struct CdToc {
    std::vector<CdTrackEntry> Tracks;
    int32_t LeadOutLsn = 0;
    int32_t LeadOutLba() const { return LeadOutLsn + kCdLeadInSectors; }
};

// The CD database id: digit sums of the track start seconds, the playing time and the
// track count (every track counts, data tracks too, as the database expects).
uint32_t CddbDiscId(const CdToc &toc);
// "id count offset... seconds" — the parameters of the database's query command.
std::string CddbQueryText(const CdToc &toc);

} // namespace Audio
