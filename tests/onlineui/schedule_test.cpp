// The recording plan and its timer on the online object, with a clock the test sets and
// ticks the test drives: adding jobs (past, current minute, conflict), the plan file,
// starting and ending a recording job, what becomes of the finished file, warnings,
// missed jobs, the guard's question, and the recordings tab.
#include "core/debuglog.h"
#include "core/ui/showmessage.h"
#include "online/radiostation.h"
#include "online/stationlistserver.h"
#include "onlinefixture.h"
#include "playback/playstate.h"
#include "support/rawhttp.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <unistd.h>
#include <QTest>
#include <gtest/gtest.h>

namespace schedule_test {

namespace {

// Runs the plan without real time, sound or a reachable station. Clock feeds the online object,
// and what the user or the log would see is collected in lists. Station 12 points at a closed
// port, so its recordings start but receive no audio; the tests hand bytes to the recorder
// themselves.
class Schedule : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(Settings->RadioDir));
        // These settings are global, so they are reset here and again in TearDown; otherwise one
        // test's copy options would act in the next.
        ScheduleSettings = TScheduleSettings{};
        ScheduleSettings.CopyFolder = CopyDir.path();
        Online->Now = [this] { return Clock; };
        // Stands in for the player: it only counts the requests and reports success.
        Online->Ports.StopPlayback = [this] {
            ++Stops;
            return true;
        };
        SetMessageHandler([this](const QString &text) { Messages << text; });
        TFormShowMyDialog::SetAnswerer([this](const QString &caption, const QStringList &lines) {
            Boxes << (QStringList{caption} + lines).join("|");
            // Answer is read when a box appears, so a test can change its mind between two
            // questions.
            return Answer;
        });
        SetDebugLogSink([this](const QString &line, bool) { Logged << line; });
        Radio.RadioStations[12] =
            TRadioStation{"12",
                          "Station",
                          "Country",
                          "",
                          "",
                          "",
                          QString("http://127.0.0.1:%1/x.mp3").arg(RawHttp::ClosedPort())};
        // The slash in this name cannot stand in a file name, which the tests of the finished file
        // rely on.
        Radio.RadioStations[14] = TRadioStation{"14", "A/B", "NL", "", "", "", ""};
    }
    // The log sink and the message handler hold a pointer to this fixture and are taken away
    // first, so nothing said during the rest of the teardown reaches them. The channel is freed
    // before the base class takes down the state it belongs to.
    void TearDown() override {
        SetDebugLogSink(nullptr);
        SetMessageHandler(nullptr);
        Audio::StreamFree(Playback.ChannelURL);
        Playback.ChannelURL = 0;
        OnlineFixture::TearDown();
        ScheduleSettings = TScheduleSettings{};
    }
    void SetClock(int y, int mo, int d, int h, int mi, int s = 0) {
        Clock = QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    }
    // Loads the jobs and sorts them, as the plan has to be in order before a tick looks at it.
    // This method hides the fixture's member of the same name, which is why the form is written as
    // OnlineFixture::Plan elsewhere in the class.
    void Plan(const QVector<PlanRow> &jobs) {
        Online->Plan()->SetJobs(jobs);
        Online->Plan()->SortSchedule();
    }
    // Fills a row in column order: station, date, name, from, until, mode, recurrence, period,
    // mode. The mode stands twice because a running job shows 9 in the first place and gets its
    // own mode back afterwards. 0 is a recording and 1 a warning. The name is "Station" whatever
    // number is passed.
    static PlanRow Job(const QString &station, const QString &date, const QString &from, const QString &until,
                       const QString &mode = "0", const QString &recur = "", const QString &period = "1") {
        return {station, date, "Station", from, until, mode, recur, period, mode};
    }
    QStringList Column(int col) const {
        QStringList cells;
        for (int row = 1; row < OnlineFixture::Plan.StringGrid1->RowCount(); ++row)
            cells << OnlineFixture::Plan.StringGrid1->Cells(col, row);
        return cells;
    }
    QString RecordedDir() const { return Home.Path() + "/recorded"; }

    QDateTime Clock;
    QTemporaryDir CopyDir;
    int Stops = 0;
    int Answer = kModalYes;
    QStringList Messages, Boxes, Logged;
};

// The Add tab, as the user fills it: the station, the date and the two times.
void FillAdd(TFormPlanRecording &plan, const QString &date, int hour, int minute) {
    // Showing the form comes first, as it prepares the fields that are then filled in.
    plan.FormShow();
    // ComboBoxTemp holds the station numbers at the same positions as the entries of ComboBox1, so
    // the index found in one selects the station in the other. Setting the index from code doesn't
    // run the selection handler, hence the call that follows.
    plan.ComboBox1->setCurrentIndex(plan.ComboBoxTemp->findText("12"));
    plan.ComboBox1Select();
    plan.Label4->setText(date);
    // Hours and minutes are padded to two digits, 7 becoming "07", the form in which the plan and
    // its file hold times.
    plan.LabelH1->setText(QString("%1").arg(hour, 2, 10, QChar('0')));
    plan.LabelM1->setText(QString("%1").arg(minute, 2, 10, QChar('0')));
    // The end is fixed at 23.59, so it lies after each start these tests enter.
    plan.LabelH2->setText("23");
    plan.LabelM2->setText("59");
}

TEST_F(Schedule, AddingRefusesAPastMinuteAcceptsTheCurrentOneAndSorts) {
    // Half a minute into 19.00: a start at 18.59 is past, while one at 19.00 still counts because
    // times are compared by the minute, not the second.
    SetClock(2013, 3, 31, 19, 0, 30);
    TFormPlanRecording &plan = *Online->Plan();
    FillAdd(plan, "2013.03.31", 18, 59);
    plan.SpeedButton1Click();
    EXPECT_EQ(Messages, QStringList{"Entered time is in the past.  Please check time."});
    EXPECT_EQ(Radio.Plannedrecordings, 0);

    // The later job is added first, so the order expected below can only come from sorting.
    FillAdd(plan, "2013.04.02", 7, 0);
    plan.SpeedButton1Click();
    FillAdd(plan, "2013.03.31", 19, 0);
    plan.RadioButton2->setChecked(true); // a warning
    plan.CB_Recur->setChecked(true);
    plan.SpeedButton1Click();
    EXPECT_EQ(Messages.size(), 1) << Messages.join("\n").toStdString();
    EXPECT_EQ(Radio.Plannedrecordings, 2);
    EXPECT_EQ(Column(kPlanDate), (QStringList{"2013.03.31", "2013.04.02"})) << "sorted by date";
    EXPECT_EQ(plan.StringGrid1->Cells(kPlanName, 1), "Station");
    EXPECT_EQ(plan.StringGrid1->Cells(kPlanMode, 1), "1");
    EXPECT_EQ(plan.StringGrid1->Cells(kPlanRecur, 1), "*");
    // Start and end are kept as the digits of year, month, day, hour and minute read as one
    // number, less one. 19.00 on 31 March 2013 is 201303311900 and is kept as 201303311899, which
    // the clock exceeds from the job's own minute on.
    EXPECT_EQ(Radio.ScheduleStart, 201303311900 - 1);
    EXPECT_EQ(Radio.ScheduleEnd, 201303312359 - 1);
    EXPECT_TRUE(Online->TimerSchedule->isActive());
    EXPECT_EQ(Online->LabelRecordings->text(), "2");
    EXPECT_EQ(Online->LabelRecordings->toolTip(), "2 recording(s) planned");

    plan.FormCloseQuery();
    // The station name is left out of the file, so nine columns become eight fields. The empty
    // sixth field of the second line marks a job that doesn't recur.
    EXPECT_EQ(ReadBytes(Settings->RadioDir + "schedule"),
              "12;2013.03.31;19.00;23.59;1;*;1;1\n12;2013.04.02;07.00;23.59;0;;1;0\n");
    for (int i = 0; i < 2; ++i) {
        // Row 1 is chosen both times, because the second job moves up once the first is gone.
        plan.StringGrid1->SetRow(1);
        plan.SpeedButton5Click(ScheduleCaller::Window);
    }
    EXPECT_EQ(Radio.Plannedrecordings, 0);
    EXPECT_FALSE(QFile::exists(Settings->RadioDir + "schedule")) << "the last job took the file with it";
    EXPECT_FALSE(Online->TimerSchedule->isActive());
}

TEST_F(Schedule, AJobThatStartsBeforeTheRunningRecordingEndsIsRefused) {
    SetClock(2013, 3, 31, 18, 0);
    Plan({Job("12", "2013.03.31", "19.00", "20.00")});
    SetClock(2013, 3, 31, 19, 0);
    // This tick starts the job, so the two jobs added next are judged against a recording in
    // progress that ends at 20.00.
    TickAndWait();
    ASSERT_TRUE(Radio.schedulehasstarted);
    TFormPlanRecording &plan = *Online->Plan();
    FillAdd(plan, "2013.03.31", 19, 30);
    plan.SpeedButton1Click();
    // A start at exactly 20.00 is allowed, since the running job has ended by then. Only the 19.30
    // job overlaps, which is why a single message is expected.
    FillAdd(plan, "2013.03.31", 20, 0);
    plan.SpeedButton1Click();
    EXPECT_EQ(Messages,
              QStringList{"This recording would create a conflict with the recording that is busy. (You "
                          "will need to select a different time)"});
    EXPECT_EQ(Column(kPlanFrom), (QStringList{"19.00", "20.00"}));
    EXPECT_EQ(Column(kPlanMode), (QStringList{"9", "0"})) << "the running job stays first";
}

// A weekly record job: started at the first tick of its minute, ended at the first tick of
// its end minute, planned again a week on, the recording copied under the pattern's name.
TEST_F(Schedule, RecordJobStartsAndEndsOnItsMinutesAndIsCopiedByThePattern) {
    ScheduleSettings.CopyToFolder = true;
    ScheduleSettings.RenameFile = true;
    // The name the pattern will give is already taken, so the copy has to find another one without
    // touching this file.
    ASSERT_TRUE(WriteBytes(CopyDir.filePath("2013-03-31 - Station.mp3"), "older copy"));
    // One second before the start, to show that the job doesn't begin early.
    SetClock(2013, 3, 31, 18, 59, 59);
    Plan({Job("12", "2013.03.31", "19.00", "20.00", "0", "*", "1")});
    TickAndWait();
    EXPECT_FALSE(Radio.RecordingOn);
    SetClock(2013, 3, 31, 19, 0, 0);
    TickAndWait();
    EXPECT_TRUE(Radio.schedulehasstarted);
    EXPECT_TRUE(Radio.RecordingOn);
    EXPECT_EQ(Column(kPlanMode), QStringList{"9"});
    EXPECT_TRUE(Radio.RadioConnectionLost) << "a first connection that fails is retried by the heartbeat";
    EXPECT_EQ(Online->PageControl4->currentIndex(), 0);
    const QString recording = RecordedDir() + "/2013.03.31 19.00 - Station (Country).mp3";
    EXPECT_EQ(Radio.Recorder.File(), recording);
    EXPECT_EQ(Online->StringGridRecorded->RowCount(), 1) << "a copied recording gets no row";
    Radio.Recorder.Write("audio", 5); // what the download thread hands over

    SetClock(2013, 3, 31, 19, 59, 59);
    TickAndWait();
    EXPECT_TRUE(Radio.RecordingOn);
    // Earlier ticks may have asked for a stop as well, so only the increase at the end minute is
    // compared.
    const int stopsBefore = Stops;
    SetClock(2013, 3, 31, 20, 0, 0);
    TickAndWait();
    EXPECT_FALSE(Radio.RecordingOn);
    EXPECT_FALSE(Radio.schedulehasstarted);
    EXPECT_EQ(Stops, stopsBefore + 1);
    // With period 1 the job comes back a week later, 31 March becoming 7 April, and its mode
    // returns from 9 to 0 so that it can start again.
    EXPECT_EQ(Column(kPlanDate), QStringList{"2013.04.07"});
    EXPECT_EQ(Column(kPlanMode), QStringList{"0"});
    EXPECT_EQ(ReadBytes(CopyDir.filePath("2013-03-31 - Station (copy 1).mp3")), "audio");
    EXPECT_EQ(ReadBytes(CopyDir.filePath("2013-03-31 - Station.mp3")), "older copy");
    EXPECT_EQ(ReadBytes(recording), "audio") << "kept without DeleteAfterCopy";
    // Several ticks passed while the job ran, yet this line must be logged once and not on each of
    // them.
    EXPECT_EQ(Logged.count("Plannedrecordings>0 and schedulehasstarted (TIMER)"), 1);
    EXPECT_TRUE(Logged.contains("SCHEDULE: End time reached"));
    EXPECT_TRUE(Boxes.isEmpty()) << "the timer asks nothing";
}

// One combination of copy settings with the files expected after the job ends. A null copy means
// that no copy is looked for, and recordingKept tells whether the original must survive.
struct CopyCase {
    const char *name;
    bool rename, overwrite, deleteAfter, writable;
    const char *existing; // a file already in the copy folder, or null
    const char *copy;     // the copy's name, or null when none is made
    bool recordingKept;
};
class FinishedRecordingCopy : public Schedule, public ::testing::WithParamInterface<CopyCase> {};
TEST_P(FinishedRecordingCopy, FollowsTheSettingsAndNeverLosesData) {
    const CopyCase &c = GetParam();
    ScheduleSettings.CopyToFolder = true;
    ScheduleSettings.RenameFile = c.rename;
    ScheduleSettings.Overwrite = c.overwrite;
    ScheduleSettings.DeleteAfterCopy = c.deleteAfter;
    // The start time follows the station's name: for station 14 and a start at 19.00 this gives
    // "A-B 19.00.mp3", with the slash turned into a dash.
    ScheduleSettings.RenamePattern = "%R %h";
    // A folder whose parent doesn't exist makes the copy fail without relying on permissions,
    // which would not stop root.
    if (!c.writable)
        ScheduleSettings.CopyFolder = CopyDir.filePath("missing/folder");
    if (c.existing) {
        ASSERT_TRUE(WriteBytes(CopyDir.filePath(c.existing), "existing"));
    }
    SetClock(2013, 3, 31, 19, 0);
    Plan({Job("14", "2013.03.31", "19.00", "19.05")});
    // Job() writes "Station" as the name, so the cell is set to the name of station 14.
    OnlineFixture::Plan.StringGrid1->SetCells(kPlanName, 1, "A/B");
    TickAndWait();
    const QString recording = Radio.Recorder.File();
    EXPECT_EQ(QFileInfo(recording).fileName(), "2013.03.31 19.00 - A-B (NL).mp3");
    Radio.Recorder.Write("new audio", 9);
    SetClock(2013, 3, 31, 19, 5);
    TickAndWait();
    // DeleteAfterCopy removes the original only after a copy that succeeded. In the case "copy
    // fails" the option is on and the recording must still be there.
    EXPECT_EQ(QFile::exists(recording), c.recordingKept) << c.name;
    if (c.copy) {
        EXPECT_EQ(ReadBytes(CopyDir.filePath(c.copy)), "new audio") << c.name;
    }
    if (c.existing) {
        // The old contents may vanish only when overwriting is on and the copy takes the very same
        // name. In "own name taken" the copy gets "(copy 1)", so the existing file must be
        // unchanged.
        const bool replaced = c.overwrite && c.copy && QString(c.copy) == c.existing;
        EXPECT_EQ(ReadBytes(CopyDir.filePath(c.existing)), replaced ? "new audio" : "existing") << c.name;
    }
    if (!c.writable) {
        EXPECT_EQ(Logged.filter("failed; the original recording is kept").size(), 1) << c.name;
    }
    EXPECT_EQ(Radio.Plannedrecordings, 0);
}
INSTANTIATE_TEST_SUITE_P(
    Schedule, FinishedRecordingCopy,
    ::testing::Values(
        CopyCase{"own name", false, false, false, true, nullptr, "2013.03.31 19.00 - A-B (NL).mp3", true},
        CopyCase{"own name taken", false, false, false, true, "2013.03.31 19.00 - A-B (NL).mp3",
                 "2013.03.31 19.00 - A-B (NL) (copy 1).mp3", true},
        CopyCase{"renamed, sanitised", true, false, true, true, nullptr, "A-B 19.00.mp3", false},
        CopyCase{"renamed, overwrite", true, true, false, true, "A-B 19.00.mp3", "A-B 19.00.mp3", true},
        CopyCase{"copy fails", true, false, true, false, nullptr, nullptr, true}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores, so everything but letters is
        // removed: "own name taken" becomes "ownnametaken". Two cases must not become equal this
        // way, as the names have to be unique.
        QString name = info.param.name;
        return name.replace(QRegularExpression("[^A-Za-z]"), "").toStdString();
    });

TEST_F(Schedule, WarningShowsItsBoxOnceAndARecurringOneComesBack) {
    SetClock(2013, 3, 31, 8, 0);
    // Period 0 repeats daily: the warning of 31 March comes back on 1 April, where period 1 would
    // make it 7 April.
    Plan({Job("12", "2013.03.31", "08.00", "09.00", "1", "*", "0"),
          Job("12", "2013.04.05", "08.00", "09.00", "1")});
    TickAndWait();
    // The second tick falls in the same minute. By then the job has moved to the next day, so no
    // second box appears.
    TickAndWait();
    EXPECT_EQ(Boxes, QStringList{"ALERT|You have scheduled a warning for||Station"});
    EXPECT_EQ(Column(kPlanDate), (QStringList{"2013.04.01", "2013.04.05"}));
    EXPECT_EQ(Column(kPlanMode), (QStringList{"1", "1"}));
    EXPECT_TRUE(Online->TimerSchedule->isActive());
}

TEST_F(Schedule, JobsMissedWhileNotRunningGoAtTheFirstTickAfterStartUp) {
    // A weekly job saved while it was running, a single job whose time has passed, and a job still
    // to come an hour after the clock set below.
    ASSERT_TRUE(WriteBytes(Settings->RadioDir + "schedule", "12;2013.03.30;19.00;20.00;9;*;1;0\n"
                                                          "12;2013.03.31;06.00;07.00;0;;1;0\n"
                                                          "12;2013.03.31;09.00;10.00;2;;1;2\n"));
    Online->ReadScheduleAtStartup();
    EXPECT_EQ(Column(kPlanMode), (QStringList{"0", "0", "2"}))
        << "a job saved while it ran is not stuck first";
    SetClock(2013, 3, 31, 8, 0);
    TickAndWait();
    TickAndWait();
    // The weekly job moves from 30 March to 6 April and thereby behind the job of 31 March at
    // 09.00, while the single job of 06.00 is dropped.
    EXPECT_EQ(Column(kPlanDate), (QStringList{"2013.03.31", "2013.04.06"}));
    EXPECT_EQ(Column(kPlanFrom), (QStringList{"09.00", "19.00"}));
    EXPECT_FALSE(Radio.RecordingOn) << "missed jobs start nothing";
    EXPECT_EQ(Stops, 0);
}

TEST_F(Schedule, GuardKeepsOrQuitsTheScheduledRecording) {
    // Copying is switched on so that the empty copy folder checked at the end means something.
    ScheduleSettings.CopyToFolder = true;
    SetClock(2013, 3, 31, 19, 0);
    Plan({Job("12", "2013.03.31", "19.00", "20.00", "0", "*", "1")});
    TickAndWait();
    ASSERT_TRUE(Radio.RecordingOn);
    Radio.Recorder.Write("audio", 5);

    // Answer is still yes here, so a question would have ended the recording. The timer is turned
    // down without one, and the count of boxes below confirms it.
    EXPECT_FALSE(Online->EndSchedule(ScheduleCaller::Timer));
    Answer = kModalNo; // KEEP RECORDING
    EXPECT_FALSE(Online->EndSchedule(ScheduleCaller::Window));
    // The record button and the removal of the running job pass the same guard as EndSchedule.
    // Each of the three calls from the window asks once, which makes the three boxes.
    Online->SB_RadioRecordClick(ScheduleCaller::Window);
    OnlineFixture::Plan.StringGrid1->SetRow(1);
    OnlineFixture::Plan.SpeedButton5Click(ScheduleCaller::Window); // removing the running job is quitting it
    EXPECT_TRUE(Radio.RecordingOn);
    EXPECT_TRUE(Radio.schedulehasstarted);
    EXPECT_EQ(Radio.Plannedrecordings, 1);
    EXPECT_EQ(Boxes.size(), 3);
    EXPECT_EQ(Boxes.first(), "WARNING|A scheduled recording is busy.||DO YOU WANT TO QUIT THE RECORDING?");

    Answer = kModalYes; // QUIT RECORDING
    EXPECT_TRUE(Online->EndSchedule(ScheduleCaller::Window));
    EXPECT_FALSE(Radio.RecordingOn);
    EXPECT_FALSE(Radio.schedulehasstarted);
    EXPECT_EQ(Radio.Plannedrecordings, 0) << "quit by hand: not planned again";
    EXPECT_TRUE(QDir(CopyDir.path()).isEmpty()) << "no copy of a quit recording";
    EXPECT_TRUE(Online->EndSchedule(ScheduleCaller::Window)) << "nothing runs: no question";
    EXPECT_EQ(Boxes.size(), 4);
}

TEST_F(Schedule, ManualRecordingsAreListedContinuedAndDeletedByTheirOwnFile) {
    ASSERT_TRUE(QDir().mkpath(RecordedDir()));
    // One file without a date and one named as recordings are, to see both kinds in the list.
    ASSERT_TRUE(WriteBytes(RecordedDir() + "/foo.mp3", "foo"));
    ASSERT_TRUE(WriteBytes(RecordedDir() + "/2013.03.30 10.00 - Old (X).mp3", "old"));
    Online->StringGridRecordedDblClick(); // the empty grid's title row: nothing
    EXPECT_FALSE(Radio.PlayingRecording);

    PlayRadioAndWait(12);
    ASSERT_TRUE(Online->SB_RadioRecord->isEnabled());
    SetClock(2013, 3, 31, 19, 0, 5);
    Online->SB_RadioRecord->click();
    Radio.Recorder.Write("one", 3);
    Online->SB_RadioRecord->click();
    EXPECT_EQ(Online->LB_Filename->text(), "Stopped RECORDING");
    // Still the same minute, so the second recording gets the same file name. It has to continue
    // that file, giving "onetwo", and must not start it over.
    SetClock(2013, 3, 31, 19, 0, 50);
    Online->MI_RecordFromRadio->trigger();
    EXPECT_EQ(Online->LB_Filename->text(), "RECORDING Station (Country)");
    Radio.Recorder.Write("two", 3);
    Online->SB_RadioRecordClick(ScheduleCaller::Window);
    EXPECT_EQ(ReadBytes(RecordedDir() + "/2013.03.31 19.00 - Station (Country).mp3"), "onetwo");

    const TStringGrid *grid = Online->StringGridRecorded;
    QStringList rows;
    for (int row = 1; row < grid->RowCount(); ++row)
        rows << grid->Cells(0, row) + "|" + grid->Cells(1, row);
    // A name with a date and time is split over two columns; any other name stays whole in the
    // first. The two recordings share one file and therefore one row.
    EXPECT_EQ(rows,
              (QStringList{"2013.03.30 10.00|Old (X)", "foo.mp3|", "2013.03.31 19.00|Station (Country)"}));

    QString played;
    Online->Ports.PlayFile = [&played](const QString &file, const QString &, const QString &) {
        played = file;
        return true;
    };
    Online->StringGridRecorded->SetRow(3);
    Online->StringGridRecordedDblClick();
    EXPECT_EQ(played, RecordedDir() + "/2013.03.31 19.00 - Station (Country).mp3");
    EXPECT_TRUE(Radio.PlayingRecording);

    // Deleting the middle row shows that the file of the selected row goes and not a neighbour's.
    // The last row then moves up from 3 to 2.
    Online->StringGridRecorded->SetRow(2);
    Online->MI_DeleteRecordingClick();
    EXPECT_FALSE(QFile::exists(RecordedDir() + "/foo.mp3"));
    EXPECT_TRUE(QFile::exists(RecordedDir() + "/2013.03.30 10.00 - Old (X).mp3"));
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(1, 2), "Station (Country)");
}

// Only a playing station can be recorded: whatever takes its place ends the record controls,
// also a song or CD track that replaces it without a stop.
TEST_F(Schedule, RecordControlsEndWhenAnythingButAStationStarts) {
    // Three ways in which a station stops being what plays. The station is started anew for each,
    // so that the controls are enabled again before they are checked.
    const std::function<void()> replacements[] = {
        [this] { emit Playback.PlaybackStopped(); },
        [this] { emit Playback.SongStarted(3); },
        [this] { emit Playback.CDTrackStarted(2); },
    };
    for (const auto &replace : replacements) {
        PlayRadioAndWait(12);
        ASSERT_TRUE(Online->SB_RadioRecord->isEnabled());
        replace();
        EXPECT_FALSE(Online->SB_RadioRecord->isEnabled());
        EXPECT_FALSE(Online->MI_RecordFromRadio->isEnabled());
    }
}

TEST_F(Schedule, ManualRecordingCopiedLaterGetsNoRow) {
    ScheduleSettings.CopyToFolder = true;
    PlayRadioAndWait(12);
    Online->SB_RadioRecordClick(ScheduleCaller::Window);
    EXPECT_TRUE(Radio.RecordingOn);
    // The title row alone: with copying on, a recording is not listed here, not even while it
    // runs.
    EXPECT_EQ(Online->StringGridRecorded->RowCount(), 1);
    Online->SB_RadioRecordClick(ScheduleCaller::Window);
}

// The count is an int: a plan of more than 255 jobs keeps them all, in the file too.
TEST_F(Schedule, PlanBeyond255JobsKeepsEveryJob) {
    // The jobs are added with the latest date first, 299 - i days after 31 March, so the sort has
    // to turn the whole list round. A count kept in one byte would show 300 as 44.
    QVector<PlanRow> jobs;
    const QDate first(2013, 3, 31);
    for (int i = 0; i < 300; ++i)
        jobs.append(Job("12", PlanDateText(first.addDays(299 - i)), "19.00", "20.00"));
    Plan(jobs);
    EXPECT_EQ(Radio.Plannedrecordings, 300);
    EXPECT_EQ(Column(kPlanDate).first(), "2013.03.31");
    EXPECT_EQ(Online->LabelRecordings->text(), "300");
    OnlineFixture::Plan.FormCloseQuery();
    EXPECT_EQ(ReadBytes(Settings->RadioDir + "schedule").count('\n'), 300);
}

} // namespace

namespace {
// A planned recording of another station is due while the playing station's logo waits on
// a slow server: the tick runs from the event loop, not inside the logo's wait, so the pane
// names the station that records once the logo is given up.
TEST_F(Schedule, ATickDuringASlowLogoFetchStartsItsStationAndThePaneNamesIt) {
    StationListServer server;
    // The logo's answer is held back for 4 seconds, far longer than the start of the station may
    // take.
    server.Answer("/logo.png", CannedAnswer::Stalled(4000));
    Radio.RadioStations[12].Logo = server.Site() + "/logo.png";
    Radio.RadioStations[15] = TRadioStation{"15", "Second", "NL", "", "", "",
                                            QString("http://127.0.0.1:%1/y.mp3").arg(RawHttp::ClosedPort())};
    SetClock(2013, 3, 31, 19, 0, 0);
    Plan({Job("15", "2013.03.31", "19.00", "20.00")});
    OnlineFixture::Plan.StringGrid1->SetCells(kPlanName, 1, "Second");
    QElapsedTimer clock;
    clock.start();
    PlayRadioAndWait(12);
    EXPECT_LT(clock.elapsed(), 1000) << "the station's start waited for its logo";
    EXPECT_TRUE(Online->LogoFetchRunning());
    Online->SetScheduleTimerEnabled(true);
    // qWaitFor runs the event loop, through which the timer's tick must arrive while the logo is
    // still awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Radio.RecordingOn.load(); }, 5000)) << "the tick did not come";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Online->LogoFetchRunning(); }, 6000));
    // Events left over from the ended logo fetch get time to arrive, so a late change back to the
    // first station would be noticed.
    QTest::qWait(50);
    EXPECT_EQ(Radio.CurrentStation, 15);
    EXPECT_EQ(Online->LB_RadioNaam->text(), "Second");
    EXPECT_TRUE(Radio.Recorder.File().endsWith(" - Second (NL).mp3")) << Radio.Recorder.File().toStdString();
    // The timer is stopped before the teardown, so no further tick comes while the fixture is
    // being taken down.
    Online->SetScheduleTimerEnabled(false);
}
} // namespace

namespace {
// "Copy recording to": the target is replaced only by a whole copy; a recording that is
// gone is told and the file at the target stays; a copy that cannot be written says so.
TEST_F(Schedule, CopyingARecordingNeverCostsTheFileAtTheTarget) {
    ASSERT_TRUE(WriteBytes(RecordedDir() + "/2013.03.30 10.00 - Old (X).mp3", "recorded"));
    Online->TabSheet14Show();
    ASSERT_EQ(Online->StringGridRecorded->RowCount(), 2);
    const QString target = CopyDir.filePath("kept.mp3");
    ASSERT_TRUE(WriteBytes(target, "the user's file"));
    // Takes the place of the file dialog and answers with a target that already exists, the case
    // in which data could be lost.
    Online->AskCopyTarget = [&](const QString &) { return target; };
    Online->StringGridRecorded->SetRow(1);

    Online->MI_CopyRecordingClick();
    EXPECT_EQ(ReadBytes(target), "recorded");
    // The folder listing also reveals temporary files that a copy might leave beside the target.
    EXPECT_EQ(QDir(CopyDir.path()).entryList(QDir::Files), QStringList{"kept.mp3"}) << "no partial file";

    ASSERT_TRUE(WriteBytes(target, "the user's file"));
    // The file is removed behind the page's back. Its row is still selected, so the handler meets
    // a recording that is listed but gone.
    ASSERT_TRUE(QFile::remove(RecordedDir() + "/2013.03.30 10.00 - Old (X).mp3"));
    Messages.clear();
    Online->MI_CopyRecordingClick();
    EXPECT_EQ(ReadBytes(target), "the user's file") << "nothing to copy: the target stays";
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().startsWith("The recording is no longer there"));

    ASSERT_TRUE(WriteBytes(RecordedDir() + "/2013.03.30 10.00 - Old (X).mp3", "recorded"));
    const QString lockedTarget = CopyDir.filePath("locked/kept.mp3");
    ASSERT_TRUE(WriteBytes(lockedTarget, "the user's file"));
    // The folder may be read and entered but not written to, so no new file can be made in it or
    // moved over the target, while the file there stays readable for the check.
    ASSERT_TRUE(QFile::setPermissions(CopyDir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
    Online->AskCopyTarget = [&](const QString &) { return lockedTarget; };
    Messages.clear();
    Online->MI_CopyRecordingClick();
    // Write permission is given back before the checks, so that the temporary folder can be
    // cleared even when one of them ends the test.
    QFile::setPermissions(CopyDir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_EQ(ReadBytes(lockedTarget), "the user's file");
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages.first().startsWith("Recording not copied to"));
    }
}
} // namespace

} // namespace schedule_test
