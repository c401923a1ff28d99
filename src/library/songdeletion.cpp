/*
 * Settles what a deletion may touch: finds a song's grid row, gathers the answers about queued
 * songs through callbacks, and matches row texts against the record, with no disk or grid access
 * of its own.
 */
#include "library/songdeletion.h"

int FindSongRowIn(int rowCount, const std::function<QString(int row)> &numberCell, int song) {
    const QString wanted = QString::number(song);
    for (int row = 1; row < rowCount; ++row)
        if (numberCell(row) == wanted)
            return row;
    return -1;
}

bool ConfirmQueuedSongs(std::vector<DeleteCandidate> &candidates, const std::function<bool(int song)> &isQueued,
                        const std::function<QueuedAnswer(int song)> &ask,
                        const std::function<void(std::size_t index)> &unticked) {
    // Answers go into a copy, so Cancel leaves the caller's ticks as they were, though unticked
    // has already been told of earlier No answers.
    std::vector<DeleteCandidate> answered = candidates;
    for (std::size_t i = 0; i < answered.size(); ++i) {
        DeleteCandidate &candidate = answered[i];
        if (!candidate.Ticked || !isQueued(candidate.Song))
            continue;
        const QueuedAnswer answer = ask(candidate.Song);
        if (answer == QueuedAnswer::Cancel)
            return false;
        if (answer == QueuedAnswer::No) {
            candidate.Ticked = false;
            if (unticked)
                unticked(i);
        }
        // Later candidates keep their ticks without a question.
        if (answer == QueuedAnswer::YesToAll)
            break;
    }
    candidates = std::move(answered);
    return true;
}

bool RowNamesSong(const TSong &song, const QString &folderCell, const QString &fileCell) {
    // An empty file name is refused, as it would match an empty cell.
    return !song.Deleted && !song.FileName.IsEmpty() && song.Path.Text() == folderCell &&
           song.FileName.Text() == fileCell;
}

bool QueueRowNamesSong(const TSong &song, const QString &artistCell, const QString &titleCell) {
    return !song.Deleted && !song.FileName.IsEmpty() && song.Artist.Text() == artistCell &&
           song.Title.Text() == titleCell;
}
