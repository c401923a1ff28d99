/*
 * Computes page visibility, the cover splitter and window placement from arguments alone, without
 * touching a widget or keeping state. In the splitter rule the order of the steps matters, since a
 * later one overrides an earlier one. Placement first asks whether the window can stay, and only
 * then picks a screen by overlap and clamps each axis separately.
 */
#include "core/framelayout.h"

#include <algorithm>
#include <cmath>

namespace {
int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value)); // the default rounding mode: to even
}
} // namespace

std::optional<MiddleTabs> MiddleTabsFor(int leftPage)
{
    MiddleTabs tabs;
    const auto only = [&tabs](int page) {
        tabs.Shown = page;
        tabs.Visible[static_cast<std::size_t>(page)] = true;
        return tabs;
    };
    switch (leftPage) {
    case kLeftArtists:
    case kLeftAlbums:
    case kLeftPlaylists:
        tabs.Visible[kMiddleBrowser] = tabs.Visible[kMiddleQueue] = tabs.Visible[kMiddleCovers] = true;
        return tabs;
    case kLeftFiles: return only(kMiddleFiles);
    case kLeftRadio: return only(kMiddleRadio);
    case kLeftPodcast: return only(kMiddlePodcast);
    case kLeftArchive: return only(kMiddleArchive);
    case kLeftCD: return only(kMiddleCD);
    default: return std::nullopt;
    }
}

int CoverSplitterPosition(const CoverSplit &split)
{
    int position = split.Position;
    // With CoverWidth 200 a position of 228 or 229 stays, while 230 and more go back to 227.
    if (position > split.CoverWidth + 29)
        position = split.CoverWidth + 27;
    if (position < 26)
        position = 26;
    // A landscape picture replaces the position worked out so far: 600 x 400 at CoverWidth 300 is
    // drawn 200 high, which gives 228.
    if (split.PictureHeight > 0 && split.PictureWidth > split.PictureHeight)
        position = RoundHalfEven(split.CoverWidth /
                                 (static_cast<double>(split.PictureWidth) / split.PictureHeight)) + 28;
    // Comes last so that it also limits the landscape result: a PanelHeight of 440 gives a limit
    // of 250, and a position of 251 becomes 248.
    if (split.FixCoverHalf) {
        const int limit = RoundHalfEven(split.PanelHeight / 1.76);
        if (position > limit)
            position = limit - 2;
    }
    return position;
}


bool StretchBackground(int windowWidth)
{
    return windowWidth > kBackgroundPictureWidth;
}

namespace {
bool GrabbableOn(const QRect &window, const QRect &screen)
{
    // The minimum with the window's own size lets a window smaller than the grab area pass,
    // provided it lies wholly on the screen in that direction.
    const QRect part = window.intersected(screen);
    return part.width() >= std::min(window.width(), kGrabbableWidth) &&
           part.height() >= std::min(window.height(), kGrabbableHeight) && window.top() >= screen.top() &&
           window.top() <= screen.bottom();
}

long long Overlap(const QRect &window, const QRect &screen)
{
    // Widened before multiplying, so that the area of a large overlap cannot overflow an int.
    const QRect part = window.intersected(screen);
    return part.isEmpty() ? 0 : static_cast<long long>(part.width()) * part.height();
}

int Inside(int start, int length, int screenStart, int screenLength)
{
    // The outer max decides for a window longer than the screen: length 2500 on a screen from 0 to
    // 1920 starts at 0, not at -580. One of length 800 stored at 1900 moves to 1120.
    return std::max(screenStart, std::min(start, screenStart + screenLength - length));
}
} // namespace

QPoint PlaceOnScreens(const QRect &window, const QList<QRect> &screens)
{
    if (screens.isEmpty() || std::any_of(screens.begin(), screens.end(),
                                         [&window](const QRect &screen) { return GrabbableOn(window, screen); }))
        return window.topLeft();
    const QRect *best = &screens.first();
    for (const QRect &screen : screens)
        if (Overlap(window, screen) > Overlap(window, *best))
            best = &screen;
    return {Inside(window.left(), window.width(), best->left(), best->width()),
            Inside(window.top(), window.height(), best->top(), best->height())};
}
