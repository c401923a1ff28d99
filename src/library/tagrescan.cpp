/*
 * Refills each song record in place through the filler, puts the user's own settings back from a
 * copy taken before, and gathers the artist and album names for the result.
 */
#include "library/tagrescan.h"

#include "library/namelist.h"

#include <algorithm>

namespace {
constexpr int kProgressStep = 80;

// The fields of a record no tag or file name carries: the user's own settings.
void KeepUserFields(const TSong &before, TSong &song) {
    song.CustomEQ = before.CustomEQ;
    song.EQPreset = before.EQPreset;
    song.EQBands = before.EQBands;
    song.PreVolume = before.PreVolume;
    song.Fade = before.Fade;
    song.Rating = before.Rating;
    song.PlayCount = before.PlayCount;
    song.Deleted = before.Deleted;
    song.TrimStart = before.TrimStart;
    song.TrimEnd = before.TrimEnd;
    song.StartAt = before.StartAt;
    song.EndAt = before.EndAt;
    song.Mono = before.Mono;
    song.External = before.External;
}
} // namespace

TagRescan RescanSongTags(std::vector<TSong> &songs, int songCount, const SongFiller &filler,
                         const std::function<void(int song, const QString &artist)> &progress,
                         const std::function<bool()> &stopped) {
    TagRescan result;
    NameList artists, albums; // as the scan lists them
    const int count = std::clamp(songCount, 0, static_cast<int>(songs.size()));
    for (int i = 0; i < count && !(stopped && stopped()); ++i) {
        TSong &song = songs[static_cast<std::size_t>(i)];
        // A full copy, since the filler gets the whole record to write in and may change the
        // user's fields too.
        const TSong before = song;
        if (filler.FromTags)
            filler.FromTags(song);
        if (song.Artist.Text().isEmpty() && filler.FromFileName)
            filler.FromFileName(song);
        // Has to follow both fillers, or a later one could overwrite the settings put back here.
        KeepUserFields(before, song);
        // Reported after the reading, so songs 0, 80, 160 and so on come with their new artist.
        if (progress && i % kProgressStep == 0)
            progress(i, song.Artist.Text());
        if (!song.Artist.Text().isEmpty())
            artists.Add(song.Artist.Text());
        if (!song.Album.Text().isEmpty())
            albums.Add(song.Album.Text());
        ++result.Songs;
    }
    // After an early stop the lists hold just the names of the songs re-read so far, as many as
    // Songs counts.
    result.Artists = artists.Sorted();
    result.Albums = albums.Sorted();
    return result;
}
