/*
 * Carries song numbers over a rebuild by way of paths: the constructor keeps each old number's
 * path, Rebuilt hashes the new paths to their numbers, and Map chains the two, so until Rebuilt
 * has run it answers -1.
 */
#include "library/songremap.h"

#include <algorithm>

namespace {
int CountIn(const std::vector<TSong> &songs, int songCount) {
    return std::clamp(songCount, 0, static_cast<int>(songs.size()));
}
} // namespace

SongRemap::SongRemap(const std::vector<TSong> &songs, int songCount) {
    const int count = CountIn(songs, songCount);
    OldPaths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        OldPaths.push_back(songs[static_cast<std::size_t>(i)].PathKey());
}

void SongRemap::Rebuilt(const std::vector<TSong> &songs, int songCount) {
    NewNumbers.clear();
    const int count = CountIn(songs, songCount);
    NewNumbers.reserve(count);
    // A path listed twice keeps its first song, as the scan lists it once.
    for (int i = count - 1; i >= 0; --i)
        NewNumbers.insert(songs[static_cast<std::size_t>(i)].PathKey(), i);
}

QByteArray SongRemap::OldPath(int oldNumber) const {
    return oldNumber >= 0 && oldNumber < static_cast<int>(OldPaths.size())
               ? OldPaths[static_cast<std::size_t>(oldNumber)]
               : QByteArray();
}

int SongRemap::Map(int oldNumber) const {
    const QByteArray path = OldPath(oldNumber);
    // An empty path stands for a number out of range or a song without a path. Neither may reach
    // the hash, where it could match a new song that has none.
    return path.isEmpty() ? -1 : NewNumbers.value(path, -1);
}
