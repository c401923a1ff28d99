// The radio page on a plain widget, in a temporary home: the station files read at
// start-up, the presets and the removal of own stations.
#include "core/ui/showmessage.h"
#include "onlinefixture.h"
#include "support/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace radiopage_test {

namespace {
// Builds one station record as ten lines: number, name, two texts made from the name, three blank
// lines, the address, the order flag and a last blank field. The join puts nine newlines between
// the ten fields and the one added at the end closes the tenth, so records can be strung together
// with + and each still starts on its own line.
QByteArray Entry(const QString &nr, const QString &name) {
    return QStringList{nr, name, name + " land", name + " genre", "", "", "", "http://s/" + name, "0", ""}
               .join('\n')
               .toUtf8() +
           '\n';
}

// Reads one column from row 1 down, since row 0 is the title row. A grid that holds only its
// titles gives an empty list.
QStringList Column(const TStringGrid *grid, int col) {
    QStringList cells;
    for (int row = 1; row < grid->RowCount(); ++row)
        cells << grid->Cells(col, row);
    return cells;
}

class RadioPage : public OnlineFixture {
protected:
    // The base set-up runs first because Settings is read straight after it. Both handlers store
    // what the user would have seen, and the answerer accepts each question, so a removal in these
    // tests goes through unless the page itself refuses it.
    void SetUp() override {
        OnlineFixture::SetUp();
        RadioDir = Settings->RadioDir;
        SetMessageHandler([this](const QString &text) { Messages << text; });
        TFormShowMyDialog::SetAnswerer([this](const QString &caption, const QStringList &lines) {
            // Caption and lines are joined with bars, so an empty line shows as two bars together:
            // caption "A" with the lines "" and "b" is stored as "A||b".
            Boxes << (QStringList{caption} + lines).join("|");
            return kModalYes;
        });
    }

    // The radio part of the start-up sequence, in its order.
    void Start() {
        Online->ReadRadioFilesAtStartup();
        Online->ReadScheduleAtStartup();
        Online->ReadPodcastsAtStartup();
        // Whatever start-up itself reports is dropped, so a test compares only the messages its
        // own clicks cause.
        Messages.clear();
    }

    // Three downloaded stations and three own ones; presets name 12, 2002 and 2003.
    void WriteStationFiles() {
        // Only 12 and 5 are usable here. "abc" is not a number, 2500 lies among the numbers given
        // to own stations, and the closing "7" is a record cut off after its first line.
        ASSERT_TRUE(WriteBytes(RadioDir + "radio.lst", Entry("12", "Twelve") + Entry("abc", "Bad") +
                                                        Entry("2500", "Big") + Entry("5", "Five") + "7\n"));
        // The numbers written in this file don't decide the place of a station. Own stations are
        // numbered from 2001 in file order, so 7, 9 and 1 become 2001, 2002 and 2003.
        ASSERT_TRUE(
            WriteBytes(RadioDir + "radio.prs", Entry("7", "OwnA") + Entry("9", "OwnB") + Entry("1", "OwnC")));
        // The blank line, the 0 and "abc" name no station and must be skipped without losing the
        // three valid presets after them.
        ASSERT_TRUE(WriteBytes(RadioDir + "presets", "\n0\nabc\n12\n2002\n2003\n"));
    }

    void SelectAirStation(const QString &number) {
        // indexOf gives -1 for a number that is not listed, which becomes row 0, the title row,
        // and fails the check below. A number found first in the list, at index 0, becomes row 1.
        const int row = int(Column(Online->StringGridRadioAir, 0).indexOf(number)) + 1;
        ASSERT_GE(row, 1) << number.toStdString();
        Online->StringGridRadioAir->SetRow(row);
    }

    QString RadioDir;
    QStringList Messages, Boxes;
};
} // namespace

TEST_F(RadioPage, StartUpReadsStationsPresetsScheduleAndPodcastsPastDamagedEntries) {
    WriteStationFiles();
    // A line has eight fields and no station name. The last field takes all that remains, so "a;b"
    // stays in one piece despite its semicolon. The "xx" line has no valid station number and is
    // dropped.
    ASSERT_TRUE(WriteBytes(RadioDir + "schedule", "2001;2013.03.31;19.00;20.00;0;*;1;a;b\nxx;d;f;u;0;*;1;0\n"
                                               "12;2013.03.31;19.00;20.00;0;*;1;0\n"));
    // Quotes let a podcast name hold the separator: "A;B" must come out as one name. The blank
    // line between the entries adds no row.
    ASSERT_TRUE(WriteBytes(RadioDir + "podcastnew", "Talk;http://p/talk\n\n\"A;B\";http://p/ab\n"));
    Start();

    const TStringGrid *air = Online->StringGridRadioAir;
    EXPECT_EQ(Column(air, 0), (QStringList{"12", "5", "2001", "2002", "2003"}));
    EXPECT_EQ(Column(air, 1), (QStringList{"Twelve", "Five", "OwnA", "OwnB", "OwnC"}));
    EXPECT_EQ(air->Cells(2, 1), "Twelve land");
    EXPECT_EQ(air->Cells(3, 1), "Twelve genre");
    EXPECT_EQ(Radio.MaxRadioStation, 2003);
    // The index is the number given at start-up, while Nr keeps the number that stood in the file.
    EXPECT_EQ(Radio.RadioStations[2001].Nr, "7");
    EXPECT_EQ(Radio.RadioStations[2002].Nr, "9");

    EXPECT_EQ(Column(Online->StringGridPresets, 0), (QStringList{"12", "2002", "2003"}));
    EXPECT_EQ(Column(Online->StringGridPresets, 1), (QStringList{"Twelve", "OwnB", "OwnC"}));

    const TStringGrid *plan = Plan.StringGrid1;
    ASSERT_EQ(Radio.Plannedrecordings, 2);
    ASSERT_EQ(plan->RowCount(), 3);
    EXPECT_EQ(plan->Cells(0, 1), "2001");
    EXPECT_EQ(plan->Cells(2, 1), "OwnA");
    EXPECT_EQ(plan->Cells(8, 1), "a;b");
    // The second job is checked over all nine columns. "Twelve" in column 2 is not in the schedule
    // file; it is looked up from the station number 12.
    const QStringList second = {plan->Cells(0, 2), plan->Cells(1, 2), plan->Cells(2, 2),
                                plan->Cells(3, 2), plan->Cells(4, 2), plan->Cells(5, 2),
                                plan->Cells(6, 2), plan->Cells(7, 2), plan->Cells(8, 2)};
    EXPECT_EQ(second, (QStringList{"12", "2013.03.31", "Twelve", "19.00", "20.00", "0", "*", "1", "0"}));
    EXPECT_TRUE(Online->TimerSchedule->isActive());

    EXPECT_EQ(Column(Online->SG_Podcast, 0), (QStringList{"Talk", "A;B"}));
    EXPECT_EQ(Column(Online->SG_Podcast, 1), (QStringList{"http://p/talk", "http://p/ab"}));
}

TEST_F(RadioPage, MissingListThatCannotBeFetchedStillShowsTheOwnStations) {
    ASSERT_TRUE(WriteBytes(RadioDir + "radio.prs", Entry("7", "OwnA")));
    // A site that is only a path is no address to fetch from, so the missing list stays missing
    // and the test needs no network.
    Radio.ProductSite = "/relative"; // never requested
    Start();
    EXPECT_EQ(Column(Online->StringGridRadioAir, 0), QStringList{"2001"});
    EXPECT_EQ(Radio.MaxRadioStation, 2001);
    EXPECT_EQ(Radio.Plannedrecordings, 0);
    EXPECT_FALSE(Online->TimerSchedule->isActive());
    EXPECT_FALSE(QFile::exists(RadioDir + "radio.lst"));
}

TEST_F(RadioPage, AddingAPresetAppendsItOnceAndSavesOnlyWhenNew) {
    WriteStationFiles();
    Start();
    SelectAirStation("5");
    Online->SB_PresetsClick();
    EXPECT_EQ(Messages, QStringList{"Added to presets: Five"});
    EXPECT_EQ(Column(Online->StringGridPresets, 0), (QStringList{"12", "2002", "2003", "5"}));
    EXPECT_EQ(Online->StringGridPresets->Cells(2, 4), "Five land");
    // The file is written anew from the grid, so the blank, 0 and "abc" lines that start-up
    // skipped are gone from it.
    EXPECT_EQ(ReadBytes(RadioDir + "presets"), "12\n2002\n2003\n5\n");

    // The marker text is no valid preset list. If the refused second click saved anything, it
    // would be overwritten.
    ASSERT_TRUE(WriteBytes(RadioDir + "presets", "left alone\n"));
    Messages.clear();
    SelectAirStation("12");
    Online->SB_PresetsClick();
    EXPECT_EQ(Messages, QStringList{"Radiostation already in presets"});
    EXPECT_EQ(ReadBytes(RadioDir + "presets"), "left alone\n");
    EXPECT_EQ(Online->StringGridPresets->RowCount(), 5);
}

TEST_F(RadioPage, MovingPresetsPastTheEndsKeepsTheOrderButRewritesTheFile) {
    WriteStationFiles();
    Start();
    TStringGrid *presets = Online->StringGridPresets;
    presets->SetRow(1);
    // The order stays as it was when row 1 is moved up, so the contents could not show whether a
    // save took place. With the file removed, its return proves the save.
    ASSERT_TRUE(QFile::remove(RadioDir + "presets"));
    Online->SpeedButton20Click();
    EXPECT_EQ(ReadBytes(RadioDir + "presets"), "12\n2002\n2003\n");
    presets->SetRow(3);
    Online->SpeedButton21Click();
    EXPECT_EQ(Column(presets, 0), (QStringList{"12", "2002", "2003"}));

    // Row 3 is still selected after the move down that had no effect. Moving it up swaps 2003 with
    // 2002, and the selection follows it to row 2.
    Online->SpeedButton20Click();
    EXPECT_EQ(ReadBytes(RadioDir + "presets"), "12\n2003\n2002\n");
    EXPECT_EQ(presets->Row(), 2) << "the moved preset stays selected";
    presets->SetRow(1);
    Online->SB_DeletePresetClick();
    EXPECT_EQ(ReadBytes(RadioDir + "presets"), "2003\n2002\n");
}

TEST_F(RadioPage, DownloadedStationsCanBeNeitherEditedNorRemoved) {
    WriteStationFiles();
    Start();
    const QByteArray prs = ReadBytes(RadioDir + "radio.prs");
    SelectAirStation("12");
    // The answerer says yes to every box, so the unchanged list and file show that these two
    // handlers refuse by themselves and don't depend on the user's answer.
    Online->MenuItem47Click();
    Online->MenuItem48Click();
    EXPECT_EQ(Boxes, (QStringList{"Edit radiostation|Only added Radiostation can be edited||",
                                  "WARNING||Only added radiostations can de deleted|"}));
    EXPECT_EQ(Online->StringGridRadioAir->RowCount(), 6);
    EXPECT_EQ(ReadBytes(RadioDir + "radio.prs"), prs);
}

TEST_F(RadioPage, RemovingAnOwnStationRenumbersTheLaterOnesEverywhere) {
    WriteStationFiles();
    // One job for the station to be removed, one for a later own station and one for a downloaded
    // station: the first must go, the second must be renumbered and the third must stay as it is.
    ASSERT_TRUE(
        WriteBytes(RadioDir + "schedule", "2002;d1;f;u;0;*;1;0\n2003;d2;f;u;0;*;1;0\n12;d3;f;u;0;*;1;0\n"));
    Start();
    SelectAirStation("2002");
    Online->MenuItem48Click();

    EXPECT_EQ(Column(Online->StringGridRadioAir, 0), (QStringList{"12", "5", "2001", "2002"}));
    EXPECT_EQ(Column(Online->StringGridRadioAir, 1), (QStringList{"Twelve", "Five", "OwnA", "OwnC"}));
    EXPECT_EQ(Radio.MaxRadioStation, 2002);
    EXPECT_EQ(Radio.RadioStations[2002].Name, "OwnC");
    EXPECT_EQ(Column(Online->StringGridPresets, 0), (QStringList{"12", "2002"}));
    // The preset of the removed 2002 is gone, and the 2002 now in the file is the former 2003.
    // Without the renumbering it would point at a station that no longer exists.
    EXPECT_EQ(ReadBytes(RadioDir + "presets"), "12\n2002\n");
    EXPECT_EQ(Radio.Plannedrecordings, 2);
    EXPECT_EQ(ReadBytes(RadioDir + "schedule"), "2002;d2;f;u;0;*;1;0\n12;d3;f;u;0;*;1;0\n");
    const QStringList prs = QString::fromUtf8(ReadBytes(RadioDir + "radio.prs")).split('\n');
    // Two records of ten lines end in 20 newlines, and splitting at them gives 21 parts, the last
    // one empty. Part 10 is thus the number line of the second record, which now holds the new
    // 2002 instead of the 1 it was read with.
    ASSERT_EQ(prs.size(), 21);
    EXPECT_EQ(prs.at(10), "2002");
    EXPECT_EQ(prs.at(11), "OwnC");
}

TEST_F(RadioPage, RemovingTheOnlyOwnStationDeletesTheOwnStationFile) {
    ASSERT_TRUE(WriteBytes(RadioDir + "radio.lst", Entry("12", "Twelve")));
    ASSERT_TRUE(WriteBytes(RadioDir + "radio.prs", Entry("7", "OwnA")));
    Start();
    SelectAirStation("2001");
    Online->MenuItem48Click();
    EXPECT_FALSE(QFile::exists(RadioDir + "radio.prs"));
    // With no own station left the highest number falls back to 2000, so the next own station
    // would again be 2001.
    EXPECT_EQ(Radio.MaxRadioStation, 2000);
    EXPECT_EQ(Column(Online->StringGridRadioAir, 0), QStringList{"12"});
}

} // namespace radiopage_test
