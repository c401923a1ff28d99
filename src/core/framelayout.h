// framelayout.h — the main window's layout rules that need no window: which middle pages
// a left page shows, where the splitter between the cover and the lyrics may lie and
// when the background picture is stretched.
#pragma once
#include <QList>
#include <QPoint>
#include <QRect>

#include <array>
#include <optional>

// The left pages and the middle pages, in their tab order.
enum LeftPage { kLeftArtists, kLeftAlbums, kLeftVirtualFS, kLeftPlaylists, kLeftFiles, kLeftRadio, kLeftPodcast,
                kLeftArchive, kLeftCD, kLeftPageCount };
enum MiddlePage { kMiddleBrowser, kMiddleQueue, kMiddleFiles, kMiddleRadio, kMiddlePodcast, kMiddleArchive,
                  kMiddleCD, kMiddleCovers, kMiddlePageCount };

struct MiddleTabs {
    int Shown = kMiddleBrowser;
    std::array<bool, kMiddlePageCount> Visible{};
    bool operator==(const MiddleTabs &) const = default;
};

// The middle pages a left page brings up; nullopt for a page that leaves them as they are
// ("Virtual FS") and for an index that is no page.
std::optional<MiddleTabs> MiddleTabsFor(int leftPage);

// Where the splitter between the cover picture and the lyrics goes, in pixels from the
// top of the pane: below the top strip, not further down than the cover's width allows,
// just below a landscape picture drawn at that width, and with FixCoverHalf never below
// the pane's height / 1.76. Rounding is to the nearest, a half to the even neighbour.
struct CoverSplit {
    int Position = 26;
    int CoverWidth = 0;                  // W, the width of the cover picture control
    int PictureWidth = 0, PictureHeight = 0; // the picture's own size; 0 when none is shown
    int PanelHeight = 0;
    bool FixCoverHalf = false;
};
int CoverSplitterPosition(const CoverSplit &split);


// The background picture is drawn at its own size, from the top left, up to this window
// width; a wider window would show its edge, so the picture is stretched over it instead.
constexpr int kBackgroundPictureWidth = 1920;
constexpr int kBackgroundPictureHeight = 1080;
bool StretchBackground(int windowWidth);

// Where a window stored at `window` goes on the screens (their available areas, the
// primary first). It stays where it is while a piece of it large enough to grab lies on a
// screen with its top edge, the title bar, on that screen too. Otherwise it is moved by the
// least distance onto the screen it overlaps most (the primary when it overlaps none), as
// far inside as its size allows: a stored place from a larger or a detached monitor must
// not leave the window out of reach. The size is never changed.
constexpr int kGrabbableWidth = 100, kGrabbableHeight = 50;
QPoint PlaceOnScreens(const QRect &window, const QList<QRect> &screens);
