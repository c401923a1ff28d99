// The core's windows inside the real main window: the configuration file through the
// controls it stores, the translated outdated-file notice, the message box, the log,
// the splash window and the browser hand-off.
#include "audio/engine.h"
#include "core/commandline.h"
#include "core/configfile.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/translation.h"
#include "core/ui/createforms.h"
#include "core/ui/form1.h"
#include "core/ui/formconfig.h"
#include "core/ui/formlog.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formsplash.h"
#include "core/ui/showmessage.h"
#include "playback/ui/formeq.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "tageditor/ui/formfilltagfromfile.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {
// Runs the program's forms inside a throwaway home directory and checks what they show, store and
// answer. SetUp points the environment at that directory and replaces the interactive message
// handlers. A test then writes its configuration or language files where it needs them and calls
// Start, which creates the forms and lets the startup finish. TearDown destroys the forms before
// it removes the handlers. Forms, settings and handlers are process-wide, so whatever a test
// replaces has to be put back for the next one.
class CoreWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Root.isValid());
        Config = Root.path() + "/config/vykmusicplayer";
        Ini = Config + "/" + kConfigFileName;
        // Both variables must be set before Start, because the forms look for their configuration
        // while they are being created. Otherwise the tests would read and overwrite the real
        // user's file.
        qputenv("HOME", Root.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (Root.path() + "/config").toUtf8());
        SetMessageHandler([this](const QString &text) { Messages << text; });
        // Answers each message box with Yes at once. Without an answerer ShowWith runs a real
        // dialog and waits for a click.
        TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalYes; });
        // The translation object outlives a single test, so Dutch texts loaded by one would
        // otherwise show up in the next.
        Translation.EmptyCache();
    }
    void TearDown() override {
        DestroyForms();
        Audio::Free(); // as the program's end does: the next test's start initialises anew
        TFormShowMyDialog::SetAnswerer(nullptr);
        // The handler captured this fixture, which is about to be destroyed.
        SetMessageHandler(nullptr);
        TForm1::SetBrowserLauncher(nullptr);
    }
    // The program path matters: language files are looked for in Local beside it, here
    // Root/bin/Local. Events are processed once so that work queued by the creation and showing of
    // the forms is done before a test checks anything.
    void Start() {
        Options = CommandLine(Root.path() + "/bin/vykmusicplayer", {});
        CreateForms();
        Form1->show();
        QApplication::processEvents();
    }
    // A configuration whose values can be recognised again in the controls. Tests turn it into
    // file text with FormatConfig, so its order of lines is the one the program itself writes.
    static ConfigData Stored() {
        ConfigData d;
        d.Settings.Language = "NL";
        d.Window.EQSwitch = true; // read back into Settings->EQOn
        d.Settings.LastFMUser = "listener";
        d.Settings.IncludeLocaleDirs.Add("/music", true);
        d.EQPresetIndex = 7;
        // The first custom row is preset 7 once loaded, so its tenth value, 10, is expected in
        // EQPresets[7][9].
        d.EQCustom[0] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        d.Window.PreAmp = 150;
        d.Window.ThumbSize = 200;
        d.Window.LyricsSources = {{"/p/a.lpl", false}, {"/p/b.lpl", true}};
        d.Window.Country = "Belgium";
        d.Window.Masks = {"%a - %t", "%n %t"};
        return d;
    }

    QTemporaryDir Root;
    QString Config, Ini;
    QStringList Messages;
};
} // namespace

TEST_F(CoreWindows, ConfigFileFillsTheControlsAndTheCloseWritesThemBack) {
    // The masks are the last thing in the file and run to its end, so the added line is read as a
    // third mask after the two stored ones.
    ASSERT_TRUE(WriteBytes(Ini, FormatConfig(Stored()) + "stray line without meaning\n"));
    Start();
    EXPECT_TRUE(Form1->StartupCompleted());
    EXPECT_TRUE(Form1->ConfigLoaded);
    EXPECT_EQ(Settings->Language, "EN") << "no language file for NL beside the program";
    EXPECT_TRUE(Settings->EQOn);
    EXPECT_EQ(Settings->IncludeLocaleDirs.List(), QStringList{"/music"});
    EXPECT_EQ(EQPresets[7][9], 10);
    EXPECT_EQ(FormEQ->TrackBar1->value(), 150);
    EXPECT_EQ(Form1->TB_ThumbSize->value(), 200);
    ASSERT_EQ(FormConfig->CLB_Lyrics->count(), 2);
    EXPECT_EQ(FormConfig->CLB_Lyrics->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(FormFillTagFromFile->ListBox1->count(), 3) << "the stray last line is a mask too";
    EXPECT_EQ(Form1->LB_land1->currentItem(), nullptr) << "Belgium is not among the countries";

    // A stored country can only be selected if the list has it. The file still says Belgium, as
    // nothing has been written since the start, so a second read now finds the entry. That read
    // also refills the mask list instead of adding to it: only two masks are left at the end.
    Form1->LB_land1->addItems({"Austria", "Belgium"});
    Form1->ReadConfig();
    // Drops the stray mask so that the close writes just the two real ones. takeItem hands the
    // item over to the caller, hence the delete.
    delete FormFillTagFromFile->ListBox1->takeItem(2);
    ASSERT_NE(Form1->LB_land1->currentItem(), nullptr);
    EXPECT_EQ(Form1->LB_land1->currentItem()->text(), "Belgium");

    // Set in memory only, to prove below that closing the window doesn't write the password in
    // plain text.
    Settings->LastFMPassword = "hunter2";
    Form1->close();
    QApplication::processEvents();
    ConfigData back;
    // Parses the file afresh into an empty ConfigData, so the values checked come from disk and
    // not from the live settings.
    ASSERT_EQ(ParseConfig(ReadBytes(Ini), back), ConfigReadResult::Read);
    EXPECT_EQ(back.Window.Masks, (QStringList{"%a - %t", "%n %t"}));
    EXPECT_EQ(back.Window.Country, "Belgium");
    EXPECT_EQ(back.Window.PreAmp, 150);
    EXPECT_EQ(back.Settings.LastFMUser, "listener");
    EXPECT_FALSE(ReadBytes(Ini).contains("hunter2"));
}

TEST_F(CoreWindows, BadNumbersNeverStopTheStart) {
    // The file is read by position, not by key. The indexes count from zero, so lines[5] is the
    // sixth line; if FormatConfig gains or loses a line before these, they must be moved along or
    // the test damages other settings.
    QList<QByteArray> lines = FormatConfig(Stored()).split('\n');
    lines[5] = "x";  // FadeTime, a strict number
    lines[56] = "?"; // Splitter1.Left
    ASSERT_TRUE(WriteBytes(Ini, lines.join('\n')));
    Start();
    EXPECT_TRUE(Form1->StartupCompleted());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("; ").toStdString();
}

TEST_F(CoreWindows, OutdatedFileShowsTheNoticeInItsLanguage) {
    // Each line pairs an English text with its translation, split by a semicolon. The notice and a
    // tab caption are both included, to see that the message and the window are translated.
    ASSERT_TRUE(
        WriteBytes(Root.path() + "/bin/Local/VYKPlayer.NL",
                   "Config needs to be updated.;Configuratie moet bijgewerkt worden.\nArtists;Artiesten\n"));
    // An old version mark, with the language on the fourth line as in the current layout. The
    // language has to be applied before the notice is shown, or the notice would appear in
    // English.
    ASSERT_TRUE(WriteBytes(Ini, "v0.13\n\n[General]\nNL\n-1\n"));
    Start();
    EXPECT_EQ(Messages, QStringList{"Configuratie moet bijgewerkt worden."});
    EXPECT_EQ(Settings->Language, "NL");
    EXPECT_EQ(Form1->PageControl1->tabText(0), "Artiesten") << "the window is translated";
    EXPECT_FALSE(Settings->Crossfade) << "nothing but the language is read";
}

TEST_F(CoreWindows, MessageBoxBuildsItsButtonsAndListEachCall) {
    Start();
    TFormShowMyDialog &dialog = *FormShowMyDialog;
    dialog.CheckListBox1->addItems({"song 1", "song 2"});
    // An entry is an integer result, a caption and optional flags, whose case doesn't matter. The
    // returned Yes comes from the answerer in SetUp, not from a button. The last argument keeps
    // the list visible, which makes the box 460 high instead of 122.
    EXPECT_EQ(dialog.ShowWith("C", "1", "2", "3", Btns{6, "YES", "ISDEFAULT", 7, "NO", "isselected"}, true),
              kModalYes);
    EXPECT_EQ(dialog.height(), 460);
    EXPECT_EQ(dialog.CheckListBox1->count(), 2);
    ASSERT_EQ(dialog.Buttons().size(), 2);
    EXPECT_TRUE(dialog.Buttons().at(0)->isDefault());
    EXPECT_EQ(dialog.SelectedButton(), dialog.Buttons().at(1));
    EXPECT_EQ(dialog.ButtonSpacing(), 200);

    // Taken before the call because the flip is relative: a single entry reverses whatever
    // direction the panel has at that moment.
    const Qt::LayoutDirection before = dialog.Panel1->layoutDirection();
    dialog.ShowWith("C", "1", "2", "3", Btns{6, "OK"}, false);
    EXPECT_EQ(dialog.height(), 122);
    EXPECT_EQ(dialog.CheckListBox1->count(), 0);
    EXPECT_EQ(dialog.Buttons().size(), 1);
    EXPECT_EQ(dialog.ButtonSpacing(), 200) << "one entry keeps the spacing";
    EXPECT_NE(dialog.Panel1->layoutDirection(), before) << "one entry flips the reading direction";

    // The second integer stands where a caption is due. The description is checked before the old
    // buttons are removed, so the single OK button of the previous call is still there.
    EXPECT_THROW(dialog.ShowWith("C", "1", "2", "3", Btns{6, 7, "NO"}, false), BtnsError);
    EXPECT_EQ(dialog.Buttons().size(), 1) << "a faulty description changes nothing";

    TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalNo; });
    // This overload takes two captions and returns a bool: the answer No becomes false. Two
    // entries set the spacing to 200 again.
    EXPECT_FALSE(dialog.ShowWith("C", "1", "2", "3", "YES", "NO", false));
    EXPECT_EQ(dialog.ButtonSpacing(), 200);
}

TEST_F(CoreWindows, MessageBoxClosedByTheWindowManagerAnswersCancel) {
    Start();
    // The real dialog loop is needed here, so the automatic Yes is taken away.
    TFormShowMyDialog::SetAnswerer(nullptr);
    // Queued, because ShowWith blocks: the call is delivered by the dialog's own event loop once
    // it runs. A direct reject would come before the box is open and leave ShowWith waiting.
    QMetaObject::invokeMethod(FormShowMyDialog, &QDialog::reject, Qt::QueuedConnection);
    EXPECT_EQ(FormShowMyDialog->ShowWith("C", "1", "2", "3", Btns{6, "YES", 7, "NO"}, false), kModalCancel);
    // The button is looked up inside the lambda, when this call's buttons exist. Index 1 is the NO
    // entry, whose integer 7 comes back as kModalNo.
    QMetaObject::invokeMethod(
        FormShowMyDialog, [] { FormShowMyDialog->Buttons().at(1)->click(); }, Qt::QueuedConnection);
    EXPECT_EQ(FormShowMyDialog->ShowWith("C", "1", "2", "3", Btns{6, "YES", 7, "NO"}, false), kModalNo);
}

TEST_F(CoreWindows, LogShowsLinesOnlyWhileSwitchedOnAndClearKeepsLogging) {
    Start();
    // Removes the lines logged during the start, so that the comparisons below see only their own.
    FormLog->MemoDebugLog->clear();
    DebugLog("hidden trace");
    EXPECT_TRUE(FormLog->MemoDebugLog->toPlainText().isEmpty());
    DebugLogAlways("Started listening ...");
    EXPECT_EQ(FormLog->MemoDebugLog->toPlainText(), "Started listening ...");

    FormLog->CB_Log->setChecked(true);
    // Button1 empties the memo but leaves CB_Log checked, so the next DebugLog line still appears.
    FormLog->Button1->click();
    EXPECT_TRUE(FormLog->MemoDebugLog->toPlainText().isEmpty());
    DebugLog("after clear");
    std::unique_ptr<QThread> worker(QThread::create([] { DebugLog("from a worker"); }));
    worker->start();
    // Waiting for the thread doesn't process events, so the worker's line stays queued until
    // processEvents below.
    worker->wait();
    EXPECT_EQ(FormLog->MemoDebugLog->toPlainText(), "after clear")
        << "a worker's line waits for the main thread";
    QApplication::processEvents();
    EXPECT_EQ(FormLog->MemoDebugLog->toPlainText(), "after clear\nfrom a worker");
}

TEST_F(CoreWindows, SplashStartsItsProgressAtZeroOnEveryShow) {
    Start();
    // A leftover from an earlier run of the bar, so that the zero can only come from show.
    FormSplash->ProgressBar1->setValue(70);
    FormSplash->show();
    EXPECT_EQ(FormSplash->ProgressBar1->value(), 0);
    EXPECT_EQ(FormSplash->LabelVersie->text(), "2018-05-01");
    FormSplash->hide();
}

TEST_F(CoreWindows, BrowseToHandsOnlyWebAddressesToTheLauncher) {
    QList<QUrl> opened;
    // Records the address instead of starting a browser; true reports a successful launch.
    TForm1::SetBrowserLauncher([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    TForm1::BrowseTo("file:///x");
    TForm1::BrowseTo("-x");
    TForm1::BrowseTo("https://h/p");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).toString(), "https://h/p");
}
