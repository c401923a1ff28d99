// The frame's layout rules: the middle tabs of each left page, the bounds of the
// splitter between the cover and the lyrics and the stretch of the background.
#include "core/framelayout.h"

#include <gtest/gtest.h>

namespace framelayout_test {

namespace {
// Checks three pure layout rules against tables of worked values, without opening a window. The
// middle tabs are compared as a whole, the page brought to the front together with one visibility
// flag per page, and the helper here builds those flags from a list of page numbers, which must
// lie below kMiddlePageCount as they are used as indexes unchecked. The splitter and background
// rules are probed on both sides of their limits, so a shift by one pixel shows.
std::array<bool, kMiddlePageCount> Only(std::initializer_list<int> pages)
{
    std::array<bool, kMiddlePageCount> visible{};
    for (int page : pages)
        visible[static_cast<std::size_t>(page)] = true;
    return visible;
}
} // namespace

TEST(MiddleTabs, EachLeftPageBringsUpItsMiddlePages)
{
    const auto library = Only({kMiddleBrowser, kMiddleQueue, kMiddleCovers});
    const struct {
        int Left;
        MiddleTabs Expected;
    } cases[] = {
        {kLeftArtists, {kMiddleBrowser, library}},   {kLeftAlbums, {kMiddleBrowser, library}},
        {kLeftPlaylists, {kMiddleBrowser, library}}, {kLeftFiles, {kMiddleFiles, Only({kMiddleFiles})}},
        {kLeftRadio, {kMiddleRadio, Only({kMiddleRadio})}},
        {kLeftPodcast, {kMiddlePodcast, Only({kMiddlePodcast})}},
        {kLeftArchive, {kMiddleArchive, Only({kMiddleArchive})}}, {kLeftCD, {kMiddleCD, Only({kMiddleCD})}},
    };
    for (const auto &c : cases) {
        // A page without a rule gives an empty optional, so it is asserted before the dereference
        // below.
        const std::optional<MiddleTabs> tabs = MiddleTabsFor(c.Left);
        ASSERT_TRUE(tabs) << c.Left;
        EXPECT_EQ(*tabs, c.Expected) << c.Left;
    }
    EXPECT_FALSE(MiddleTabsFor(kLeftVirtualFS)) << "Virtual FS leaves the middle pages as they were";
    // The two numbers just outside the range, one before the first page and one past the last,
    // give no tabs either.
    EXPECT_FALSE(MiddleTabsFor(-1));
    EXPECT_FALSE(MiddleTabsFor(kLeftPageCount));
}

TEST(CoverSplitter, StaysBetweenTheTopStripAndTheCoverAndBelowALandscapePicture)
{
    // The first two numbers of a split are the position and the width W, then come the picture's
    // width and height. For the landscape case the scaled height is 200 * 150 / 300 = 100, and 28
    // more gives 128. In the rounding case 201 * 1 / 2 = 100.5 must become 100; rounding up would
    // give 129. With the fixed half, 440 / 1.76 = 250 is the last position that stays, and 251
    // jumps to 248.
    const struct {
        const char *Name;
        CoverSplit Split;
        int Expected;
    } cases[] = {
        {"landscape picture sets it just below the picture", {60, 200, 300, 150, 1000, false}, 128},
        {"lower than W+29 goes to W+27", {230, 200, 0, 0, 1000, false}, 227},
        {"at W+29 stays", {229, 200, 0, 0, 1000, false}, 229},
        {"higher than the top strip goes to 26", {10, 200, 0, 0, 1000, false}, 26},
        {"square picture keeps the position", {100, 200, 200, 200, 1000, false}, 100},
        {"a half rounds to the even neighbour", {60, 201, 2, 1, 1000, false}, 128}, // 100.5 -> 100
        {"fixed half: lower than round(440/1.76) goes to 248", {251, 300, 0, 0, 440, true}, 248},
        {"fixed half: at 250 stays", {250, 300, 0, 0, 440, true}, 250},
        {"fixed half: at 249 stays", {249, 300, 0, 0, 440, true}, 249},
        {"fixed half off: 251 stays", {251, 300, 0, 0, 440, false}, 251},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CoverSplitterPosition(c.Split), c.Expected) << c.Name;
}

TEST(BackgroundPicture, IsStretchedOnlyOverAWindowWiderThanThePicture)
{
    // A window exactly as wide as the limit, 1920, is not stretched yet; one pixel more is.
    EXPECT_FALSE(StretchBackground(984));
    EXPECT_FALSE(StretchBackground(1920));
    EXPECT_TRUE(StretchBackground(1921));
    EXPECT_TRUE(StretchBackground(2560));
}

} // namespace framelayout_test
