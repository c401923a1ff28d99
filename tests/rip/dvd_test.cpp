// DVD titles and chapters through a stand-in media player that prints identification
// output and records the arguments it was given: the titles offered, the chapter lengths,
// the argument lists, and what the page says when the player or the disc is missing.
#include "core/settings.h"
#include "rip/cdpage.h"
#include "rip/dvdidentify.h"
#include "ripfixture.h"

#include <gtest/gtest.h>

namespace dvd_test {

namespace {

class DvdPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings.OpticalDevice = "/dev/optical drive"; // a blank must not split the argument
    }
    QString Player(const QByteArray &output) {
        settings.MPlayerPath = RipFixture::MakeStandIn(dir.filePath("bin"), "mplayer", output);
        return settings.MPlayerPath;
    }
    QTemporaryDir dir;
    TSettings settings;
    RipState state;
    CDPage page{state, settings};
};

TEST_F(DvdPage, TitlesAreOfferedAndTheFirstTitlesChaptersListed) {
    const QString player = Player(RipFixture::DvdIdentifyOutput());
    page.ReadDVD();

    EXPECT_EQ(state.DiscType, kDiscDVD);
    EXPECT_EQ(page.View.Entries, (QStringList{"Title 1", "Title 2"}));
    EXPECT_EQ(page.View.ChosenEntry, 0);
    EXPECT_EQ(state.DVDTitle, "1");
    ASSERT_EQ(page.View.RowCount(), 4);
    const QStringList lengths = {page.View.Cell(4, 1), page.View.Cell(4, 2), page.View.Cell(4, 3)};
    // A chapter's length is the distance to the next start. The last chapter has no next start and
    // shows 00:00.
    EXPECT_EQ(lengths, (QStringList{"05:12", "03:48", "00:00"}));
    EXPECT_EQ(page.View.Cell(2, 2), "Track 2");
    EXPECT_TRUE(page.View.RipEnabled);

    const auto runs = RipFixture::StandInRuns(player);
    // The first run asks for the titles of the disc, the second for the chapters of title 1, which
    // was chosen at once. The device with its blank must come back as one argument in both.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (QStringList{"-frames", "0", "-msglevel", "identify=6", "dvd://", "-dvd-device",
                                    "/dev/optical drive"}));
    EXPECT_EQ(runs[1], (QStringList{"-novideo", "-frames", "0", "-msglevel", "identify=6", "dvd://1",
                                    "-dvd-device", "/dev/optical drive"}));
}

TEST_F(DvdPage, MissingPlayerIsReportedAndNothingRuns) {
    // The same path that Player would use, but nothing has been written there.
    settings.MPlayerPath = dir.filePath("bin/mplayer");
    page.ReadDVD();
    // Compared as a whole list: the page says these two lines and nothing about a missing disc.
    EXPECT_EQ(page.View.Memo,
              (QStringList{"mplayer not found", "Please install mplayer before you continue"}));
    EXPECT_TRUE(page.View.Entries.isEmpty());
}

TEST_F(DvdPage, OutputWithoutTitleCountMeansNoDvd) {
    // The player runs and prints something, but no ID_DVD_TITLES line, and that absence is what
    // counts as no DVD.
    Player("MPlayer 1.5\nlibdvdread: Could not open /dev/optical drive\nExiting...\n");
    page.ReadDVD();
    for (const char *line : {"Problems reading DVD", "No DVD found", "Check if a DVD is inserted"})
        EXPECT_TRUE(page.View.Memo.contains(line)) << line;
    EXPECT_EQ(page.View.RowCount(), 1);
    EXPECT_FALSE(page.View.RipEnabled);
    EXPECT_TRUE(page.View.Entries.isEmpty());
}

TEST_F(DvdPage, TheFillInValuesOfRowOneBecomeEveryChaptersTexts) {
    Player(RipFixture::DvdIdentifyOutput());
    const QStringList values = {"", "The Band", "", "Live", "", "2004", "Rock"};
    // Stands in for the user's fill-in: it writes into row 1 alone, and the page has to carry
    // those texts down to the other chapters. The empty values belong to number, title and time,
    // which differ from row to row.
    page.Ports.FillIn = [&](int column) { page.View.SetCell(column, 1, values[column]); };
    page.ReadDVD();
    ASSERT_EQ(page.View.RowCount(), 4);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(page.View.Cell(1, row), "The Band");
        EXPECT_EQ(page.View.Cell(3, row), "Live");
        EXPECT_EQ(page.View.Cell(5, row), "2004");
        EXPECT_EQ(page.View.Cell(6, row), "Rock");
    }
    EXPECT_EQ(page.View.RipAlbum, "Live");
}

struct ChapterCase {
    const char *name;
    QStringList lines;
    int count;
    QStringList lengths;
};

class Chapters : public ::testing::TestWithParam<ChapterCase> {};

// The lengths are compared just as far as the case lists them, so CountIsAByte can check 44
// chapters with two values.
TEST_P(Chapters, LengthsNeverReachPastTheirList) {
    const auto chapters = DvdTitleChapters(GetParam().lines, "1");
    ASSERT_TRUE(chapters.has_value());
    EXPECT_EQ(chapters->Count, GetParam().count);
    EXPECT_EQ(chapters->Lengths.mid(0, GetParam().lengths.size()), GetParam().lengths);
}

// Starts one minute apart, so the first lengths are 01:00; the minutes begin again at 00 after 59.
// Kept in a byte, the count of 300 becomes 300 - 256 = 44, far fewer than the starts given.
QStringList ManyChapters() {
    QStringList starts;
    for (int c = 0; c < 300; ++c)
        starts.append(QString("00:%1:00.000").arg(c % 60, 2, 10, QChar('0')));
    return {"a", "b", "ID_DVD_TITLE_1_CHAPTERS=300", "CHAPTERS: " + starts.join(',') + ","};
}

// In HoursAreDropped the distance is 01:02:03, of which 02:03 is shown. A count that is no number
// gives 0 chapters but still a result, unlike a missing line, which gives none.
INSTANTIATE_TEST_SUITE_P(
    Dvd, Chapters,
    ::testing::Values(
        // Fewer start times than chapters: those without a next start show 0.
        ChapterCase{"FewerStartsThanChapters",
                    {"a", "b", "ID_DVD_TITLE_1_CHAPTERS=4", "CHAPTERS: 00:00:00.000,00:01:30.000,"},
                    4,
                    {"01:30", "00:00", "00:00", "00:00"}},
        // The count is a byte; 300 reads as 44.
        ChapterCase{"CountIsAByte", ManyChapters(), 44, {"01:00", "01:00"}},
        ChapterCase{"HoursAreDropped",
                    {"a", "b", "ID_DVD_TITLE_1_CHAPTERS=2", "CHAPTERS: 00:00:00.000,01:02:03.000,"},
                    2,
                    {"02:03", "00:00"}},
        ChapterCase{"CountNoNumber", {"a", "b", "ID_DVD_TITLE_1_CHAPTERS=many"}, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Chapters, NeverMoreRowsThanTrackRecords) {
    // 255 still fits into a byte, so here it is the number of track records that limits the count.
    // There is no line of start times, and the count does not depend on one.
    QStringList lines = {"a", "b", "ID_DVD_TITLE_1_CHAPTERS=255"};
    const auto chapters = DvdTitleChapters(lines, "1");
    ASSERT_TRUE(chapters.has_value());
    EXPECT_EQ(chapters->Count, kCDTrackRecords);
    // The title number is part of the line looked for, so a count for title 2 does not answer for
    // title 1.
    EXPECT_FALSE(DvdTitleChapters({"a", "b", "ID_DVD_TITLE_2_CHAPTERS=3"}, "1").has_value());
}

TEST(Titles, CountIsOneWhenNotANumberAndNoneWithoutTheLine) {
    EXPECT_EQ(DvdTitleCount({"x", "ID_DVD_TITLES=7", "y"}), 7);
    EXPECT_EQ(DvdTitleCount({"x", "ID_DVD_TITLES=lots", "y"}), 1);
    // A disc that claims more titles than there are track records is cut to that number.
    EXPECT_EQ(DvdTitleCount({"x", "ID_DVD_TITLES=500", "y"}), kCDTrackRecords);
    // The chapter line shares the beginning "ID_DVD_TITLE" but must not be taken for the title
    // count.
    EXPECT_FALSE(DvdTitleCount({"x", "ID_DVD_TITLE_1_CHAPTERS=2", "y"}).has_value());
    // From the second line to the second-last, as the log is searched.
    EXPECT_FALSE(DvdTitleCount({"ID_DVD_TITLES=2", "y", "ID_DVD_TITLES=3"}).has_value());
}

TEST(Arguments, ChapterPlayNamesTitleRangeAndDevice) {
    // The range "4-4" begins and ends with the chapter, so playing stops after it instead of
    // running on to the end of the title.
    EXPECT_EQ(DvdChapterPlayArguments("2", 4, "/dev/sr0"),
              (QStringList{"-vf", "pp=fd", "dvd://2", "-chapter", "4-4", "-dvd-device", "/dev/sr0"}));
}

} // namespace

} // namespace dvd_test
