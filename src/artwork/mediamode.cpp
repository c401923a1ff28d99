/*
 * Chooses the media window's texts by the kind of item playing, and turns mouse movement and bar
 * clicks into steps and values. A gesture runs from Press through Move to Release, sharing one
 * start point that volume steps shift along.
 */
#include "artwork/mediamode.h"

#include <algorithm>
#include <cmath>

namespace {
// Previous and next entries around the current row of a grid whose row 0 is the header.
void FillNeighbours(MediaModeTexts &texts, const MediaModeSource &source, int artistColumn, int titleColumn) {
    const auto cell = [&](int row, int column) {
        return source.ListCell ? source.ListCell(row, column) : QString();
    };
    // Row 1 is the first entry, with only the header above it. With a row count of 5, row 1 gets
    // just a next entry and row 4 just a previous one.
    if (source.ListRow >= 2) {
        texts.PreviousArtist = cell(source.ListRow - 1, artistColumn);
        texts.PreviousTitle = cell(source.ListRow - 1, titleColumn);
    }
    if (source.ListRow < source.ListRowCount - 1) {
        texts.NextArtist = cell(source.ListRow + 1, artistColumn);
        texts.NextTitle = cell(source.ListRow + 1, titleColumn);
    }
}
} // namespace

MediaModeTexts MediaModeTextsOf(const MediaModeSource &source) {
    MediaModeTexts texts;
    texts.Title = source.Title;
    texts.Artist = source.Artist;
    if (source.Stream < MediaStream::kSingleFile) {
        texts.CopyrightVisible = !source.Copyright.isEmpty();
        texts.Copyright = source.Copyright;
        FillNeighbours(texts, source, 1, 3);
    } else if (source.Stream == MediaStream::kRadio) {
        texts.Artist = source.StationName;
        texts.Title = source.StationTitle;
    } else if (source.Stream == MediaStream::kPodcast) {
        texts.Title = source.PodcastTitle;
    } else if (source.Stream == MediaStream::kArchive) {
        FillNeighbours(texts, source, 1, 2);
    }
    texts.Elapsed = source.Elapsed;
    texts.Total = source.Total;
    texts.Album = source.Album;
    texts.AlbumHeadingVisible = !source.Album.isEmpty();
    return texts;
}

SwipeGesture::Step SwipeGesture::Move(int x, int y, bool buttonHeld) {
    if (!buttonHeld)
        return Step::None;
    if (y < StartY - 30) {
        // Moving the start makes a long drag repeat. Pressed at 200, y = 169 gives a step and a
        // start of 166, so the next needs y below 136.
        StartY -= 34;
        // Sideways drift up to here no longer counts towards a swipe on release.
        StartX = x;
        return Step::VolumeUp;
    }
    if (y > StartY + 30) {
        StartY += 34;
        StartX = x;
        return Step::VolumeDown;
    }
    return Step::None;
}

SwipeGesture::Step SwipeGesture::Release(int x) const {
    // Zero is what Reset leaves, so a release without a press does nothing.
    if (StartX <= 0)
        return Step::None;
    if (x > StartX + 30)
        return Step::Next;
    if (x < StartX - 30)
        return Step::Previous;
    return Step::None;
}

int SeekValueAt(int maximum, int width, int x) {
    if (width <= 0 || maximum <= 0)
        return 0;
    // Multiplying as double avoids integer overflow. With maximum 300 and width 200, x = 50 gives
    // 75, while x = 250 gives 375 and is clamped to 300.
    const double value = std::nearbyint(double(maximum) * x / width);
    return std::clamp(int(value), 0, maximum);
}
