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
