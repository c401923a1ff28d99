// What the field editors' context menu offers.
#include "tageditor/fieldmenu.h"

#include <gtest/gtest.h>

namespace fieldmenu_test {

namespace {
using A = FieldMenuAction;

// Builds the menu for a described situation and compares what comes out. A table-driven test
// checks the complete action list, so order and separators count as much as the items. It passes a
// null translator because it never looks at captions. A second test passes a translator that puts
// brackets round its input, which shows the pieces of a caption that went through translation.
std::vector<A> Actions(const FieldMenuContext &context) {
    std::vector<A> actions;
    for (const FieldMenuEntry &entry : BuildFieldMenu(context, nullptr))
        actions.push_back(entry.Action);
    return actions;
}

struct MenuCase {
    const char *Name;
    // In the table the braces hold the field, a flag set only in the track cases, whether the
    // field is empty, whether text is selected, and the row count.
    FieldMenuContext Context;
    std::vector<A> Want;
};
class FieldMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(FieldMenu, OffersTheItemsTheFieldAndSelectionAllow) {
    EXPECT_EQ(Actions(GetParam().Context), GetParam().Want) << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(
    TagEditor, FieldMenu,
    ::testing::Values(
        MenuCase{"text field, one row", {taArtiest, false, false, false, 1},
                 {A::actCapsFirst, A::actCapsFirstEach, A::actCapsAll, A::actLowerAll, A::actClear, A::Separator,
                  A::TextPaste}},
        MenuCase{"empty field, several rows", {taTitel, false, true, false, 3},
                 {A::actCapsFirstSelection, A::actCapsFirstEachSelection, A::actCapsAllSelection,
                  A::actClearSelection, A::Separator, A::TextPaste}},
        MenuCase{"empty field, one row, selected text", {taCD, false, true, true, 1},
                 {A::TextCut, A::TextCopy, A::TextPaste}},
        MenuCase{"track, several rows", {taTrack, true, false, false, 2},
                 {A::actRenumber, A::TextClear, A::Separator, A::TextPaste}},
        MenuCase{"track, one row, empty", {taTrack, true, true, false, 1}, {A::TextPaste}},
        MenuCase{"year, several rows", {taJaartal, false, false, false, 4}, {A::TextClear, A::Separator, A::TextPaste}},
        MenuCase{"original year, empty", {taOrigYear, false, true, true, 2}, {A::TextCut, A::TextCopy, A::TextPaste}}),
    [](const auto &info) {
        std::string name = info.param.Name;
        // GoogleTest allows no spaces or commas in a test name, so "text field, one row" becomes
        // "text_field__one_row".
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(FieldMenuCaptions, AreTranslatedExceptFieldNamesAndJoints) {
    const auto menu = BuildFieldMenu({taOrigArtiest, false, false, false, 2},
                                     [](const QString &text) { return "[" + text + "]"; });
    EXPECT_EQ(menu[0].Caption, "[Capitalize first letter]");
    // Two rows and a filled field give both groups: five single-field items at 0 to 4, a separator
    // at 5, then the selection items from 6. That group has no lower-case item, so its Clear is at
    // 9.
    EXPECT_EQ(menu[6].Caption, "[Selection], Orig. Artist: [Capitalize first letter]");
    EXPECT_EQ(menu[9].Caption, "[Selection], Orig. Artist: [Clear]");
}
} // namespace

} // namespace fieldmenu_test
