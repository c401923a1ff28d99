// songgridwrite.h — filling the song grid with the rows of chosen songs.
#pragma once
#include <vector>

class LibraryState;
class TStringGrid;

// Writes song rows into the grid: the title row stays, one row per song number after it,
// each carrying its number. `plainTrack` writes the track without its leading zero.
void WriteSongRows(const LibraryState &library, TStringGrid *grid, const std::vector<int> &rows, bool plainTrack);
