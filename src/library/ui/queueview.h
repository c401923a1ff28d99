// queueview.h — the play queue and the opened playlist behind the main window's grids.
#pragma once
#include "library/playlistfile.h"
#include "core/ui/stringgrid.h"
#include "library/queueorder.h"

#include <QString>
#include <optional>
#include <vector>

class LibraryState;
class QToolButton;
class TStringGrid;

// The folder of the own playlists: "playlist" in the configuration folder.
QString PlaylistFolder(const QString &configDir);
// The track cell text: empty for 0, two digits below 10.
QString TrackText(int track);
// Writes the queue's rows into the grid (title row kept), markers and song texts included.
void WriteQueueCells(TStringGrid *grid, const TPlayQueue &queue, const LibraryState &library);
// The numbers of the queue's rows as the grid carries them (none for a row whose song is
// not playable), and the same writing with the rows for them made already, on any thread
// (StringGridModel::MakeNumberedRows).
std::vector<std::optional<int>> QueueRowNumbers(const TPlayQueue &queue, const LibraryState &library);
void WriteQueueCells(TStringGrid *grid, const TPlayQueue &queue, const LibraryState &library,
                     StringGridModel::NumberedRows made);
// The markers alone when the grid already shows the queue's songs row for row (a new
// playing song), else all of WriteQueueCells.
void WriteQueueMarkers(TStringGrid *grid, const TPlayQueue &queue, const LibraryState &library);
// Shows a picture of ImageListRepeat on the shuffle or repeat button: its text, pressed
// while the mode is on (shuffle on, any repeat).
void ShowModePicture(QToolButton *button, int picture);
