// Tests of the overlap check of a folder added to the library from the file browser.
#include "library/folderoverlap.h"

#include <gtest/gtest.h>

namespace folderoverlap_test {

namespace {

// Checks how a candidate folder is compared with the folders already in a list, and how the
// verdict is worded. FindFolderOverlap yields the verdict and FolderOverlapMessage turns it into
// text: InsideListed and ContainsListed have one text per list, None has an empty one. The table
// covers the verdicts and the last test the texts.
struct OverlapCase {
    const char *Name;
    const char *Folder;
    QStringList Listed;
    FolderOverlap Expected;
};

class FolderOverlaps : public ::testing::TestWithParam<OverlapCase> {};
TEST_P(FolderOverlaps, ComparePathComponents) {
    const OverlapCase &c = GetParam();
    EXPECT_EQ(FindFolderOverlap(c.Folder, c.Listed), c.Expected);
}
// "/mus" is a textual prefix of "/music", and "/data/music" ends with it, yet neither shares its
// whole path, so both give None. A trailing slash makes no difference. The root entry already ends
// in a slash: a check that added another would look for "//" and miss "/music".
INSTANTIATE_TEST_SUITE_P(
    Library, FolderOverlaps,
    ::testing::Values(OverlapCase{"BelowAListedFolder", "/music/rock", {"/music"}, FolderOverlap::InsideListed},
                      OverlapCase{"TheListedFolderItself", "/music/", {"/music"}, FolderOverlap::InsideListed},
                      OverlapCase{"AboveAListedFolder", "/music", {"/music/rock"}, FolderOverlap::ContainsListed},
                      OverlapCase{"PrefixOfAListedName", "/mus", {"/music"}, FolderOverlap::None},
                      OverlapCase{"ListedNameInsideTheFolder", "/data/music", {"/music"}, FolderOverlap::None},
                      OverlapCase{"LongerNameBesideTheListed", "/music2", {"/music"}, FolderOverlap::None},
                      OverlapCase{"LetterCaseCounts", "/Music/rock", {"/music"}, FolderOverlap::None},
                      OverlapCase{"SecondEntryOverlaps", "/b/c", {"/a", "/b"}, FolderOverlap::InsideListed},
                      OverlapCase{"NothingListed", "/music", {}, FolderOverlap::None},
                      OverlapCase{"RootListed", "/music", {"/"}, FolderOverlap::InsideListed}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(FolderOverlapMessages, KeepTheirTextsPerList) {
    // The last argument picks the list, and with it the setting that the text names: false for
    // "Locale", true for "External".
    EXPECT_EQ(FolderOverlapMessage(FolderOverlap::InsideListed, "/music/rock", false),
              "/music/rock is already a part of the folders being used. See \"Include Locale Folders\" setting");
    EXPECT_EQ(FolderOverlapMessage(FolderOverlap::ContainsListed, "/music", false),
              "a subfolder of /music is already a part of the folders being used. Please remove subfolder first "
              "before adding the chosen folder. See \"Include Locale Folders\" setting");
    EXPECT_EQ(FolderOverlapMessage(FolderOverlap::InsideListed, "/nas/x", true),
              "/nas/x is already a part of the folders being used. See \"Include External Folders\" setting");
    // This text has two blanks before "See" where its counterpart for the other list has one. The
    // comparison is exact, so the two cannot be merged into one pattern without changing a text.
    EXPECT_EQ(FolderOverlapMessage(FolderOverlap::ContainsListed, "/nas", true),
              "a subfolder of /nas is already a part of the folders being used. Please remove subfolder first "
              "before adding the chosen folder.  See \"Include External Folders\" setting");
    EXPECT_TRUE(FolderOverlapMessage(FolderOverlap::None, "/x", true).isEmpty());
}

} // namespace

} // namespace folderoverlap_test
