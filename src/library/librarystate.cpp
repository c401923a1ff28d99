#include "library/librarystate.h"

LibraryState::LibraryState(QObject *parent) : QObject(parent) {}

std::optional<int> LibraryState::LibrarySong(std::optional<int> number) const {
    if (!number || *number < 0 || *number >= SongCount || *number >= static_cast<int>(Songs.size()))
        return std::nullopt;
    return number;
}

bool LibraryState::IsPlayableSong(int song) const {
    if (LibrarySong(song))
        return true;
    // The carried record sits in the spare slot just past the library.
    return song >= 0 && song == SongCount && song == CarriedSong && song < static_cast<int>(Songs.size());
}

std::optional<int> SongNumberFromText(const QString &text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

int LibraryState::AppendSong(const TSong &song) {
    const int number = SongCount;
    if (Songs.size() < size_t(SongCount) + 2)
        Songs.resize(size_t(SongCount) + 2); // the new song and the spare slot after it
    // A record carried over from a library switch had the spare slot this song takes.
    if (CarriedSong == number)
        CarriedSong = -1;
    Songs[size_t(number)] = song;
    ++SongCount;
    ++max_records;
    SongsChanged = true;
    return number;
}

#include "moc_librarystate.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
