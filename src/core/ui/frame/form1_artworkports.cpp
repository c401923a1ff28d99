// The frame's part of the cover art: builds the artwork object and tells it the songs that
// its searches look up.
#include "artwork/ui/artworkwindow.h"
#include "core/ui/form1.h"

#include <QFileInfo>

namespace {

bool CoverSongOf(const LibraryState &library, int songNumber, TCoverSong &song) {
    if (songNumber >= 0 && songNumber < int(library.Songs.size())) {
        const TSong &s = library.Songs[size_t(songNumber)];
        song = {s.Artist.Text(), s.Album.Text(), s.Title.Text(), s.Path.Text(), s.FileName.Text(), true};
        return true;
    }
    if (songNumber != -1)
        return false;
    const QFileInfo file(library.FileSong.FileName.Text());
    song.Folder = file.path() + "/";
    song.FileName = file.fileName();
    // The file's own tags: the stop before the file started has blanked the captions.
    song.Artist = library.FileSong.Artist.Text();
    song.Album = library.FileSong.Album.Text();
    song.InLibrary = false;
    return true;
}

} // namespace

void TForm1::BuildArtwork() {
    ArtworkSongs songs;
    songs.SongOf = [this](int number, TCoverSong &song) { return CoverSongOf(Lib, number, song); };
    songs.SongPlaying = [this] { return QueueData.songplaying; };
    ArtworkPart = std::make_unique<ArtworkWindow>(Covers, PlayState, std::move(songs), PageControl2);
}
