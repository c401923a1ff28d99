// Switching the music library in the real main window, with a private home: the playing
// song stays alone in the queue and playable, a damaged folder set or a failed save of the
// library being left never costs that library anything.
#include "app/createforms.h"
#include "app/form1.h"
#include "audio/engine.h"
#include "audio/fixtures.h"
#include "core/commandline.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/stringgrid.h"
#include "library/librarystate.h"
#include "library/ui/librarywindow.h"
#include "library/ui/queueview.h"
#include "libraryui/libraryfixture.h"
#include "playback/ui/playbackwindow.h"
#include "support/casename.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace libraryswitch_test {

namespace {
// "Check out" (work.dir) holds five songs, "Default" (default.dir) two others.
class LibrarySwitch : public MainWindowLibrary {
protected:
    void SetUp() override {
        MainWindowLibrary::SetUp();
        Work = Root.path() + "/work";
        Other = Root.path() + "/other";
        ASSERT_TRUE(QDir().mkpath(Config));
        const Fixture::Pcm pcm(size_t(44100 * 2 * 2), 1000); // two seconds
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE(QDir().mkpath(Work + "/Artist/Album"));
            ASSERT_TRUE(
                Fixture::WriteWav(Work + QString("/Artist/Album/0%1 - Work %1.wav").arg(i), 44100, 2, pcm));
        }
        ASSERT_TRUE(QDir().mkpath(Other + "/Band/Record"));
        for (int i = 1; i <= 2; ++i)
            ASSERT_TRUE(
                Fixture::WriteWav(Other + QString("/Band/Record/0%1 - Other %1.wav").arg(i), 44100, 2, pcm));
        ASSERT_TRUE(WriteBytes(Config + "/work.dir", ("[Local]\n-1;" + Work + "\n").toUtf8()));
        ASSERT_TRUE(WriteBytes(Config + "/default.dir", ("[Local]\n-1;" + Other + "\n").toUtf8()));
    }
    void TearDown() override {
        MainWindowLibrary::TearDown();
        Audio::Free();
    }
    void Start() {
        MainWindowLibrary::Start();
        // The start-up opens the configured output; the test plays on the null one.
        Audio::Free();
        Audio::SetNullClockManual(true);
        ASSERT_TRUE(Audio::Init(0, 44100, 0));
    }
    QString Ini() const { return QString::fromUtf8(ReadBytes(Config + "/VYKMusicPlayer.ini")); }

    QString Work, Other;
};

TEST_F(LibrarySwitch, ThePlayingSongStaysAloneInTheQueueAndCanBeRestarted) {
    Start();
    ASSERT_EQ(Form1->Lib.SongCount, 5);
    // The third of five queue rows plays.
    Form1->Library().LB_Artist1->setCurrentRow(0);
    Form1->Library().LB_Artist1Clicked();
    ASSERT_EQ(Form1->Library().SG_All->RowCount(), 6);
    Form1->Library().SG_All->SetRow(3);
    Form1->Library().SG_AllDblClick();
    ASSERT_EQ(Form1->QueueData.PlayQueue.Count(), 5);
    ASSERT_EQ(Form1->QueueData.PlayQueue.PlayingRow(), 3);
    const QString title = Form1->Playback().LB_Titel->text();
    const QString file = Form1->Lib.Songs[static_cast<size_t>(Form1->QueueData.songplaying)].FileName.Text();
    ASSERT_TRUE(file.startsWith("03 - Work 3")) << file.toStdString();
    ASSERT_TRUE(Form1->Playback().Timer1->isActive());

    // Whoever lists the library or the queue elsewhere hears of the switch.
    int libraryTold = 0, queueTold = 0;
    QObject::connect(&Form1->Lib, &LibraryState::LibraryChanged, [&] { ++libraryTold; });
    QObject::connect(&Form1->QueueData, &QueueState::QueueChanged, [&] { ++queueTold; });
    Form1->Library().CB_Library->setCurrentIndex(0);
    ASSERT_EQ(Form1->Lib.SongCount, 2);
    EXPECT_EQ(Settings->LibraryIndex, 0);
    EXPECT_GT(libraryTold, 0);
    EXPECT_EQ(queueTold, 1);
    auto expectCarriedRow = [&](const char *when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(Form1->QueueData.PlayQueue.Count(), 1);
        EXPECT_EQ(Form1->QueueData.PlayQueue.SongAt(1), Form1->Lib.SongCount);
        EXPECT_EQ(Form1->QueueData.PlayQueue.PlayingRow(), 1);
        ASSERT_EQ(Form1->Library().SG_Play->RowCount(), 2);
        EXPECT_EQ(Form1->Library().SG_Play->Cells(0, 1), QString::fromUtf8("\u00BB"));
        EXPECT_EQ(Form1->Library().SG_Play->Cells(6, 1), QString::number(Form1->Lib.SongCount));
        EXPECT_EQ(Form1->Lib.Songs[static_cast<size_t>(Form1->Lib.SongCount)].FileName.Text(), file);
    };
    expectCarriedRow("after the switch");
    EXPECT_EQ(Form1->QueueData.songplaying, Form1->Lib.SongCount);
    EXPECT_EQ(Form1->QueueData.songrowplaying, 1);
    EXPECT_TRUE(Form1->Playback().Timer1->isActive()) << "the song plays on";
    Form1->Library().ShowPlayQueue(); // a redraw brings no old row back
    expectCarriedRow("after a redraw");

    // No song of the new library takes the carried song's place.
    Form1->Playback().SB_NextClick();
    EXPECT_FALSE(Form1->QueueData.songplaying >= 0 && Form1->QueueData.songplaying < Form1->Lib.SongCount)
        << Form1->QueueData.songplaying;
    expectCarriedRow("after next");

    Form1->Playback().SB_StopClick();
    Form1->Library().SG_Play->SetRow(1);
    Form1->Playback().SG_PlayDblClick();
    EXPECT_EQ(Form1->QueueData.songplaying, Form1->Lib.SongCount);
    EXPECT_EQ(Form1->Playback().LB_Titel->text(), title);
    EXPECT_TRUE(Form1->Playback().Timer1->isActive());
    expectCarriedRow("after the restart");

    // Songs of the new library queue after it.
    Form1->Library().LB_Artist1->setCurrentRow(0);
    Form1->Library().LB_Artist1Clicked();
    Form1->Library().MI_SGALL_AddAllClick();
    ASSERT_EQ(Form1->QueueData.PlayQueue.Count(), 3);
    EXPECT_EQ(Form1->Library().SG_Play->Cells(6, 2), "0");
    EXPECT_EQ(Form1->Library().SG_Play->Cells(6, 1), QString::number(Form1->Lib.SongCount));
}

// A folder-set file that cannot be read, or that is not one, is refused before anything
// of the library in use is given up: its songs, its folders (later saved in the ini) and
// its place in the chooser.
struct RefusedCase {
    const char *name;
    QByteArray text; // empty: the file is a folder, which cannot be read
};
void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }
class RefusedFolderSet : public LibrarySwitch, public ::testing::WithParamInterface<RefusedCase> {};
TEST_P(RefusedFolderSet, TheSwitchStopsTellsTheUserAndKeepsTheLibraryInUse) {
    ASSERT_TRUE(QFile::remove(Config + "/default.dir"));
    if (GetParam().text.isEmpty())
        ASSERT_TRUE(QDir().mkpath(Config + "/default.dir"));
    else
        ASSERT_TRUE(WriteBytes(Config + "/default.dir", GetParam().text));
    Start();
    ASSERT_EQ(Form1->Lib.SongCount, 5);
    Form1->Library().LB_Artist1->setCurrentRow(0);
    Form1->Library().LB_Artist1Clicked();
    Form1->Library().MI_SGALL_AddAllClick();
    ASSERT_EQ(Form1->QueueData.PlayQueue.Count(), 5);
    Home.Messages.clear();

    Form1->Library().CB_Library->setCurrentIndex(0);
    EXPECT_EQ(Home.Messages.size(), 1);
    EXPECT_TRUE(Home.Messages.value(0).contains("default.dir")) << Home.Messages.value(0).toStdString();
    EXPECT_EQ(Form1->Library().CB_Library->currentIndex(), 1);
    EXPECT_EQ(Settings->LibraryIndex, 1);
    EXPECT_EQ(Form1->Lib.SongCount, 5);
    EXPECT_EQ(Form1->QueueData.PlayQueue.Count(), 5);
    EXPECT_EQ(Settings->IncludeLocaleDirs.List(), QStringList{Work});
    EXPECT_EQ(Settings->ExcludeLocaleDirs.Count() + Settings->IncludeExternalDirs.Count() +
                  Settings->ExcludeExternalDirs.Count(),
              0);
    Close();

    // The close saves the library in use, folders and all.
    const QString ini = Ini();
    EXPECT_TRUE(ini.contains(Work)) << ini.toStdString();
    EXPECT_FALSE(ini.contains("words")) << ini.toStdString();
    EXPECT_EQ(ReadBytes(Config + "/work.db").size(), 5 * 2784);
    EXPECT_FALSE(QFile::exists(Config + "/music.db"));
}
INSTANTIATE_TEST_SUITE_P(LibrarySwitch, RefusedFolderSet,
                         ::testing::Values(RefusedCase{"unreadable", {}},
                                           RefusedCase{"binary", QByteArray("\x7F"
                                                                            "ELF\x02\x01\x01\x00",
                                                                            8) +
                                                                     QByteArray(300, '\x03')},
                                           RefusedCase{"words", "some words\nwhere folders\nshould be\n"},
                                           RefusedCase{"a blank line", QByteArray(1, '\n')}),
                         CaseNamer([](const auto &c) { return c.name; }));

// The library being left is written at the switch; when that fails the user is asked as
// at the close, and "NO" keeps the library in use.
TEST_F(LibrarySwitch, AFailedSaveOfTheLibraryLeftAsksAndNoStays) {
    Start();
    ASSERT_EQ(Form1->Lib.SongCount, 5);
    ASSERT_TRUE(Form1->Lib.DatabaseLoaded);
    // A folder in the database's place makes every write of it fail.
    QFile::remove(Config + "/work.db");
    ASSERT_TRUE(QDir().mkpath(Config + "/work.db"));
    QStringList asked;
    int answer = kModalNo;
    TFormShowMyDialog::SetAnswerer([&](const QString &caption, const QStringList &lines) {
        asked << caption + ": " + lines.join(" | ");
        return answer;
    });

    Form1->Library().CB_Library->setCurrentIndex(0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).contains("Could not save the music database")) << asked.at(0).toStdString();
    EXPECT_TRUE(asked.at(0).contains("Switch anyway?")) << asked.at(0).toStdString();
    EXPECT_EQ(Form1->Library().CB_Library->currentIndex(), 1);
    EXPECT_EQ(Settings->LibraryIndex, 1);
    EXPECT_EQ(Form1->Lib.SongCount, 5);
    EXPECT_EQ(Settings->IncludeLocaleDirs.List(), QStringList{Work});

    answer = kModalYes;
    Form1->Library().CB_Library->setCurrentIndex(0);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(Form1->Library().CB_Library->currentIndex(), 0);
    EXPECT_EQ(Settings->LibraryIndex, 0);
    EXPECT_EQ(Form1->Lib.SongCount, 2);
    TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalYes; });
}

} // namespace

} // namespace libraryswitch_test
