// tagrescan.h — reading the tags of every song of the library again ("Rescan ID3-Tag").
#pragma once
#include "library/folderscan.h"
#include "library/songrecord.h"

#include <QStringList>
#include <functional>
#include <vector>

struct TagRescan {
    QStringList Artists, Albums; // sorted, each name once, as the scan lists them
    int Songs = 0;               // songs re-read
};

// Re-reads songs 0..songCount-1 from their tags, a song without an artist tag from its
// file name. What the user set on a record (its equaliser, rating, play count, fades,
// trims) stays. `progress` is told of song 0 and every 80th song, with its artist. When
// `stopped` says so before a song, the re-read ends there: every record is whole, read
// again or as it was.
TagRescan RescanSongTags(std::vector<TSong> &songs, int songCount, const SongFiller &filler,
                         const std::function<void(int song, const QString &artist)> &progress = {},
                         const std::function<bool()> &stopped = {});
