// songdeletion.h — deleting chosen songs from the disk and the library: which of them the
// user still wants after the questions about queued songs, and whether a grid row still
// names the song its number points at, so a stale number never deletes another file.
#pragma once
#include "library/songrecord.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One song to delete, as its grid row named it.
struct DeleteCandidate {
    int Song = -1;
    bool Ticked = true; // the user's tick in the list of the first question
};

// The first row 1..rowCount-1 whose number cell is exactly the decimal text of the song
// number ("07" is not 7); -1 when none.
int FindSongRowIn(int rowCount, const std::function<QString(int row)> &numberCell, int song);

// Answers to the question about a queued song: the own message box's modal results.
enum class QueuedAnswer { Yes, YesToAll, No, Cancel };

// Asks about each ticked song that is queued, in order, until YES TO ALL: NO unticks it,
// CANCEL stops everything. False when cancelled (then nothing may be deleted). `unticked`
// hears the index of each candidate a NO unticked, so the list the user sees says so at once.
bool ConfirmQueuedSongs(std::vector<DeleteCandidate> &candidates, const std::function<bool(int song)> &isQueued,
                        const std::function<QueuedAnswer(int song)> &ask,
                        const std::function<void(std::size_t index)> &unticked = {});

// Whether the song grid's row still names the record's file: the folder and file-name
// cells equal the record's Path and FileName. A row from before a rebuild of the library
// may carry a number that now names another song.
bool RowNamesSong(const TSong &song, const QString &folderCell, const QString &fileCell);
// The same for a queue row, which shows artist and title instead of the file.
bool QueueRowNamesSong(const TSong &song, const QString &artistCell, const QString &titleCell);
