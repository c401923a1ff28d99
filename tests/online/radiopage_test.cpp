// The radio page of the real main window, started offscreen in a temporary home: the
// station files read at start-up, the presets and the removal of own stations.
#include "core/commandline.h"
#include "core/settings.h"
#include "core/ui/createforms.h"
#include "core/ui/form1.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "online/onlinestate.h"
#include "online/radiostation.h"
#include "online/ui/formplanrecording.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

namespace {
// Gives one station as ten lines: number, name, country, genre, three empty ones, stream, 0 and an
// empty one. The join sets nine line breaks and the last one closes the tenth line, so entries can
// simply be added together.
QByteArray Entry(const QString &nr, const QString &name) {
    return QStringList{nr, name, name + " land", name + " genre", "", "", "", "http://s/" + name, "0", ""}
               .join('\n')
               .toUtf8() +
           '\n';
}

// Starts at row 1 because row 0 holds the headings. A grid without data rows gives an empty list.
QStringList Column(const TStringGrid *grid, int col) {
    QStringList cells;
    for (int row = 1; row < grid->RowCount(); ++row)
        cells << grid->Cells(col, row);
    return cells;
}

// Each test writes its files first and then calls Start(), since the window reads them while it
// starts. After that the tests press the form's handlers directly and look at the grids, the
// global station table and the files on disk.
class RadioPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Radio = Root.path() + "/config/vykmusicplayer/radio/";
        SetMessageHandler([this](const QString &text) { Messages << text; });
        // Each dialog is answered with yes and kept as caption and lines joined by bars. No test
        // waits for a user, and where a removal does not happen it was not the answer that stopped
        // it.
        TFormShowMyDialog::SetAnswerer([this](const QString &caption, const QStringList &lines) {
            Boxes << (QStringList{caption} + lines).join("|");
            return kModalYes;
        });
        // The site is a global that TearDown does not reset, and one test sets its own, so it is
        // cleared before each start.
        ProductSite.clear();
    }

    void TearDown() override {
        // The station table, its upper bound and the job count are globals that outlive the
        // window. They are reset after the forms are gone, or the next test would start with this
        // one's stations and jobs.
        DestroyForms();
        Plannedrecordings = 0;
        MaxRadioStation = kLastListStation;
        for (TRadioStation &station : RadioStations)
            station = TRadioStation();
    }

    void Start() {
        CreateForms(Home.Core);
        Form1->show();
        QApplication::processEvents();
        ASSERT_TRUE(Form1->StartupCompleted());
        // Messages shown during start-up are dropped, so a test can compare the whole list with
        // what its own clicks caused.
        Messages.clear();
    }

    // Three downloaded stations and three own ones; presets name 12, 2002 and 2003.
    void WriteStationFiles() {
        // Only 12 and 5 are usable. "abc" is no number, 2500 lies outside the range of the
        // downloaded list, and the closing "7" is an entry cut off after its first line.
        ASSERT_TRUE(WriteBytes(Radio + "radio.lst", Entry("12", "Twelve") + Entry("abc", "Bad") +
                                                        Entry("2500", "Big") + Entry("5", "Five") + "7\n"));
        // The numbers 7, 9 and 1 are not used as they stand: own stations are numbered from 2001
        // in file order, so OwnA is 2001, OwnB 2002 and OwnC 2003.
        ASSERT_TRUE(
            WriteBytes(Radio + "radio.prs", Entry("7", "OwnA") + Entry("9", "OwnB") + Entry("1", "OwnC")));
        // The empty line, 0 and "abc" name no station and are skipped on reading.
        ASSERT_TRUE(WriteBytes(Radio + "presets", "\n0\nabc\n12\n2002\n2003\n"));
    }

    void SelectAirStation(const QString &number) {
        // indexOf counts from 0 without the heading, hence the 1 added. A number that is not in
        // the grid gives -1 and so row 0, which the check below refuses.
        const int row = int(Column(Form1->StringGridRadioAir, 0).indexOf(number)) + 1;
        ASSERT_GE(row, 1) << number.toStdString();
        Form1->StringGridRadioAir->SetRow(row);
    }

    TestHome Home;
    // Refers into Home, so Home has to stay declared before it.
    QTemporaryDir &Root = Home.Root;
    QString Radio;
    QStringList Messages, Boxes;
};
} // namespace

TEST_F(RadioPage, StartUpReadsStationsPresetsScheduleAndPodcastsPastDamagedEntries) {
    WriteStationFiles();
    // The file holds number, date, start, end, mode, recurrence, period and planned mode. The
    // first line has a semicolon too many, which must stay in the last field as "a;b". The second
    // names no station and is dropped.
    ASSERT_TRUE(WriteBytes(Radio + "schedule", "2001;2013.03.31;19.00;20.00;0;*;1;a;b\nxx;d;f;u;0;*;1;0\n"
                                               "12;2013.03.31;19.00;20.00;0;*;1;0\n"));
    // The quotes keep the semicolon inside the name "A;B" from splitting it, and the empty line is
    // passed over.
    ASSERT_TRUE(WriteBytes(Radio + "podcastnew", "Talk;http://p/talk\n\n\"A;B\";http://p/ab\n"));
    Start();

    const TStringGrid *air = Form1->StringGridRadioAir;
    EXPECT_EQ(Column(air, 0), (QStringList{"12", "5", "2001", "2002", "2003"}));
    EXPECT_EQ(Column(air, 1), (QStringList{"Twelve", "Five", "OwnA", "OwnB", "OwnC"}));
    EXPECT_EQ(air->Cells(2, 1), "Twelve land");
    EXPECT_EQ(air->Cells(3, 1), "Twelve genre");
    EXPECT_EQ(MaxRadioStation, 2003);
    // The index is the number given at start-up, while Nr still holds the one from the file.
    EXPECT_EQ(RadioStations[2001].Nr, "7");
    EXPECT_EQ(RadioStations[2002].Nr, "9");

    EXPECT_EQ(Column(Form1->StringGridPresets, 0), (QStringList{"12", "2002", "2003"}));
    EXPECT_EQ(Column(Form1->StringGridPresets, 1), (QStringList{"Twelve", "OwnB", "OwnC"}));

    const TStringGrid *plan = FormPlanRecording->StringGrid1;
    ASSERT_EQ(Plannedrecordings, 2);
    ASSERT_EQ(plan->RowCount(), 3);
    EXPECT_EQ(plan->Cells(0, 1), "2001");
    EXPECT_EQ(plan->Cells(2, 1), "OwnA");
    EXPECT_EQ(plan->Cells(8, 1), "a;b");
    // The grid has one column more than the file has fields: the station's name is put in at
    // column 2, which moves start, end and the rest one to the right.
    const QStringList second = {plan->Cells(0, 2), plan->Cells(1, 2), plan->Cells(2, 2),
                                plan->Cells(3, 2), plan->Cells(4, 2), plan->Cells(5, 2),
                                plan->Cells(6, 2), plan->Cells(7, 2), plan->Cells(8, 2)};
    EXPECT_EQ(second, (QStringList{"12", "2013.03.31", "Twelve", "19.00", "20.00", "0", "*", "1", "0"}));
    EXPECT_TRUE(Form1->TimerSchedule->isActive());

    EXPECT_EQ(Column(Form1->SG_Podcast, 0), (QStringList{"Talk", "A;B"}));
    EXPECT_EQ(Column(Form1->SG_Podcast, 1), (QStringList{"http://p/talk", "http://p/ab"}));
}

TEST_F(RadioPage, MissingListThatCannotBeFetchedStillShowsTheOwnStations) {
    ASSERT_TRUE(WriteBytes(Radio + "radio.prs", Entry("7", "OwnA")));
    // An address without a host makes the fetch fail at once, without any network. The own station
    // must still be numbered 2001, not move down into the empty list's range.
    ProductSite = "/relative"; // never requested
    Start();
    EXPECT_EQ(Column(Form1->StringGridRadioAir, 0), QStringList{"2001"});
    EXPECT_EQ(MaxRadioStation, 2001);
    EXPECT_EQ(Plannedrecordings, 0);
    EXPECT_FALSE(Form1->TimerSchedule->isActive());
    EXPECT_FALSE(QFile::exists(Radio + "radio.lst"));
}

TEST_F(RadioPage, AddingAPresetAppendsItOnceAndSavesOnlyWhenNew) {
    WriteStationFiles();
    Start();
    SelectAirStation("5");
    Form1->SB_PresetsClick();
    EXPECT_EQ(Messages, QStringList{"Added to presets: Five"});
    EXPECT_EQ(Column(Form1->StringGridPresets, 0), (QStringList{"12", "2002", "2003", "5"}));
    EXPECT_EQ(Form1->StringGridPresets->Cells(2, 4), "Five land");
    // Saving writes the grid, not the old text, so the unusable lines at the top of the file are
    // gone as well.
    EXPECT_EQ(ReadBytes(Radio + "presets"), "12\n2002\n2003\n5\n");

    // The marker text shows whether the file is written: any save would replace it.
    ASSERT_TRUE(WriteBytes(Radio + "presets", "left alone\n"));
    Messages.clear();
    SelectAirStation("12");
    Form1->SB_PresetsClick();
    EXPECT_EQ(Messages, QStringList{"Radiostation already in presets"});
    EXPECT_EQ(ReadBytes(Radio + "presets"), "left alone\n");
    EXPECT_EQ(Form1->StringGridPresets->RowCount(), 5);
}

TEST_F(RadioPage, MovingPresetsPastTheEndsKeepsTheOrderButRewritesTheFile) {
    WriteStationFiles();
    Start();
    TStringGrid *presets = Form1->StringGridPresets;
    presets->SetRow(1);
    // With the file removed, its return proves that the click saved even though the first preset
    // could not move up.
    ASSERT_TRUE(QFile::remove(Radio + "presets"));
    Form1->SpeedButton20Click();
    EXPECT_EQ(ReadBytes(Radio + "presets"), "12\n2002\n2003\n");
    presets->SetRow(3);
    Form1->SpeedButton21Click();
    EXPECT_EQ(Column(presets, 0), (QStringList{"12", "2002", "2003"}));

    // Row 3 is still selected, so this moves 2003 above 2002.
    Form1->SpeedButton20Click();
    EXPECT_EQ(ReadBytes(Radio + "presets"), "12\n2003\n2002\n");
    EXPECT_EQ(presets->Row(), 2) << "the moved preset stays selected";
    presets->SetRow(1);
    Form1->SB_DeletePresetClick();
    EXPECT_EQ(ReadBytes(Radio + "presets"), "2003\n2002\n");
}

TEST_F(RadioPage, DownloadedStationsCanBeNeitherEditedNorRemoved) {
    WriteStationFiles();
    Start();
    const QByteArray prs = ReadBytes(Radio + "radio.prs");
    SelectAirStation("12");
    Form1->MenuItem47Click();
    Form1->MenuItem48Click();
    // One box comes from the edit and one from the removal. Both refuse, and the grid keeps its
    // five stations and the heading.
    EXPECT_EQ(Boxes, (QStringList{"Edit radiostation|Only added Radiostation can be edited||",
                                  "WARNING||Only added radiostations can de deleted|"}));
    EXPECT_EQ(Form1->StringGridRadioAir->RowCount(), 6);
    EXPECT_EQ(ReadBytes(Radio + "radio.prs"), prs);
}

TEST_F(RadioPage, RemovingAnOwnStationRenumbersTheLaterOnesEverywhere) {
    WriteStationFiles();
    // The dates d1 to d3 serve as labels, so the rewritten file shows which job survived.
    ASSERT_TRUE(
        WriteBytes(Radio + "schedule", "2002;d1;f;u;0;*;1;0\n2003;d2;f;u;0;*;1;0\n12;d3;f;u;0;*;1;0\n"));
    Start();
    SelectAirStation("2002");
    Form1->MenuItem48Click();

    EXPECT_EQ(Column(Form1->StringGridRadioAir, 0), (QStringList{"12", "5", "2001", "2002"}));
    EXPECT_EQ(Column(Form1->StringGridRadioAir, 1), (QStringList{"Twelve", "Five", "OwnA", "OwnC"}));
    EXPECT_EQ(MaxRadioStation, 2002);
    EXPECT_EQ(RadioStations[2002].Name, "OwnC");
    // The preset for the removed 2002 goes and the one for 2003 becomes 2002, so it still means
    // OwnC. The schedule follows the same rule: d1 is dropped, d2 now names 2002, and the job of
    // station 12 is untouched.
    EXPECT_EQ(Column(Form1->StringGridPresets, 0), (QStringList{"12", "2002"}));
    EXPECT_EQ(ReadBytes(Radio + "presets"), "12\n2002\n");
    EXPECT_EQ(Plannedrecordings, 2);
    EXPECT_EQ(ReadBytes(Radio + "schedule"), "2002;d2;f;u;0;*;1;0\n12;d3;f;u;0;*;1;0\n");
    const QStringList prs = QString::fromUtf8(ReadBytes(Radio + "radio.prs")).split('\n');
    // Two entries of ten lines end in a line break each, and the split adds an empty last piece:
    // 21. Index 10 is therefore the second entry's number, now saved as the new 2002.
    ASSERT_EQ(prs.size(), 21);
    EXPECT_EQ(prs.at(10), "2002");
    EXPECT_EQ(prs.at(11), "OwnC");
}

TEST_F(RadioPage, RemovingTheOnlyOwnStationDeletesTheOwnStationFile) {
    ASSERT_TRUE(WriteBytes(Radio + "radio.lst", Entry("12", "Twelve")));
    ASSERT_TRUE(WriteBytes(Radio + "radio.prs", Entry("7", "OwnA")));
    Start();
    SelectAirStation("2001");
    Form1->MenuItem48Click();
    EXPECT_FALSE(QFile::exists(Radio + "radio.prs"));
    // With no own station left, the bound falls back to the end of the downloaded list's range, so
    // the next one added would be 2001 again.
    EXPECT_EQ(MaxRadioStation, 2000);
    EXPECT_EQ(Column(Form1->StringGridRadioAir, 0), QStringList{"12"});
}
