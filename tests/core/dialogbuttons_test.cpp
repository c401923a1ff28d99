// The walk of the own message box's button description: buttons, entry count, spacing,
// default and focus button, and the faults thrown before anything is shown.
#include "core/dialogbuttons.h"
#include "support/casename.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace dialogbuttons_test {

namespace {
// Feeds button descriptions to WalkBtns and compares the layout it returns, or the exception it
// throws. No window is involved: WalkCase holds the expected layout of a valid description,
// FaultCase the exact message for a faulty one.
struct WalkCase {
    const char *name;
    Btns btns;
    QStringList captions;
    // Counts entries, not buttons: one with an empty caption counts here but yields no button.
    int entries;
    // Empty when there is exactly one entry, which sets no spacing of its own.
    std::optional<int> spacing;
    // Indexes into the buttons, counted from zero; -1 means that no entry carried the flag.
    int defaultButton = -1, focusButton = -1;
};
class BtnsWalk : public ::testing::TestWithParam<WalkCase> {};

QStringList Captions(const DialogButtonLayout &layout) {
    QStringList captions;
    for (const DialogButton &button : layout.Buttons)
        captions << button.Caption;
    return captions;
}
} // namespace

TEST_P(BtnsWalk, GivesButtonsAndSpacing) {
    const WalkCase &c = GetParam();
    DialogButtonLayout layout = WalkBtns(c.btns);
    EXPECT_EQ(Captions(layout), c.captions);
    EXPECT_EQ(layout.EntryCount, c.entries);
    EXPECT_EQ(layout.Spacing, c.spacing);
    EXPECT_EQ(layout.DefaultButton, c.defaultButton);
    EXPECT_EQ(layout.FocusButton, c.focusButton);
}
// Spacing follows the entry count: 200 for two, 90 for three, 45 for four, 30 for five and also
// for none. In BothFlagsLastWins one string gives A both flags, then B claims the default, leaving
// default 1 and focus 0. A lone integer is valid with zero entries.
INSTANTIATE_TEST_SUITE_P(
    Dialog, BtnsWalk,
    ::testing::Values(
        WalkCase{"YesNo", {6, "YES", 7, "NO"}, {"YES", "NO"}, 2, 200},
        WalkCase{"OneFlipsDirection", {6, "OK"}, {"OK"}, 1, std::nullopt},
        WalkCase{"LoneInteger", {6}, {}, 0, 30},
        WalkCase{"EmptyCaptionCounts", {6, "", 7, "NO"}, {"NO"}, 2, 200},
        WalkCase{"Flags", {6, "YES", "ISDEFAULT", 7, "NO", "isselected"}, {"YES", "NO"}, 2, 200, 0, 1},
        WalkCase{"BothFlagsLastWins",
                 {6, "A", "isDefault isSelected", 7, "B", "IsDefault"},
                 {"A", "B"},
                 2,
                 200,
                 1,
                 0},
        WalkCase{"Three", {6, "YES", 10, "YES TO ALL", 7, "NO"}, {"YES", "YES TO ALL", "NO"}, 3, 90},
        WalkCase{"Four",
                 {6, "YES", 10, "YES TO ALL", 7, "NO", 2, "CANCEL"},
                 {"YES", "YES TO ALL", "NO", "CANCEL"},
                 4,
                 45},
        WalkCase{"Five", {1, "a", 2, "b", 3, "c", 4, "d", 5, "e"}, {"a", "b", "c", "d", "e"}, 5, 30},
        WalkCase{"TrailingIntegerIgnored", {6, "A", 7, "B", 9}, {"A", "B"}, 2, 200}),
    [](const auto &info) { return std::string(info.param.name); });

struct FaultCase {
    Btns btns;
    const char *message;
};
class BtnsFault : public ::testing::TestWithParam<FaultCase> {};
TEST_P(BtnsFault, ThrowsWithThePosition) {
    // Caught by hand because the text of the message is checked, not only the exception's type.
    try {
        WalkBtns(GetParam().btns);
        FAIL() << "no exception";
    } catch (const BtnsError &error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}
// Positions count from zero over the whole array. In {6, 7, "NO"} the 7 at position 1 stands where
// the caption of 6 should be.
INSTANTIATE_TEST_SUITE_P(
    Dialog, BtnsFault,
    ::testing::Values(FaultCase{{}, "There are no items in Btns array"},
                      FaultCase{{6, 7, "NO"}, "A string was expected at position 1 in Btns array"},
                      FaultCase{{"YES", 6}, "A integer was expected at position 0 in Btns array"}),
    CaseNamer([](const auto &c) { return c.message; }));

} // namespace dialogbuttons_test
