// detailsedits.h — what the song details window holds when it closes: the edited texts and
// switches, and the song's own sound settings. The window fills it; the tag editor's save
// compares it with the song record and stores it.
#pragma once
#include <QString>
#include <array>

struct TDetailsEdits {
    // The tag texts as typed; Track is the text of the track box, the trims the "mm:ss"
    // texts of the time boxes.
    QString Artist, Title, SubTitle, GroupTitle, OrigTitle, Album, Year, OrigYear, Comment, Genre, Track,
        TotalTracks, Composer, OrigArtist, Copyright, Orchestra, Conductor, Remixer, StartAt, EndAt;
    bool Mono = false, TrimStart = false, TrimEnd = false, NoFade = false;
    // Stored on every close, without a question.
    bool CustomEQ = false;
    int EQPreset = 0;
    std::array<int, 10> EQBands{};
    int PreVolume = 0;
};
