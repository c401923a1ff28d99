// coverplayerlayout.h — where the media-mode window puts its cover, captions, lamps and bars,
// worked out from the screen's size so the window looks alike on every screen.
#pragma once
#include "library/songgridrows.h" // RoundHalfEven: the library's rounding, halves to even

#include <QRect>

struct CoverPlayerGeometry {
    QRect Cover;              // the cover; its reflection lies under it at the same size
    int BottomStripHeight = 0; // the decorative strip along the bottom (layout 1 only)
    int AlbumLineTop = 0;     // "from the album" (layout 1)
    int LampSide = 0;         // the 24 square lamps
    QPoint RightLampBottom;   // top-left of the right column's bottom lamp (uELED13)
    int CaptionFontSize = 0;  // artist and title
    QPoint ArtistTopLeft;     // BCLabel1; the title starts at the same left
    int TitleTop = 0;         // BCLabel2 (layout 2: under the artist)
    int ProgressLeft = 0, ProgressWidth = 0; // the position bar
    int TimeTop = 0;          // the time labels under the bar
};

// The window as it is shown in layout 1 (w × h is the screen).
CoverPlayerGeometry ShowGeometry(int w, int h);
// The layouts chosen from the menu: 1 "Now Playing", 2 "Cover Play".
CoverPlayerGeometry Layout1Geometry(int w, int h);
CoverPlayerGeometry Layout2Geometry(int w, int h);
// 3 "CoverPlayer": the cover bottom left on the wall, the captions beside it.
CoverPlayerGeometry Layout3Geometry(int w, int h);
