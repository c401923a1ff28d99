// The frame's part of the cover art: builds the artwork object and tells it the songs that
// its searches look up.
#include "app/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "online/ui/onlinewindow.h"
#include "playback/ui/playbackwindow.h"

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
    ArtworkPorts &ports = Artwork().Ports;
    ports.PlayingArtist = [this] { return Playback().LB_Artiest->text(); };
    ports.PlayingAlbum = [this] { return Playback().LB_CD->text(); };
    ports.Translate = [this](const QString &text) { return Vertaal(text); };
    ports.PlaceSplitter4 = [this](int top, bool enabled) { PlaceSplitter4(top, enabled); };
}

void TForm1::PlaceSplitter4(int top, bool enabled) {
    // The top is measured from the pane's caption row, 26 pixels high: at 26 no cover shows.
    const int cover = std::max(0, top - 26);
    const int total = std::max(Splitter4->height(), cover + 1);
    Splitter4->setSizes({cover, total - cover});
    if (QSplitterHandle *handle = Splitter4->handle(1))
        handle->setEnabled(enabled);
}
