// mediamode.h — what the media-mode window shows of the playing item, and how its mouse
// gestures and position bar turn into player actions. Plain functions and values, so the
// rules can be checked without a window.
#pragma once
#include <QString>
#include <functional>

// The main window's side of what plays, as the frame reads it.
struct MediaModeSource {
    int Stream = 0;
    QString Title, Artist, Album, Copyright; // the captions LB_Titel, LB_Artiest, LB_CD; the song's copyright
    // The list the previous and next entries come from: the play queue (artist column 1,
    // title column 3) or, for an archive track, the archive's track grid (columns 1 and 2).
    int ListRow = 0, ListRowCount = 0;
    std::function<QString(int row, int column)> ListCell;
    QString StationName, StationTitle; // radio: the station label and the stream title
    QString PodcastTitle;              // podcast: the episode line as the podcast pane shows it
    QString Elapsed, Total;            // the elapsed-time and length labels
};

struct MediaModeTexts {
    QString Artist, Title, Album, Copyright;
    bool CopyrightVisible = false, AlbumHeadingVisible = false;
    QString PreviousArtist, PreviousTitle, NextArtist, NextTitle;
    QString Elapsed, Total;
};

// The play states the texts depend on.
namespace MediaStream {
constexpr int kSingleFile = 6, kRadio = 10, kPodcast = 11, kArchive = 12;
}

MediaModeTexts MediaModeTextsOf(const MediaModeSource &source);

// The paint box's gestures: a vertical drag steps the volume about every 34 pixels, a
// horizontal swipe of more than 30 pixels plays the next or previous entry.
class SwipeGesture {
public:
    enum class Step { None, VolumeUp, VolumeDown, Next, Previous };
    void Reset() { StartX = StartY = 0; }
    void Press(int x, int y) { StartX = x, StartY = y; }
    Step Move(int x, int y, bool buttonHeld);
    Step Release(int x) const;
    int StartX = 0, StartY = 0;
};

// The position bar's value for a click at x on a bar `width` wide: proportional and
// clamped to 0..maximum (a click on the left edge is 0, not a division by zero).
int SeekValueAt(int maximum, int width, int x);

// The lyrics font and the margins the keys move.
constexpr int kLyricsFontMin = 7, kLyricsFontMax = 40;
constexpr int kWiderMinLyricsSpacing = 31;
struct MediaModeMargins {
    int LyricsLeft = 35, LampRight = 0, BarBottom = 40;
    void Closer() { LyricsLeft += 2, LampRight += 1, BarBottom += 1; }
    // Only while the lyrics keep some room on the left.
    void Wider() {
        if (LyricsLeft >= kWiderMinLyricsSpacing)
            LyricsLeft -= 2, LampRight -= 1, BarBottom -= 1;
    }
};
