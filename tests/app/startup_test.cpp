// The real main window started offscreen in a temporary home: folders, settings after
// start-up, the options that end or shape it, and the rules of the close.
#include "app/createforms.h"
#include "app/form1.h"
#include "core/configfile.h"
#include "core/corestate.h"
#include "core/folders.h"
#include "core/framelayout.h"
#include "core/settings.h"
#include "core/ui/formconfig.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formwizard.h"
#include "core/ui/showmessage.h"
#include "core/webhosts.h"
#include "library/librarystate.h"
#include "library/ui/gridsearchpanel.h"
#include "library/ui/librarywindow.h"
#include "online/radiostate.h"
#include "online/ui/archivepage.h"
#include "online/ui/onlinewindow.h"
#include "playback/ui/playbackwindow.h"
#include "remote/ui/remotewindow.h"
#include "rip/ui/ripwindow.h"
#include "support/qtapp.h"
#include "support/tempdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QToolButton>

#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace startup_test {

namespace {
// Each test goes through the same stages: SetUp points the home folders at a temporary directory
// and takes over everything that would wait for a user, the test writes the files it wants found
// into Config, Start builds and shows the window, and TearDown destroys it. Files that start-up is
// to read must be written before Start.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs against the user's
        // own home folder.
        ASSERT_TRUE(Root.isValid());
        Config = Root.path() + "/config/vykmusicplayer";
        // Set before Start, because the program finds its folders through these variables. They
        // stay set for the whole process, and the next SetUp overwrites them with its own root.
        qputenv("HOME", Root.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (Root.path() + "/config").toUtf8());
        // Texts are collected instead of shown, so a test can demand that there were none. The
        // handler captures this fixture, which is why TearDown has to take it out again.
        SetMessageHandler([this](const QString &text) { Messages << text; });
        // These close rules are those of a desktop with a tray; the program's tests of a
        // desktop without one are elsewhere.
        TForm1::SetTrayAvailability([] { return true; });
        // The wizard runs inside Start, so a test must assign Wizard before it calls Start. A
        // result of true stands for saved, false for closed without saving.
        TFormWizard::SetRunner([this](TFormWizard &wizard) { return Wizard ? Wizard(wizard) : false; });
        // Keeps only the first line of each question and answers from the front of Answers. With
        // {kModalYes, kModalNo} the first question gets Yes, the second No, and a third
        // kModalCancel, so an unexpected question never blocks the run.
        TFormShowMyDialog::SetAnswerer([this](const QString &, const QStringList &lines) {
            Questions << lines.at(0);
            return Answers.isEmpty() ? kModalCancel : Answers.takeFirst();
        });
    }

    void TearDown() override {
        // The forms go first, while the handlers are still in place, so that whatever they ask or
        // report while being destroyed still lands in this fixture. Core is a member and outlives
        // them.
        DestroyForms();
        TForm1::SetTrayAvailability(nullptr);
        TFormWizard::SetRunner(nullptr);
        TFormShowMyDialog::SetAnswerer(nullptr);
        SetMessageHandler(nullptr);
    }

    // Starts the program with the given options. The program path lies under Root too, so language
    // files for a test go into Root's bin/Local folder and not into a real installation.
    void Start(const QStringList &arguments = {}) {
        Core.Options = CommandLine(Root.path() + "/bin/vykmusicplayer", arguments);
        Window = CreateForms(Core);
        // A switched-on remote control listens on loopback, on a port of the system's choice.
        Window->Remote().ListenAddress = QHostAddress::LocalHost;
        Window->Remote().ListenPort = 0;
        // Hooked up before the window is shown, because an option such as --help closes the window
        // from the event loop, and a hook set later could miss that.
        Window->OnClosed = [this] { Closed = true; };
        Window->show();
        // Start-up work that was queued runs here, so tests can check its results as soon as Start
        // returns.
        QApplication::processEvents();
    }

    // Asks the window to close as the window manager would, then lets queued work run.
    void CloseWindow() {
        Window->close();
        QApplication::processEvents();
    }

    QTemporaryDir Root;
    // Passed to CreateForms by reference and shared with the window, so tests read paths and the
    // full-screen state from it directly.
    CoreState Core;
    TForm1 *Window = nullptr;
    QString Config;
    QStringList Messages, Questions;
    // Used up from the front. Assigning a new list also drops answers left over from an earlier
    // close.
    QList<int> Answers;
    TFormWizard::Runner Wizard; // what the test does in the wizard; none closes it unsaved
    // Set by the window's OnClosed only. A window that is hidden or minimized leaves it false,
    // which is how tests tell "gone from the screen" from "ended".
    bool Closed = false;
};
} // namespace

TEST_F(Startup, FreshStartCreatesTheConfigFoldersAndSetsTheStartValues) {
    Start();
    EXPECT_TRUE(Window->StartupCompleted());
    // Asks the program for its own list of subfolders, so a folder added there is checked here
    // without a change to this test.
    for (const QString &name : ConfigSubFolders())
        EXPECT_TRUE(QDir(Config + "/" + name).exists()) << name.toStdString();
    EXPECT_EQ(Core.ConfigDir, Config);
    EXPECT_EQ(Settings->Device, 1);
    EXPECT_EQ(Settings->TimerResponse, 80);
    // The setting alone is not enough: the timer must have been given the value as well.
    EXPECT_EQ(Window->Playback().Timer1->interval(), 80);
    EXPECT_EQ(Settings->CoverCacheDir, Config + "/cache");
    EXPECT_EQ(Settings->SongtextDir, Config + "/songtext");
    // This path ends in a slash, unlike the cache, songtext and archive folders, so code that
    // appends file names has to treat it differently.
    EXPECT_EQ(Settings->RadioDir, Config + "/radio/");
    EXPECT_EQ(Core.ArchiveDir, Config + "/archive");
    EXPECT_TRUE(Settings->SaveLyricsInTag);
    EXPECT_TRUE(Settings->CacheExternal);
    EXPECT_TRUE(Settings->ShowCover);
    EXPECT_TRUE(Settings->CoverAboveLyrics);
    EXPECT_FALSE(Settings->NetworkControl) << "a fresh install must not listen on the network";
    EXPECT_FALSE(Window->Remote().ListenerRunning());
    // Root is the home folder of this run, so the copy folder starts out as the user's home.
    EXPECT_EQ(ScheduleSettings.CopyFolder, Root.path());
    EXPECT_EQ(Window->QueueData.songrowplaying, 1);
    EXPECT_EQ(Window->Radio.MaxRadioStation, 2000);
    // Stops the test on a wrong count, since the next check reads one entry by position. That
    // entry pins the order of the list as well as its length.
    ASSERT_EQ(Window->Library().CB_Genre->count(), 148);
    EXPECT_EQ(Window->Library().CB_Genre->itemText(12), "Other");
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("; ").toStdString();
}

// Joins the fixture with a parameter, so that each option list runs in a fresh home of its own.
class EndsWithoutWriting : public Startup, public ::testing::WithParamInterface<QStringList> {};
TEST_P(EndsWithoutWriting, LeavesTheFilesByteIdenticalAndAsksNothing) {
    // Plain filler contents, compared byte for byte at the end. Had the close saved anything, the
    // program's own output would have replaced them.
    const QByteArray ini = "v1.0\nsome settings\n", db = QByteArray(2784, 'x');
    ASSERT_TRUE(WriteBytes(Config + "/VYKMusicPlayer.ini", ini));
    ASSERT_TRUE(WriteBytes(Config + "/music.db", db));
    Start(GetParam());
    CloseWindow();
    EXPECT_TRUE(Closed);
    // The close must be silent too: a question here would have been answered with kModalCancel and
    // recorded.
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_EQ(ReadBytes(Config + "/VYKMusicPlayer.ini"), ini);
    EXPECT_EQ(ReadBytes(Config + "/music.db"), db);
}
// gtest allows only letters, digits and underscores in these names, so the dashes are dropped:
// mid(1) turns "--help" into "-help" and remove makes it "help". The three results, "help", "h"
// and "exit", stay distinct.
INSTANTIATE_TEST_SUITE_P(Startup, EndsWithoutWriting,
                         ::testing::Values(QStringList{"--help"}, QStringList{"-h"}, QStringList{"-exit"}),
                         [](const auto &info) { return info.param.at(0).mid(1).remove('-').toStdString(); });

// CloseWindow is deliberately absent here. The extra round of events gives a queued close its
// chance to run, and the start-up must not count as completed.
TEST_F(Startup, HelpClosesTheWindowByItself) {
    Start({"--help"});
    QApplication::processEvents();
    EXPECT_TRUE(Closed);
    EXPECT_FALSE(Window->StartupCompleted());
}

// Two of the folder sets, "default" and "WORK", must not turn up under their file names, and the
// second is in capitals to show that case does not matter. The others are listed without their
// extension.
TEST_F(Startup, LibrariesComeFromTheFolderSetsButDefaultAndWork) {
    for (const char *name : {"default.dir", "WORK.DIR", "Jazz.dir", "Rock.dir"})
        ASSERT_TRUE(WriteBytes(Config + "/" + name, "\n"));
    // A file with another extension in the same folder must not become a library.
    ASSERT_TRUE(WriteBytes(Config + "/notes.txt", "\n"));
    Start();
    QStringList items;
    for (int i = 0; i < Window->Library().CB_Library->count(); ++i)
        items << Window->Library().CB_Library->itemText(i);
    EXPECT_EQ(items, (QStringList{"Default", "Check out", "Jazz", "Rock"}));
}

// The option list and the DeviceBuffer setting expected after start-up.
struct BufferCase {
    QStringList arguments;
    int want;
};
class DeviceBufferParameter : public Startup, public ::testing::WithParamInterface<BufferCase> {};
// With -cdb first, "300" is taken as it stands, while "x" or a missing value gives 250. Behind
// -shuffle the same "-cdb 300" is not looked at, and the setting is 500.
TEST_P(DeviceBufferParameter, OnlyAsTheFirstParameter) {
    Start(GetParam().arguments);
    EXPECT_EQ(Settings->DeviceBuffer, GetParam().want);
}
// The argument lists hold dashes and repeat each other, so the cases are named by position: Case0
// to Case3.
INSTANTIATE_TEST_SUITE_P(Startup, DeviceBufferParameter,
                         ::testing::Values(BufferCase{{"-cdb", "300"}, 300}, BufferCase{{"-cdb", "x"}, 250},
                                           BufferCase{{"-cdb"}, 250},
                                           BufferCase{{"-shuffle", "-cdb", "300"}, 500}),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

// Here -noshuffle comes after -shuffle. Picture 4 is the button's off state; the test of --shuffle
// expects 3 for on.
TEST_F(Startup, NoShuffleWinsOverShuffle) {
    Start({"-shuffle", "-noshuffle"});
    EXPECT_FALSE(Settings->Shuffle);
    EXPECT_EQ(Window->Library().ShuffleImageIndex, 4);
}

// Given with two dashes, while other tests use one: both spellings work. The picture, the hint and
// the menu item are checked beside the setting because they are separate states that must agree
// with it.
TEST_F(Startup, ShuffleOptionTurnsTheButtonOn) {
    Start({"--shuffle"});
    EXPECT_TRUE(Settings->Shuffle);
    EXPECT_EQ(Window->Library().ShuffleImageIndex, 3);
    EXPECT_EQ(Window->Library().SB_Shuffle->toolTip(), "SHUFFLE: On");
    EXPECT_TRUE(Window->Library().Mi_ReShuffle->isEnabled());
}

// The box is ticked without saving the options, so the tick takes effect at the very next close.
// No answer is prepared because none should be needed.
TEST_F(Startup, MinimizeOnCloseMinimizesInstead) {
    Start();
    Window->FormConfig->CB_MinimizeOnClose->setChecked(true);
    CloseWindow();
    EXPECT_FALSE(Closed);
    EXPECT_TRUE(Window->isMinimized());
}

// What is going on when the close is asked for, the answers given in order, and the outcome.
// closed and hidden are separate because HIDE takes the window off the screen and keeps the
// program running, while a real close leaves both true.
struct CloseCase {
    const char *name;
    bool planned, playing, downloading;
    QList<int> answers;
    bool closed, hidden;
    QStringList questions;
};
class CloseRules : public Startup, public ::testing::WithParamInterface<CloseCase> {};
// Sets up the situation through the state the close looks at, closes once, and compares the
// outcome with the questions asked on the way.
TEST_P(CloseRules, AskAndDecide) {
    const CloseCase &c = GetParam();
    Start();
    // The close looks at this count, so no real schedule has to be made.
    Window->Radio.Plannedrecordings = c.planned ? 1 : 0;
    // A server that takes the connection and never answers keeps the download running.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QTemporaryDir downloads;
    if (c.downloading) {
        // The system picked the server's port, so the address is put together at run time. The
        // target lies in a directory of its own, where the check for a leftover .part file looks.
        Window->Radio.Downloads.Append(QString("http://127.0.0.1:%1/episode.mp3").arg(silent.serverPort()),
                                       downloads.filePath("episode.mp3"));
        // Without a running download the case would pass or fail for the wrong reason, so this is
        // made certain before the close.
        ASSERT_TRUE(Window->Radio.DownloadBusy());
    }
    // A running Timer1 is what counts as playing for the close, so no song or audio device is
    // needed.
    if (c.playing)
        Window->Playback().Timer1->start();
    Answers = c.answers;
    Answers << kModalYes; // closes anyway should a write fail
    CloseWindow();
    EXPECT_EQ(Closed, c.closed);
    // A window that closed is hidden as well, so the closing cases expect true here too.
    EXPECT_EQ(Window->isHidden(), c.hidden);
    if (c.downloading && c.closed) { // "YES" breaks the transfer off and leaves no half file
        EXPECT_FALSE(Window->Radio.DownloadBusy());
        EXPECT_FALSE(QFile::exists(downloads.filePath("episode.mp3.part")));
    }
    // Only as many questions as the case lists are compared, because a failed write may add one of
    // its own after them.
    QStringList asked = Questions.mid(0, c.questions.size());
    EXPECT_EQ(asked, c.questions);
}
// For a planned recording kModalYes is HIDE and kModalNo is QUIT. For a download kModalYes keeps
// the window open and kModalNo ends the program. In PlannedHideWhilePlaying the Yes chooses HIDE,
// then the question about the music gets No, and the window ends up hidden with the program alive.
INSTANTIATE_TEST_SUITE_P(
    Startup, CloseRules,
    ::testing::Values(
        CloseCase{
            "PlannedHide", true, false, false, {kModalYes}, false, true, {"There is a shedule planned."}},
        CloseCase{"PlannedHideWhilePlaying",
                  true,
                  true,
                  false,
                  {kModalYes, kModalNo},
                  false,
                  true,
                  {"There is a shedule planned.", "Vyk Music Player is still playing music."}},
        CloseCase{"PlannedQuit", true, false, false, {kModalNo}, true, true, {"There is a shedule planned."}},
        CloseCase{"DownloadNoKeepsOpen",
                  false,
                  false,
                  true,
                  {kModalYes},
                  false,
                  false,
                  {"You are downloading a PODCAST."}},
        CloseCase{"DownloadYesCloses",
                  false,
                  false,
                  true,
                  {kModalNo},
                  true,
                  true,
                  {"You are downloading a PODCAST."}},
        // After HIDE the program stays alive for the recording; the download just goes on.
        CloseCase{"HideThenNoDownloadQuestion",
                  true,
                  false,
                  true,
                  {kModalYes},
                  false,
                  true,
                  {"There is a shedule planned."}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Startup, FailedWriteAtCloseIsShownAndTheWindowComesBack) {
    Start();
    // A folder where the settings file should go makes every write fail, even as root.
    ASSERT_TRUE(QDir().mkpath(Config + "/VYKMusicPlayer.ini"));
    // For this question kModalNo means stay and kModalYes means close without having saved.
    Answers = {kModalNo};
    CloseWindow();
    EXPECT_FALSE(Closed);
    EXPECT_TRUE(Window->isVisible());
    // Guards the next line, since last() must not be called on an empty list. The last question is
    // taken because the one about the failed write is the one that decides.
    ASSERT_FALSE(Questions.isEmpty());
    EXPECT_TRUE(Questions.last().startsWith("Could not save"));

    // The folder still blocks the settings file, so the second close runs into the same question,
    // and this time the user gives the file up.
    Answers = {kModalYes};
    CloseWindow();
    EXPECT_TRUE(Closed);
}

// A language whose file is missing this run gives English, but the close keeps the
// user's choice in the file.
TEST_F(Startup, StoredLanguageWithoutItsFileSurvivesAClose) {
    // Written with the program's own formatter, so the file is a valid one that differs from the
    // defaults only in the language.
    ConfigData stored;
    stored.Settings.Language = "NL";
    ASSERT_TRUE(WriteBytes(Config + "/VYKMusicPlayer.ini", FormatConfig(stored)));
    Start();
    // The language in use and the one stored are two things here: EN for this run, as the
    // temporary program folder holds no NL file, and NL for the file.
    EXPECT_EQ(Settings->Language, "EN");
    CloseWindow();
    // The file is written by the close, so reading it back says something only once the window has
    // really closed.
    ASSERT_TRUE(Closed);
    ConfigData back;
    ASSERT_EQ(ParseConfig(ReadBytes(Config + "/VYKMusicPlayer.ini"), back), ConfigReadResult::Read);
    EXPECT_EQ(back.Settings.Language, "NL");
}

// After "HIDE" the tray is the only way back to the window and the only way out.
TEST_F(Startup, TrayMenuHoldsTheFrameItemsAfterTheTransport) {
    Start();
    QStringList captions;
    // Separators have no caption and are noted as "-", so the grouping of the menu is compared
    // together with its order.
    for (QAction *item : Window->Playback().PM_Panel->actions())
        captions << (item->isSeparator() ? "-" : item->text());
    EXPECT_EQ(captions, (QStringList{"Play", "Pause", "Stop", "Previous", "Next", "-", "Fullscreen", "-",
                                     "About", "Exit"}));
}

class ShowFromTheTray : public Startup, public ::testing::WithParamInterface<bool> {};
// Runs once for a click on the tray icon and once for the menu item. Both must do the same: show
// the window and nothing more.
TEST_P(ShowFromTheTray, BringsTheHiddenWindowBack) {
    Start();
    Window->Radio.Plannedrecordings = 1;
    Answers = {kModalYes}; // HIDE
    CloseWindow();
    ASSERT_TRUE(Window->isHidden());
    // One menu item serves two purposes. While the window is hidden it reads "SHOW" and brings the
    // window back; otherwise it reads "Fullscreen" and switches the mode.
    EXPECT_EQ(Window->MI_Fullscreen->text(), "SHOW");
    // The click is made by emitting the icon's signal, as the offscreen run has no tray to click
    // in.
    if (GetParam())
        emit Window->Playback().TrayIcon1->activated(QSystemTrayIcon::Trigger);
    else
        Window->MI_Fullscreen->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Closed);
    EXPECT_EQ(Window->MI_Fullscreen->text(), "Fullscreen");
    EXPECT_FALSE(Core.IsFullscreen) << "showing a hidden window is all it does";
}
INSTANTIATE_TEST_SUITE_P(Startup, ShowFromTheTray, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "ClickOnTheIcon" : "FullscreenItem"; });

TEST_F(Startup, ExitFromTheTrayAfterHideWritesTheLibraryAndTheSettings) {
    Start();
    Window->Radio.Plannedrecordings = 1;
    Answers = {kModalYes}; // HIDE
    CloseWindow();
    ASSERT_TRUE(Window->isHidden());
    ASSERT_FALSE(Closed);
    // HIDE by itself writes neither file. Making sure of that here proves that the files found at
    // the end come from the exit.
    ASSERT_FALSE(QFile::exists(Config + "/VYKMusicPlayer.ini"));
    ASSERT_FALSE(QFile::exists(Config + "/music.db"));

    Window->FormConfig->CB_MinimizeOnClose->setChecked(true); // "Exit" closes even so
    // Drops the question asked for HIDE, so that the comparison below covers the exit alone.
    Questions.clear();
    Answers = {kModalNo}; // QUIT
    Window->MenuItem58->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Closed);
    EXPECT_EQ(Questions, QStringList{"There is a shedule planned."});
    EXPECT_TRUE(QFile::exists(Config + "/VYKMusicPlayer.ini"));
    EXPECT_TRUE(QFile::exists(Config + "/music.db"));
}

TEST_F(Startup, FullscreenItemOfAShownWindowSwitchesFullScreenBackAndForth) {
    Start();
    Window->MI_Fullscreen->trigger();
    // The program's own flag and the window state are kept apart, so each step checks both.
    EXPECT_TRUE(Core.IsFullscreen);
    EXPECT_TRUE(Window->windowState().testFlag(Qt::WindowFullScreen));
    Window->MI_Fullscreen->trigger();
    EXPECT_FALSE(Core.IsFullscreen);
    EXPECT_FALSE(Window->windowState().testFlag(Qt::WindowFullScreen));
}

// The options box shows the stored remote-control switch, so that saving the options
// unchanged keeps it.
class StoredNetworkControl : public Startup, public ::testing::WithParamInterface<bool> {};
TEST_P(StoredNetworkControl, IsShownInTheOptionsBox) {
    ConfigData stored;
    stored.Settings.NetworkControl = GetParam();
    ASSERT_TRUE(WriteBytes(Config + "/VYKMusicPlayer.ini", FormatConfig(stored)));
    Start();
    // The stored value has to reach two places: the check box, which a later save reads, and the
    // listener itself.
    EXPECT_EQ(Window->FormConfig->CB_NetworkControl->isChecked(), GetParam());
    EXPECT_EQ(Window->Remote().ListenerRunning(), GetParam());
    // Ends the listener before the forms are destroyed. It is called in both cases, also when none
    // was started.
    Window->Remote().StopListener();
}
INSTANTIATE_TEST_SUITE_P(Startup, StoredNetworkControl, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "On" : "Off"; });

// The first start runs the wizard; its Save leaves the default library's folder set and the
// settings, and a database found without a configuration file is kept aside, not lost.
TEST_F(Startup, FirstStartWizardSaveWritesTheDefaultLibrary) {
    // A Music folder in the home directory is what the wizard offers on its first page, as the
    // check of offered shows.
    ASSERT_TRUE(QDir(Root.path()).mkpath("Music"));
    // A database with no settings file beside it still counts as a first start. Its contents must
    // turn up in music.db.bak.
    ASSERT_TRUE(WriteBytes(Config + "/music.db", "old library"));
    const QString extra = Root.path() + "/More music";
    QStringList offered;
    QString browsedLabel;
    // Runs inside Start, while the locals captured by reference are still alive. It must not be
    // run after this test body has ended.
    Wizard = [&](TFormWizard &wizard) {
        for (int i = 0; i < wizard.FolderListBoxes[0]->count(); ++i)
            offered << wizard.FolderListBoxes[0]->item(i)->text();
        // Stands in for the folder dialog, so both AddFolderClick calls below receive the same
        // path.
        wizard.ChooseFolder = [&] { return extra; };
        wizard.AddFolderClick(0);
        // The lists are numbered in the order of the sections in the file: 0 is [Local] and 3 is
        // [ExtOffline].
        wizard.AddFolderClick(3);
        // A folder is added with its box ticked. This one is unticked to get both flags into the
        // file: -1 for ticked and 0 for unticked.
        wizard.FolderListBoxes[3]->item(0)->setCheckState(Qt::Unchecked);
        wizard.TrackBar_Fade->setValue(0);
        wizard.ChooseProgram = [] { return QString("/opt/encoders/lame"); };
        wizard.BrowseProgramClick(0);
        browsedLabel = wizard.ProgramLabels[0]->text();
        wizard.SB_SaveClick();
        return true;
    };
    Start();
    // The label shows only the file name, while the setting keeps the full path.
    EXPECT_EQ(browsedLabel, "FOUND @ lame");
    EXPECT_EQ(Settings->LamePath, "/opt/encoders/lame");
    EXPECT_EQ(offered, QStringList{Root.path() + "/Music"});
    // Compared as a whole, because the file has a fixed shape: all four headers, with a blank line
    // between sections, even where a section has no folders.
    EXPECT_EQ(ReadBytes(Config + "/default.dir"),
              ("[Local]\n-1;" + Root.path() + "/Music\n-1;" + extra +
               "\n\n[ExtLocal]\n\n[Offline]\n\n[ExtOffline]\n0;" + extra + "\n")
                  .toUtf8());
    // The saved lists must also be in force for this run without a restart: list 0 as
    // IncludeLocaleDirs and list 3 as ExcludeExternalDirs.
    EXPECT_EQ(Settings->IncludeLocaleDirs.List(), (QStringList{Root.path() + "/Music", extra}));
    EXPECT_EQ(Settings->IncludeLocaleDirs.Flags(), (QVector<bool>{true, true}));
    EXPECT_EQ(Settings->ExcludeExternalDirs.Flags(), QVector<bool>{false});
    EXPECT_EQ(Settings->FadeTime, 0);
    EXPECT_EQ(ReadBytes(Config + "/music.db.bak"), "old library");
}

// This home has no Music folder, so the wizard offers nothing and its lists stay empty.
TEST_F(Startup, WizardWithEmptyListsWritesTheFourHeaders) {
    Wizard = [](TFormWizard &wizard) {
        wizard.SB_SaveClick();
        return true;
    };
    Start();
    EXPECT_EQ(ReadBytes(Config + "/default.dir"), "[Local]\n\n[ExtLocal]\n\n[Offline]\n\n[ExtOffline]\n");
}

// Asked for on a configured install, the wizard imports the previous folders when the user
// says yes; closed without Save it leaves every file as it was.
TEST_F(Startup, WizardImportsThePreviousFoldersAndCancelKeepsTheFiles) {
    // Made so that the wizard would have a home folder to offer. Its absence from the first list
    // then shows that the import replaces the offer instead of adding to it.
    ASSERT_TRUE(QDir(Root.path()).mkpath("Music"));
    // With a settings file present this is no first start, so the wizard appears only because of
    // -startwizard.
    ASSERT_TRUE(WriteBytes(Config + "/VYKMusicPlayer.ini", FormatConfig(ConfigData{})));
    // Holds a ticked and an unticked folder, and one section without any, so that the flags and
    // the empty list are carried over as well.
    const QByteArray db = QByteArray(2784, 'x'),
                     folders = "[Local]\n-1;/a\n0;/b\n\n[ExtLocal]\n-1;/c\n\n[Offline]\n"
                               "\n[ExtOffline]\n-1;/d\n";
    ASSERT_TRUE(WriteBytes(Config + "/music.db", db));
    ASSERT_TRUE(WriteBytes(Config + "/default.dir", folders));
    Answers = {kModalYes};
    std::array<QStringList, 4> lists;
    QList<bool> localChecked;
    Wizard = [&](TFormWizard &wizard) {
        for (std::size_t list = 0; list < lists.size(); ++list)
            for (int i = 0; i < wizard.FolderListBoxes[list]->count(); ++i)
                lists[list] << wizard.FolderListBoxes[list]->item(i)->text();
        for (int i = 0; i < wizard.FolderListBoxes[0]->count(); ++i)
            localChecked << (wizard.FolderListBoxes[0]->item(i)->checkState() == Qt::Checked);
        // Leaves without saving, so nothing of what was imported into the lists may reach the
        // disk.
        return false;
    };
    Start({"-startwizard"});
    EXPECT_EQ(Questions, QStringList{"Do you want the wizard to import them?"});
    EXPECT_EQ(lists[0], (QStringList{"/a", "/b"})) << "the offered home folder gives way to the import";
    // "-1;/a" comes in ticked and "0;/b" unticked.
    EXPECT_EQ(localChecked, (QList<bool>{true, false}));
    EXPECT_EQ(lists[1], QStringList{"/c"});
    EXPECT_TRUE(lists[2].isEmpty());
    EXPECT_EQ(lists[3], QStringList{"/d"});
    EXPECT_EQ(ReadBytes(Config + "/music.db"), db);
    EXPECT_EQ(ReadBytes(Config + "/default.dir"), folders);
    // No copy of the database is set aside either, unlike on a first start that is saved.
    EXPECT_FALSE(QFile::exists(Config + "/music.db.bak"));
}

// Choosing a language translates the wizard's own captions at once, so the pages that follow
// show in it; the main window follows only when it is translated.
TEST_F(Startup, WizardLanguageChoiceTranslatesTheWizardAtOnce) {
    // The first line names the language as the list shows it; each further line is English text, a
    // semicolon and the translation. The literal is split before "ck" because a hex escape takes
    // in every hex digit that follows, and the c would become part of it.
    ASSERT_TRUE(WriteBytes(Root.path() + "/bin/Local/VYKPlayer.DE",
                           "DE - Deutsch\nNext;Weiter\nPrevious;Zur\xc3\xbc"
                           "ck\nSave;Speichern\n"
                           "Add folder;Ordner hinzuf\xc3\xbcgen\nScan these local folders;Lokale Ordner\n"
                           "Options;Optionen\nArtists;K\xc3\xbcnstler\n"));
    QStringList shown;
    QString mainTab;
    Wizard = [&](TFormWizard &wizard) {
        EXPECT_EQ(wizard.NextButtons.first()->text(), "Next");
        const int german = wizard.CB_Language->findText("DE - Deutsch");
        EXPECT_EQ(german, 1);
        wizard.CB_Language->setCurrentIndex(german);
        // Changing the index from code does not emit activated, which Qt sends only for a choice
        // made by the user, so the test emits it itself.
        emit wizard.CB_Language->activated(german);
        // Texts from several pages are gathered, as the choice must reach the pages that are not
        // shown yet. The folder heading keeps its colon although the file has the text without
        // one.
        shown << Settings->Language << wizard.NextButtons.last()->text() << wizard.PrevButtons.first()->text()
              << wizard.SB_Save->text() << wizard.AddFolderButtons[0]->text()
              << wizard.FolderHeadings[0]->text() << wizard.OptionsHeading->text();
        // The wizard runs while Start is still at work, when Window may not be assigned yet, so
        // the main window is looked up among the top-level widgets. If it is not found, mainTab
        // stays empty and the check below fails.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *frame = qobject_cast<TForm1 *>(top))
                mainTab = frame->PageControl1->tabText(0);
        wizard.SB_SaveClick();
        return true;
    };
    Start();
    EXPECT_EQ(shown, (QStringList{"DE", "Weiter",
                                  QString::fromUtf8("Zur\xc3\xbc"
                                                    "ck"),
                                  "Speichern", QString::fromUtf8("Ordner hinzuf\xc3\xbcgen"),
                                  "Lokale Ordner:", "Optionen"}));
    EXPECT_EQ(mainTab, "Artists") << "the main window is not translated by the wizard";
    EXPECT_EQ(Window->PageControl1->tabText(0), QString::fromUtf8("K\xc3\xbcnstler"))
        << "but by the start-up after it";
}

// The window's own captions, check boxes and fixed labels and the grid titles follow the
// language; labels that show what plays are never looked up; back in English every text
// is the English it was made with.
TEST_F(Startup, VertaalForm1TranslatesCaptionsLabelsAndGridTitlesBothWays) {
    Start();
    // Written only after start-up, once Core.ProgramDir is known; the window has come up in
    // English by then.
    ASSERT_TRUE(WriteBytes(Core.ProgramDir + "/Local/VYKPlayer.NL",
                           "NL - Nederlands\nSearch;Zoeken\nShow All Albums;Toon alle albums\n"
                           "Tempo;Snelheid\nArtist;Artiest\nTrack;Spoor\nGenre;Soort\nTime;Tijd\n"
                           "Year;Jaar\nName;Naam\n"));
    LibraryWindow &library = Window->Library();
    PlaybackWindow &playback = Window->Playback();
    // The file has a translation for this very word, so a title that was looked up by mistake
    // would turn into "Zoeken".
    playback.LB_Titel->setText("Search"); // a song of that name plays
    // Reads the texts anew at each call, so the same list serves before, during and after the
    // change. Row 0 of a grid holds its column titles.
    const auto texts = [&] {
        return QStringList{library.SpeedButton7->text(),
                           library.CB_ShowAllThumbs->text(),
                           playback.Label34->text(),
                           playback.LB_Titel->text(),
                           library.SG_CUE->Cells(1, 0),
                           Window->Online().Archive->StringGrid2->Cells(4, 0),
                           Window->Rip().StringGridCD->Cells(0, 0),
                           Window->Rip().StringGridCD->Cells(4, 0),
                           Window->Online().SG_Disco->Cells(1, 0),
                           Window->Online().SG_ListenLive->Cells(1, 0)};
    };
    const QStringList english = texts();
    ASSERT_EQ(english, (QStringList{"Search", "Show All Albums", "Tempo:", "Search", "Artist", "Genre",
                                    "Track", "Time", "Year", "Name"}));
    Settings->Language = "NL";
    // Emptied after the language changes and before the texts are looked up again, so that no text
    // remembered from the other language is used.
    Core.Translation.EmptyCache();
    Window->VertaalForm1();
    // "Tempo:" is found in the file as "Tempo" and gets its colon back. The fourth entry is the
    // song title and must not change.
    EXPECT_EQ(texts(), (QStringList{"Zoeken", "Toon alle albums", "Snelheid:", "Search", "Artiest", "Soort",
                                    "Spoor", "Tijd", "Jaar", "Naam"}));
    Settings->Language = "EN";
    Core.Translation.EmptyCache();
    Window->VertaalForm1();
    EXPECT_EQ(texts(), english);
}

TEST_F(Startup, LeftPagesBringUpTheirMiddleTabs) {
    Start();
    // Lists only the tabs the user can see, in their order. Hidden ones remain in the control and
    // keep their index.
    const auto visibleTabs = [this] {
        QStringList tabs;
        for (int i = 0; i < Window->PageControl2->count(); ++i)
            if (Window->PageControl2->isTabVisible(i))
                tabs << Window->PageControl2->tabText(i);
        return tabs;
    };
    Window->PageControl1->setCurrentIndex(Window->PageControl1->indexOf(Window->Online().RadioPage));
    EXPECT_EQ(visibleTabs(), QStringList{"Radio"});
    // Makes Radio, number 3, the current middle tab. Going back to the first left page hides that
    // tab, so the window has to move to tab 0.
    Window->PageControl2->setCurrentIndex(3);
    Window->PageControl1->setCurrentIndex(0);
    EXPECT_EQ(visibleTabs(), (QStringList{"Browser", "Playing Queue", "CD Cover Browser"}));
    EXPECT_EQ(Window->PageControl2->currentIndex(), 0);
    // All eight tabs are still there whatever is visible, so fixed tab numbers stay valid.
    QStringList middle;
    for (int i = 0; i < Window->PageControl2->count(); ++i)
        middle << Window->PageControl2->tabText(i);
    EXPECT_EQ(middle, (QStringList{"Browser", "Playing Queue", "Files...", "Radio", "Podcast", "Archive",
                                   "CD", "CD Cover Browser"}));
}

TEST_F(Startup, F11TwiceReturnsToTheNormalState) {
    Start();
    QAction *fullScreen = Window->KeyboardAction("ActionFullScreen");
    ASSERT_TRUE(fullScreen);
    // The key itself is checked only as the action's shortcut; the test then triggers the action
    // directly and needs no keyboard focus.
    EXPECT_EQ(fullScreen->shortcut(), QKeySequence(Qt::Key_F11));
    fullScreen->trigger();
    EXPECT_TRUE(Window->IsFullscreen());
    fullScreen->trigger();
    EXPECT_FALSE(Window->IsFullscreen());
    EXPECT_FALSE(Window->windowState().testFlag(Qt::WindowFullScreen));
}

// Meta+S works the search bar of the grid on the middle page shown: the song grid's, or the
// queue's with the focus in its field; on a page without a grid it does nothing.
TEST_F(Startup, MetaSTogglesTheSearchBarOfTheMiddlePageShown) {
    Start();
    LibraryWindow &library = Window->Library();
    QAction *search = Window->KeyboardAction("ActionSearch");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->shortcut(), QKeySequence(Qt::META | Qt::Key_S));
    ASSERT_TRUE(library.SearchPanelBrowser->isHidden());
    ASSERT_TRUE(library.SearchPanelQueue->isHidden());

    Window->PageControl1->setCurrentIndex(kLeftFiles);
    // The left page must have brought up its middle page first, or the check for a page without a
    // grid would test another page.
    ASSERT_EQ(Window->PageControl2->currentIndex(), kMiddleFiles);
    search->trigger();
    EXPECT_TRUE(library.SearchPanelBrowser->isHidden());
    EXPECT_TRUE(library.SearchPanelQueue->isHidden());

    Window->PageControl1->setCurrentIndex(kLeftArtists);
    search->trigger();
    EXPECT_FALSE(library.SearchPanelBrowser->isHidden());
    // focusWidget gives the window's own focus child, which does not depend on the window being
    // active on the screen.
    EXPECT_NE(Window->focusWidget(), library.Edit5) << "the song grid's bar only shows";
    search->trigger();
    EXPECT_TRUE(library.SearchPanelBrowser->isHidden());

    // The queue has a bar of its own, so opening it must leave the song grid's bar closed.
    Window->PageControl2->setCurrentIndex(kMiddleQueue);
    search->trigger();
    EXPECT_FALSE(library.SearchPanelQueue->isHidden());
    EXPECT_EQ(Window->focusWidget(), library.Edit4);
    EXPECT_TRUE(library.SearchPanelBrowser->isHidden());
    search->trigger();
    EXPECT_TRUE(library.SearchPanelQueue->isHidden());
}

TEST_F(Startup, BackgroundPictureIsStretchedOnlyOverAWindowWiderThan1920) {
    Start();
    QLabel *background = Window->Image9;
    ASSERT_TRUE(background);
    ASSERT_FALSE(background->pixmap().isNull());
    // 1920 is the last width without stretching. The narrow width comes after the wide one to show
    // that stretching is switched off again, not just never switched on.
    const struct {
        int Width;
        bool Stretched;
    } cases[] = {{1920, false}, {2100, true}, {1500, false}};
    for (const auto &c : cases) {
        Window->resize(c.Width, 700);
        QApplication::processEvents();
        // A resize can be limited by the window's minimum size, and the other checks mean
        // something only at the width asked for.
        ASSERT_EQ(Window->width(), c.Width);
        EXPECT_EQ(background->hasScaledContents(), c.Stretched) << c.Width;
        EXPECT_EQ(background->geometry(), Window->centralWidget()->rect()) << c.Width;
    }
}

TEST_F(Startup, RefusedExitFromTheTrayKeepsMinimizeOnClose) {
    Start();
    Window->FormConfig->CB_MinimizeOnClose->setChecked(true);
    ASSERT_TRUE(QDir().mkpath(Config + "/VYKMusicPlayer.ini")); // the write at close fails
    Answers = {kModalNo};                                       // and the user stays
    // This exit closes the program even when minimizing on close is ticked, as another test shows.
    // When the user then decides to stay, the tick must still be there.
    Window->MenuItem58->trigger();
    EXPECT_FALSE(Closed);
    EXPECT_TRUE(Window->FormConfig->CB_MinimizeOnClose->isChecked());
}

// The options dialog edits the web hosts: Save stores them and hands them to the
// subsystems; the key and the secret never show in the clear.
TEST_F(Startup, OptionsSaveStoresTheWebHostsAndCancelKeepsTheLanguage) {
    Start();
    TFormConfig &options = *Window->FormConfig;
    // The dialog works on a copy of the hosts that has to be handed over before FormShow fills the
    // fields.
    options.Hosts = Window->Hosts;
    options.FormShow();
    EXPECT_EQ(options.HostEdits[4]->echoMode(), QLineEdit::Password);
    EXPECT_EQ(options.HostEdits[5]->echoMode(), QLineEdit::Password);
    // Entered with spaces around it and a slash at the end; both must be gone in the file and in
    // the radio subsystem.
    options.HostEdits[0]->setText(" http://127.0.0.1:8080/ ");
    options.HostEdits[4]->setText("the-key");
    options.HostEdits[5]->setText("the-secret");
    options.Edit_Target->setText(Root.path() + "/Rips");
    options.CB_Encoder->setCurrentIndex(1);
    options.SB_SaveClick();
    // Read back from the file, not from the dialog, to prove that the hosts were really stored.
    const WebHosts stored = LoadWebHosts(Config + "/webhosts.ini");
    EXPECT_EQ(stored.ProductSite, "http://127.0.0.1:8080");
    EXPECT_EQ(stored.MusicInfoApiKey, "the-key");
    EXPECT_EQ(stored.MusicInfoSecret, "the-secret");
    EXPECT_EQ(Window->Radio.ProductSite, "http://127.0.0.1:8080");
    EXPECT_EQ(Settings->RipTarget, Root.path() + "/Rips");
    EXPECT_EQ(Settings->Encoder, 1);
    EXPECT_TRUE(QFile::exists(Config + "/VYKMusicPlayer.ini"));

    // Makes sure that the program folder lies in the temporary root before the test writes a file
    // there.
    ASSERT_TRUE(Core.ProgramDir.startsWith(Root.path()));
    ASSERT_TRUE(WriteBytes(Core.ProgramDir + "/Local/VYKPlayer.DE", "DE - Deutsch\n"));
    options.ProgramDir = Core.ProgramDir;
    options.FormShow();
    // One language file gives two entries, as English is listed without a file, so index 1 is
    // German.
    ASSERT_EQ(options.CB_Language->count(), 2);
    options.CB_Language->setCurrentIndex(1);
    emit options.CB_Language->activated(1);
    // The choice takes effect at once as a preview, before any Save. Cancel therefore has to put
    // the earlier language back.
    EXPECT_EQ(Settings->Language, "DE");
    options.SB_CancelClick();
    EXPECT_EQ(Settings->Language, "EN");
}

TEST_F(Startup, OptionsDeviceListFallsBackToTheDefaultAndAFailedSwitchIsReported) {
    Start();
    TFormConfig &options = *Window->FormConfig;
    // Makes 51 entries, numbered 0 to 50, so that the position in the list equals the device
    // number.
    QStringList devices{"No sound", "Default"};
    for (int i = 2; i <= 50; ++i)
        devices << "Output " + QString::number(i);
    // Offers only the first three entries, so the stored device 7 has no place in the list.
    options.ListDevices = [&] { return devices.mid(0, 3); };
    Settings->Device = 7;
    options.FormShow();
    EXPECT_EQ(options.CB_Device->currentIndex(), 1) << "a stored device without an entry selects entry 1";

    options.ListDevices = [&] { return devices; }; // the last one is no device the engine has
    Settings->Device = 1;
    options.FormShow();
    options.CB_Device->setCurrentIndex(50);
    // Drops anything reported earlier, so that the comparison covers the Save alone.
    Messages.clear();
    options.SB_SaveClick();
    EXPECT_EQ(Settings->Device, 1) << "the device in use stays the setting";
    EXPECT_EQ(Messages,
              QStringList{"The audio device could not be opened. The current device stays in use."});
}

} // namespace startup_test
