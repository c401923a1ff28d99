// The real program in a private home, as a user meets it at its edges: closing with and
// without a system tray, emptying the caches, the plan of recordings, the notices of the
// start-up, the translated queue modes, links in the configuration folder and the custom
// equalizer across a restart, the half downloads of a run cut short.
#include "core/configfile.h"
#include "core/schedulepath.h"
#include "core/settings.h"
#include "core/ui/configcachepage.h"
#include "core/ui/formconfig.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formsplash.h"
#include "core/ui/showmessage.h"
#include "library/foldersets.h"
#include "library/ui/librarywindow.h"
#include "online/downloadqueue.h"
#include "online/radiostate.h"
#include "playback/ui/formeq.h"
#include "playback/ui/playbackwindow.h"
#include "support/tempdir.h"
#include "support/usersession.h"

#include <QTcpServer>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

namespace program_close_test {

namespace {
// A question of the own message box as the user saw it.
struct Asked {
    QString Caption;
    QStringList Lines, Buttons;
    QString DefaultButton;
    QWidget *Parent = nullptr;
};

// Answers the own message box with the given results in turn (NO when they run out) and
// keeps what each question showed.
class Answerer {
public:
    explicit Answerer(UserSession &user, QList<int> answers = {}) : Answers(std::move(answers)) {
        TFormShowMyDialog::SetAnswerer([this, &user](const QString &caption, const QStringList &lines) {
            Asked asked{caption, lines, {}, {}, nullptr};
            TFormShowMyDialog *box = user.Window().FormShowMyDialog;
            for (QPushButton *button : box->Buttons()) {
                asked.Buttons << button->text();
                if (button->isDefault())
                    asked.DefaultButton = button->text();
            }
            asked.Parent = box->parentWidget();
            Questions << asked;
            return Answers.isEmpty() ? kModalNo : Answers.takeFirst();
        });
    }
    ~Answerer() { TFormShowMyDialog::SetAnswerer(nullptr); }
    QList<int> Answers;
    QList<Asked> Questions;
};

// A tray, or none, for the whole test.
class Tray {
public:
    explicit Tray(bool available) { TForm1::SetTrayAvailability([available] { return available; }); }
    ~Tray() { TForm1::SetTrayAvailability(nullptr); }
};

// A plan of one recording far in the future, written before the start.
void PlanOneRecording(UserSession &user) {
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/radio/schedule", "12;2099.12.31;19.00;20.00;0;*;1;0\n"));
}

TEST(CloseWithoutTray, MinimizeOnCloseClosesTheProgramAndWritesItsFiles) {
    Tray tray(false);
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Alpha/Morning.mp3", "Alpha", "Morning"));
    ASSERT_TRUE(user.Start());
    user.Window().FormConfig->CB_MinimizeOnClose->setChecked(true);
    EXPECT_TRUE(user.Close()) << "no tray could bring a minimized window back";
    EXPECT_TRUE(QFile::exists(user.ConfigFolder() + "/music.db"));
    EXPECT_TRUE(QFile::exists(user.ConfigFolder() + "/VYKMusicPlayer.ini"));
}

TEST(CloseWithTray, MinimizeOnCloseMinimizesInstead) {
    Tray tray(true);
    UserSession user;
    ASSERT_TRUE(user.Start());
    user.Window().FormConfig->CB_MinimizeOnClose->setChecked(true);
    EXPECT_FALSE(user.Close(1000));
    EXPECT_TRUE(user.Window().isMinimized());
}

TEST(CloseWithoutTray, PlannedRecordingOffersQuitOrKeepingTheWindowButNeverHide) {
    Tray tray(false);
    UserSession user;
    PlanOneRecording(user);
    Answerer answers(user, {kModalNo});
    ASSERT_TRUE(user.Start());
    ASSERT_EQ(user.Window().Radio.Plannedrecordings, 1);
    EXPECT_FALSE(user.Close(1000));
    ASSERT_EQ(answers.Questions.size(), 1);
    EXPECT_EQ(answers.Questions.at(0).Lines.at(0), "There is a shedule planned.");
    EXPECT_FALSE(answers.Questions.at(0).Buttons.contains("HIDE")) << answers.Questions.at(0).Buttons.join(", ").toStdString();
    EXPECT_TRUE(answers.Questions.at(0).Buttons.contains("QUIT"));
    EXPECT_TRUE(user.Window().isVisible()) << "kept: the window stays where the user can reach it";

    answers.Answers = {kModalYes};
    EXPECT_TRUE(user.Close());
}

TEST(CloseWithTray, PlannedRecordingOffersHide) {
    Tray tray(true);
    UserSession user;
    PlanOneRecording(user);
    Answerer answers(user, {kModalYes});
    ASSERT_TRUE(user.Start());
    EXPECT_FALSE(user.Close(1000));
    ASSERT_EQ(answers.Questions.size(), 1);
    EXPECT_EQ(answers.Questions.at(0).Buttons, (QStringList{"HIDE", "QUIT"}));
    EXPECT_FALSE(user.Window().isVisible()) << "hidden, for the tray to bring back";
}

// The plan is the configuration folder's own, whatever radio folder the settings file names.
TEST(ScheduleFile, IsReadFromTheConfigurationFolderNotFromTheStoredRadioFolder) {
    UserSession user;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(WriteBytes(elsewhere.path() + "/schedule",
                           "7;2099.01.01;10.00;11.00;0;*;1;0\n8;2099.01.02;10.00;11.00;0;*;1;0\n"));
    ConfigData stored;
    stored.Settings.RadioDir = elsewhere.path() + "/";
    stored.Settings.IncludeLocaleDirs.Add(user.MusicFolder(), true);
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/" + kConfigFileName, FormatConfig(stored)));
    PlanOneRecording(user);
    ASSERT_TRUE(user.Start());
    EXPECT_EQ(user.Window().Radio.Plannedrecordings, 1);
    EXPECT_EQ(ScheduleFile(Settings->RadioDir), user.ConfigFolder() + "/radio/schedule");
}

// Options > Cache > "Clear cache", as the user clicks it inside the modal options dialog.
class ClearCache : public ::testing::TestWithParam<bool> {};
TEST_P(ClearCache, AsksOverTheOptionsDialogNamingFolderAndCountWithNoAsDefault) {
    const bool yes = GetParam();
    UserSession user;
    Answerer answers(user, {yes ? kModalYes : kModalNo});
    ASSERT_TRUE(user.Start());
    const QString lyrics = user.ConfigFolder() + "/songtext";
    ASSERT_TRUE(WriteBytes(lyrics + "/band-song.txt", "typed in by the user"));
    ASSERT_TRUE(WriteBytes(lyrics + "/band-other.txt", "fetched"));
    TFormConfig *options = user.Window().FormConfig;
    bool frontWasOptions = false;
    // The options dialog is modal: the clicks inside it run in its own event loop.
    QTimer::singleShot(0, [&] {
        UserSession::WaitUntil([&] { return options->isVisible(); });
        frontWasOptions = MessageParent() == options;
        options->PageControl1->setCurrentWidget(options->Cache);
        QTest::mouseClick(options->Cache->Button4, Qt::LeftButton);
        options->reject();
    });
    ASSERT_TRUE(user.Click("SB_Config"));
    ASSERT_TRUE(user.WaitUntil([&] { return !options->isVisible(); }));
    EXPECT_TRUE(frontWasOptions);
    ASSERT_EQ(answers.Questions.size(), 1);
    const Asked &asked = answers.Questions.at(0);
    EXPECT_EQ(asked.Parent, options) << "the question sits on the dialog in front";
    EXPECT_EQ(asked.Lines.at(0), lyrics);
    EXPECT_TRUE(asked.Lines.at(1).startsWith("2 ")) << asked.Lines.at(1).toStdString();
    EXPECT_EQ(asked.DefaultButton, "NO");
    EXPECT_EQ(QFile::exists(lyrics + "/band-song.txt"), !yes);
    EXPECT_EQ(QFile::exists(lyrics + "/band-other.txt"), !yes);
    EXPECT_NE(user.Window().FormShowMyDialog->parentWidget(), options) << "the box goes back to its own parent";
}
INSTANTIATE_TEST_SUITE_P(Program, ClearCache, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Yes" : "No"; });

// A file the library leaves out makes a notice; it waits for the shown, active main window.
TEST(StartupNotice, IsShownOverTheActiveMainWindowAfterTheSplash) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Alpha/Morning.mp3", "Alpha", "Morning"));
    const QString deep = QString(100, 'a') + "/" + QString(100, 'b') + "/" + QString(100, 'c');
    ASSERT_TRUE(user.MakeSong(deep + "/Long.mp3", "Alpha", "Long"));
    struct Seen {
        QString Text;
        bool WindowActive, SplashShown;
        QWidget *Parent;
    };
    QList<Seen> seen;
    SetMessageHandler([&](const QString &text) {
        if (!text.contains("music files were left out"))
            return; // the audio checks may have their say too, on machines without sound
        if (!user.Started()) {
            seen << Seen{text, false, false, nullptr};
            return;
        }
        const TForm1 &window = user.Window();
        seen << Seen{text, window.isVisible() && window.isActiveWindow(),
                     window.FormSplash && window.FormSplash->isVisible(), MessageParent()};
    });
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(user.WaitUntil([&] { return !seen.isEmpty(); }, 5000));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.at(0).Text.startsWith("1 music files were left out")) << seen.at(0).Text.toStdString();
    EXPECT_TRUE(seen.at(0).WindowActive);
    EXPECT_FALSE(seen.at(0).SplashShown);
    EXPECT_EQ(seen.at(0).Parent, &user.Window());
    SetMessageHandler(nullptr);
}

TEST(QueueModes, ShuffleAndRepeatCaptionsAreTranslated) {
    UserSession user;
    ASSERT_TRUE(WriteBytes(user.HomeFolder() + "/bin/Local/VYKPlayer.NL",
                           "Shuffle: Off;Willekeurig: Uit\nShuffle: On;Willekeurig: Aan\nRepeat: Off;Herhalen: Uit\n"));
    ConfigData stored;
    stored.Settings.Language = "NL";
    stored.Settings.IncludeLocaleDirs.Add(user.MusicFolder(), true);
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/" + kConfigFileName, FormatConfig(stored)));
    ASSERT_TRUE(user.Start());
    EXPECT_EQ(user.VisibleText("SB_Shuffle"), "Willekeurig: Uit");
    EXPECT_EQ(user.VisibleText("SB_Repeat"), "Herhalen: Uit");
    ASSERT_TRUE(user.Click("SB_Shuffle"));
    EXPECT_TRUE(user.WaitUntil([&] { return user.VisibleText("SB_Shuffle") == "Willekeurig: Aan"; }))
        << user.VisibleText("SB_Shuffle").toStdString();
}

// Links put into the configuration folder are replaced by the program's own files; what they
// point to is never written.
TEST(ConfigFolderLinks, FolderSetAndDatabaseLinksAreReplacedAndTheirTargetsStayUntouched) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Alpha/Morning.mp3", "Alpha", "Morning"));
    QTemporaryDir outside;
    // Files of the forms the program reads, so the start goes on as usual: an empty folder set
    // and an empty database.
    const QList<std::pair<QString, QByteArray>> targets = {
        {"default.dir", FormatFolderSet(FolderSet{})}, {"music.db", ""}};
    for (const auto &[name, bytes] : targets) {
        ASSERT_TRUE(WriteBytes(outside.path() + "/" + name, bytes));
        ASSERT_TRUE(QFile::link(outside.path() + "/" + name, user.ConfigFolder() + "/" + name));
    }
    // The first start's wizard writes the folder set; the close writes the database.
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(user.Close());
    for (const auto &[name, bytes] : targets) {
        const QFileInfo written(user.ConfigFolder() + "/" + name);
        EXPECT_TRUE(written.exists() && !written.isSymLink()) << name.toStdString();
        EXPECT_GT(written.size(), 0) << name.toStdString();
        EXPECT_EQ(ReadBytes(outside.path() + "/" + name), bytes) << name.toStdString();
    }
}

TEST(ConfigFolderLinks, SettingsFileThatIsALinkIsReplacedAtClose) {
    UserSession user;
    QTemporaryDir outside;
    ConfigData stored;
    stored.Settings.IncludeLocaleDirs.Add(user.MusicFolder(), true);
    const QByteArray text = FormatConfig(stored);
    ASSERT_TRUE(WriteBytes(outside.path() + "/settings.ini", text));
    ASSERT_TRUE(QFile::link(outside.path() + "/settings.ini", user.ConfigFolder() + "/" + kConfigFileName));
    ASSERT_TRUE(user.Start());
    user.Window().FormConfig->CB_MinimizeOnClose->setChecked(false);
    Settings->FadeTime = 7; // something to write
    ASSERT_TRUE(user.Close());
    EXPECT_FALSE(QFileInfo(user.ConfigFolder() + "/" + kConfigFileName).isSymLink());
    EXPECT_EQ(ReadBytes(outside.path() + "/settings.ini"), text);
}

TEST(LibraryChooser, LibraryFileNameThatIsNoTextIsReportedOnce) {
    UserSession user;
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/Jazz.dir", FormatFolderSet(FolderSet{})));
    const QByteArray badName = QFile::encodeName(user.ConfigFolder()) + "/Caf\xe9.dir";
    const int fd = ::open(badName.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_TRUE(user.Start());
    user.Settle(300);
    const QStringList reports = user.Messages().filter("cannot be shown in the library chooser");
    ASSERT_EQ(reports.size(), 1) << user.Messages().join(" | ").toStdString();
    EXPECT_TRUE(reports.at(0).contains("Caf")) << reports.at(0).toStdString();
    QStringList chooser;
    for (int i = 0; i < user.Window().Library().CB_Library->count(); ++i)
        chooser << user.Window().Library().CB_Library->itemText(i);
    EXPECT_EQ(chooser, (QStringList{"Default", "Check out", "Jazz"}));
}

// The settings file keeps the three custom equalizer rows under [EQCUSTOM] (more than the
// header alone), so a custom preset the user set survives a restart.
TEST(CustomEqualizer, RowsWrittenUnderTheHeaderNotJustTheHeaderComeBackAfterARestart) {
    QByteArray ini;
    {
        UserSession first;
        ASSERT_TRUE(first.MakeSong("Alpha/Morning.mp3", "Alpha", "Morning"));
        ASSERT_TRUE(first.Start());
        TFormEQ *eq = first.Window().Playback().FormEQ;
        eq->show();
        if (!eq->CB_EQ->isChecked())
            eq->CB_EQ->click(); // the equalizer on: only then does a band edit the preset
        eq->ComboBox1->setCurrentIndex(kFirstEQCustomPreset + 1);
        eq->ComboBox1Select();
        ASSERT_TRUE(eq->TB_EQ[2]->isEnabled()) << "a custom preset can be edited";
        eq->TB_EQ[2]->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(eq->TB_EQ[2], Qt::Key_Up);
        ASSERT_NE(EQPresets[kFirstEQCustomPreset + 1][2], 0);
        ASSERT_TRUE(first.Close());
        ini = ReadBytes(first.ConfigFolder() + "/" + kConfigFileName);
    }
    const int at = ini.indexOf("\n[EQCUSTOM]\n");
    ASSERT_GE(at, 0);
    const QList<QByteArray> rows = ini.mid(at + 12).split('\n').mid(0, 3);
    ASSERT_EQ(rows.size(), 3);
    for (const QByteArray &row : rows)
        EXPECT_EQ(row.split(' ').size(), kEQBands) << row.toStdString();
    const int stored = EQPresets[kFirstEQCustomPreset + 1][2];

    UserSession second;
    ASSERT_TRUE(second.MakeSong("Alpha/Morning.mp3", "Alpha", "Morning"));
    ASSERT_TRUE(WriteBytes(second.ConfigFolder() + "/" + kConfigFileName, ini)); // the same settings
    EQPresets[kFirstEQCustomPreset + 1][2] = 0;
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(EQPresets[kFirstEQCustomPreset + 1][2], stored);
}
} // namespace

namespace {
// The session manager's request to keep the data writes the files and leaves the window up.
TEST(SessionEnd, SaveRequestWritesTheFilesAndKeepsTheWindow) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Alpha/Morning.mp3", "Alpha", "Morning"));
    Answerer answers(user);
    ASSERT_TRUE(user.Start());
    QFile::remove(user.ConfigFolder() + "/music.db");
    QFile::remove(user.ConfigFolder() + "/" + kConfigFileName);
    user.Window().SaveSession(); // what QGuiApplication::commitDataRequest runs
    EXPECT_TRUE(QFile::exists(user.ConfigFolder() + "/music.db"));
    EXPECT_TRUE(QFile::exists(user.ConfigFolder() + "/" + kConfigFileName));
    EXPECT_TRUE(user.Window().isVisible());
    EXPECT_FALSE(user.Closed());
    EXPECT_TRUE(answers.Questions.isEmpty());
}

// A download that a crash cut short left its ".part" in the folder the user chose for the
// episode, beside files that are none of the program's: the next start removes the ".part"
// it had listed, and nothing else, not even another program's ".part".
TEST(PartialDownloads, TheNextStartRemovesTheCutDownloadsPartAndNoOtherFile) {
    UserSession user;
    const QString folder = user.HomeFolder() + "/Podcasts";
    const QString stale = folder + "/Episode 2.mp3.part";
    const QStringList kept = {folder + "/Episode 1.mp3", folder + "/My notes.txt",
                              folder + "/Browser download.mp3.part"};
    for (const QString &path : kept + QStringList{stale})
        ASSERT_TRUE(WriteBytes(path, "bytes"));
    const QString list = PartialDownloadListPath(user.ConfigFolder());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(list).path()));
    // What the run that crashed had written while the episode came in, an hour ago.
    ASSERT_TRUE(WriteBytes(list, stale.toUtf8() + "\n"));
    for (const QString &path : kept + QStringList{stale}) {
        const timeval hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), hourAgo), 0);
    }

    ASSERT_TRUE(user.Start());
    EXPECT_FALSE(QFile::exists(stale));
    for (const QString &path : kept)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFile::exists(list)) << "the list of the cut downloads is done with";
}

// A crash followed by a start within a second: the ".part" changed a moment ago may be a
// running download's, so the start leaves it, and leaves it on the list, also through a
// download of its own run; a later start, when the ".part" has rested, removes it.
TEST(PartialDownloads, APartTooFreshToJudgeStaysListedUntilALaterStartRemovesIt) {
    UserSession user;
    const QString part = user.HomeFolder() + "/Podcasts/Episode 4.mp3.part";
    const QString list = PartialDownloadListPath(user.ConfigFolder());
    ASSERT_TRUE(WriteBytes(part, "the first half"));
    ASSERT_TRUE(WriteBytes(list, part.toUtf8() + "\n"));

    ASSERT_TRUE(user.Start());
    EXPECT_TRUE(QFile::exists(part)) << "a download may still be writing it";
    EXPECT_EQ(ReadBytes(list), part.toUtf8() + "\n") << "no later start would know the part";
    // A download of this run comes and goes; the entry stays.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString episode = user.HomeFolder() + "/Podcasts/Episode 5.mp3";
    user.Window().Radio.Downloads.Append(QString("http://127.0.0.1:%1/episode5.mp3").arg(silent.serverPort()),
                                         episode);
    ASSERT_TRUE(user.WaitUntil([&] { return ReadBytes(list).contains("Episode 5.mp3.part"); }, 5000));
    EXPECT_TRUE(ReadBytes(list).contains(part.toUtf8() + "\n"));
    {
        Answerer answers(user); // "Do you want to stop the download?": YES
        ASSERT_TRUE(user.Close());
    }
    user.End();
    EXPECT_EQ(ReadBytes(list), part.toUtf8() + "\n");

    const timeval hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(part).constData(), hourAgo), 0);
    ASSERT_TRUE(user.Start());
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_FALSE(QFile::exists(list));
}

// While an episode comes in, its ".part" is on the list a crash would leave; a close that
// stops the download removes the ".part" and the list with it.
TEST(PartialDownloads, ARunningDownloadIsListedAndTheCloseThatStopsItLeavesNothing) {
    UserSession user;
    ASSERT_TRUE(user.Start());
    Answerer answers(user); // "Do you want to stop the download?": YES
    // A server that takes the connection and never answers keeps the download running.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString episode = user.HomeFolder() + "/Podcasts/Episode 3.mp3";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(episode).path()));
    user.Window().Radio.Downloads.Append(QString("http://127.0.0.1:%1/episode3.mp3").arg(silent.serverPort()),
                                         episode);
    const QString list = PartialDownloadListPath(user.ConfigFolder());
    const auto listed = [&] {
        QFile file(list);
        return file.open(QIODevice::ReadOnly) && file.readAll() == (episode + ".part\n").toUtf8();
    };
    ASSERT_TRUE(user.WaitUntil(listed, 5000));
    EXPECT_TRUE(QFile::exists(episode + ".part"));

    EXPECT_TRUE(user.Close());
    ASSERT_EQ(answers.Questions.size(), 1);
    EXPECT_TRUE(answers.Questions[0].Lines.contains("You are downloading a PODCAST."));
    EXPECT_FALSE(QFile::exists(episode + ".part"));
    EXPECT_FALSE(QFile::exists(list));
}
} // namespace

} // namespace program_close_test
