// songremap.h — song numbers held across a rebuild of the library: a number names a
// position in the song array, so after a rescan each held number is found again by its
// song's path, or names no song any more.
#pragma once
#include "library/songrecord.h"

#include <QByteArray>
#include <QHash>
#include <vector>

class SongRemap {
public:
    // Before the rebuild: the paths of songs 0..songCount-1.
    SongRemap(const std::vector<TSong> &songs, int songCount);
    // After it: where each song is now.
    void Rebuilt(const std::vector<TSong> &songs, int songCount);
    // The new number of an old song number, -1 when its file is no song of the library now
    // (or the number named none before).
    int Map(int oldNumber) const;
    // The old song's record path, empty for a number that named no song.
    QByteArray OldPath(int oldNumber) const;

private:
    std::vector<QByteArray> OldPaths;
    QHash<QByteArray, int> NewNumbers;
};
