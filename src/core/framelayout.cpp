#include "core/framelayout.h"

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
    if (position > split.CoverWidth + 29)
        position = split.CoverWidth + 27;
    if (position < 26)
        position = 26;
    if (split.PictureHeight > 0 && split.PictureWidth > split.PictureHeight)
        position = RoundHalfEven(split.CoverWidth /
                                 (static_cast<double>(split.PictureWidth) / split.PictureHeight)) + 28;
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
