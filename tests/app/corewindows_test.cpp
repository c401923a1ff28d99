// The core's windows: inside the real main window the configuration file through the
// controls it stores and the translated outdated-file notice; on their own the message
// box, the log, the splash window and the browser hand-off.
#include "app/createforms.h"
#include "app/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "audio/engine.h"
#include "core/configfile.h"
#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/translation.h"
#include "core/ui/configcachepage.h"
#include "core/ui/formconfig.h"
#include "core/ui/formlog.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formsplash.h"
#include "core/ui/formwizard.h"
#include "core/ui/showmessage.h"
#include "library/ui/librarywindow.h"
#include "online/ui/onlinewindow.h"
#include "playback/ui/formeq.h"
#include "playback/ui/playbackwindow.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "tageditor/ui/formfilltagfromfile.h"
#include "tageditor/ui/tageditorwindow.h"

#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

namespace corewindows_test {

namespace {
// Runs the whole program inside a temporary folder that serves as home and configuration folder. A
// test writes Ini, calls Start, checks the controls, closes the window and parses Ini again into a
// fresh ConfigData. Ini has to be written before Start, and a second Start in one test needs
// DestroyForms and Audio::Free in between.
class CoreWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(Root.isValid());
        Config = Root.path() + "/config/vykmusicplayer";
        Ini = Config + "/" + kConfigFileName;
        // Both variables point into Root, and Config is XDG_CONFIG_HOME plus the program's folder
        // name. They must be set before Start, or the program would look for its configuration
        // outside Root.
        qputenv("HOME", Root.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (Root.path() + "/config").toUtf8());
        // The handler holds this, so it must be gone before the fixture is: TearDown takes it
        // away.
        SetMessageHandler([this](const QString &text) { Messages << text; });
        // Without an answerer a question opens for real and waits for a click, which would hang
        // the test.
        TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalYes; });
        TFormWizard::SetRunner([](TFormWizard &) { return false; });
        Core.Translation.EmptyCache();
    }
    // The forms go first, while the handlers are still set, so a message or question raised on the
    // way out does not open a real box. The handlers are cleared afterwards because they may refer
    // to the fixture or to a test's locals.
    void TearDown() override {
        DestroyForms();
        Audio::Free(); // as the program's end does: the next test's start initialises anew
        TFormWizard::SetRunner(nullptr);
        TFormShowMyDialog::SetAnswerer(nullptr);
        SetMessageHandler(nullptr);
        TForm1::SetBrowserLauncher(nullptr);
    }
    // The program path puts the program folder at Root/bin, which is where a test places language
    // files. Events queued while the forms are created have had one round of delivery when this
    // returns.
    void Start() {
        Core.Options = CommandLine(Root.path() + "/bin/vykmusicplayer", {});
        Window = CreateForms(Core);
        Window->show();
        QApplication::processEvents();
    }
    // The settings the tests look for after a start, built anew on each call. A test that needs
    // another value changes its own copy; changing one here also changes what the checks below
    // must expect.
    static ConfigData Stored() {
        ConfigData d;
        d.Settings.Language = "NL";
        d.Window.EQSwitch = true; // read back into Settings->EQOn
        d.Settings.LastFMUser = "listener";
        d.Settings.IncludeLocaleDirs.Add("/music", true);
        d.EQPresetIndex = 7;
        d.EQCustom[0] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        d.Window.PreAmp = 150;
        d.Window.ThumbSize = 200;
        d.Window.LyricsSources = {{"/p/a.lpl", false}, {"/p/b.lpl", true}};
        d.Window.Country = "Belgium";
        d.Window.Masks = {"%a - %t", "%n %t"};
        return d;
    }

    // Declared first and so destroyed last: the folder outlives Core. Core in turn outlives the
    // forms, since TearDown destroys them before the members go.
    QTemporaryDir Root;
    CoreState Core;
    TForm1 *Window = nullptr;
    QString Config, Ini;
    QStringList Messages;
};
// A core dialog on its own: every question is answered yes unless the test says otherwise.
class CoreDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalYes; });
    }
    void TearDown() override { TFormShowMyDialog::SetAnswerer(nullptr); }
};
} // namespace

TEST_F(CoreWindows, ConfigFileFillsTheControlsAndTheCloseWritesThemBack) {
    // The masks are the last lines of the file, so the extra line is read as a third one after the
    // two from Stored.
    ASSERT_TRUE(WriteBytes(Ini, FormatConfig(Stored()) + "stray line without meaning\n"));
    Start();
    EXPECT_TRUE(Window->StartupCompleted());
    EXPECT_TRUE(Window->ConfigLoaded);
    EXPECT_EQ(Settings->Language, "EN") << "no language file for NL beside the program";
    EXPECT_TRUE(Settings->EQOn);
    EXPECT_EQ(Settings->IncludeLocaleDirs.List(), QStringList{"/music"});
    // EQCustom[0] from Stored arrives in row 7 of EQPresets; its values run from 1 to 10, so index
    // 9 holds 10.
    EXPECT_EQ(EQPresets[7][9], 10);
    EXPECT_EQ(Window->Playback().FormEQ->TrackBar1->value(), 150);
    EXPECT_EQ(Window->TB_ThumbSize->value(), 200);
    ASSERT_EQ(Window->FormConfig->CLB_Lyrics->count(), 2);
    EXPECT_EQ(Window->FormConfig->CLB_Lyrics->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Window->TagEditor().FormFillTagFromFile->ListBox1->count(), 3)
        << "the stray last line is a mask too";
    ASSERT_NE(Window->Online().LB_land1->currentItem(), nullptr);
    EXPECT_EQ(Window->Online().LB_land1->currentItem()->text(), "Belgium");
    EXPECT_TRUE(Window->FormConfig->Cache->Button14->isEnabled())
        << "the library's tag rescan reaches the Cache page";
    // takeItem hands the item over to the caller, hence the delete. With row 2 gone, the close
    // writes just the two stored masks, which the comparison below relies on.
    delete Window->TagEditor().FormFillTagFromFile->ListBox1->takeItem(2);

    // Set only in memory after the start; the raw bytes of the file are searched for it after the
    // close, so a plain copy in any line would be found.
    Settings->LastFMPassword = "hunter2";
    Window->close();
    QApplication::processEvents();
    ConfigData back;
    ASSERT_EQ(ParseConfig(ReadBytes(Ini), back), ConfigReadResult::Read);
    EXPECT_EQ(back.Window.Masks, (QStringList{"%a - %t", "%n %t"}));
    EXPECT_EQ(back.Window.Country, "Belgium");
    EXPECT_EQ(back.Window.PreAmp, 150);
    EXPECT_EQ(back.Settings.LastFMUser, "listener");
    EXPECT_FALSE(ReadBytes(Ini).contains("hunter2"));
}

TEST_F(CoreWindows, BadNumbersNeverStopTheStart) {
    QList<QByteArray> lines = FormatConfig(Stored()).split('\n');
    lines[5] = "x";  // FadeTime, a strict number
    lines[56] = "?"; // Splitter1.Left
    ASSERT_TRUE(WriteBytes(Ini, lines.join('\n')));
    Start();
    EXPECT_TRUE(Window->StartupCompleted());
    // The two lines are named in one notice, once the window is up; the rest is read.
    const auto told = [this] { return Messages.filter("settings file is damaged"); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told().isEmpty(); }, 5000));
    ASSERT_EQ(told().size(), 1) << Messages.join("; ").toStdString();
    EXPECT_TRUE(told()[0].contains("line 6 (FadeTime)")) << told()[0].toStdString();
    EXPECT_TRUE(told()[0].contains("line 57 (Splitter1.Left)")) << told()[0].toStdString();
    EXPECT_EQ(Settings->IncludeLocaleDirs.List(), QStringList{"/music"});
}

TEST_F(CoreWindows, OutdatedFileShowsTheNoticeInItsLanguage) {
    // One text per line, its translation after the semicolon, in the Local folder beside the
    // program path that Start passes. The cover browser's title has no line here, which is why its
    // tab is expected in English further down.
    ASSERT_TRUE(
        WriteBytes(Root.path() + "/bin/Local/VYKPlayer.NL",
                   "Config needs to be updated.;Configuratie moet bijgewerkt worden.\nArtists;Artiesten\n"
                   "Playing Queue;Wachtrij\n"));
    ASSERT_TRUE(WriteBytes(Ini, "v0.13\n\n[General]\nNL\n-1\n"));
    Start();
    // The notice comes at once, before the wizard it announces.
    EXPECT_EQ(Messages, QStringList{"Configuratie moet bijgewerkt worden."});
    EXPECT_EQ(Settings->Language, "NL");
    EXPECT_EQ(Window->PageControl1->tabText(0), "Artiesten") << "the window is translated";
    // The browser page stands before the queue: each page keeps its own name.
    const int queuePage = Window->PageControl2->indexOf(Window->Library().SG_Play);
    EXPECT_EQ(Window->PageControl2->tabText(queuePage), "Wachtrij");
    EXPECT_EQ(Window->PageControl2->tabText(Window->PageControl2->indexOf(Window->Library().TabSheetCovers)),
              "CD Cover Browser");
    EXPECT_FALSE(Settings->Crossfade) << "nothing but the language is read";
}

TEST_F(CoreDialogs, MessageBoxBuildsItsButtonsAndListEachCall) {
    TFormShowMyDialog dialog;
    dialog.CheckListBox1->addItems({"song 1", "song 2"});
    // A number begins a button, its caption follows, then optional marks in either letter case:
    // the first button becomes the default, the second the selected one. The result comes from the
    // answerer, not from a click. The last argument keeps the list and gives the tall box.
    EXPECT_EQ(dialog.ShowWith("C", "1", "2", "3", Btns{6, "YES", "ISDEFAULT", 7, "NO", "isselected"}, true),
              kModalYes);
    EXPECT_EQ(dialog.height(), 460);
    EXPECT_EQ(dialog.CheckListBox1->count(), 2);
    ASSERT_EQ(dialog.Buttons().size(), 2);
    EXPECT_TRUE(dialog.Buttons().at(0)->isDefault());
    EXPECT_EQ(dialog.SelectedButton(), dialog.Buttons().at(1));
    EXPECT_EQ(dialog.ButtonSpacing(), 200);

    const Qt::LayoutDirection before = dialog.Panel1->layoutDirection();
    // With the last argument false the list is emptied and the box shrinks from 460 to 122. The
    // two buttons of the call before are replaced, not added to.
    dialog.ShowWith("C", "1", "2", "3", Btns{6, "OK"}, false);
    EXPECT_EQ(dialog.height(), 122);
    EXPECT_EQ(dialog.CheckListBox1->count(), 0);
    EXPECT_EQ(dialog.Buttons().size(), 1);
    EXPECT_EQ(dialog.ButtonSpacing(), 200) << "one entry keeps the spacing";
    EXPECT_NE(dialog.Panel1->layoutDirection(), before) << "one entry flips the reading direction";

    // The 6 has no caption before the 7 begins the next button. The description is refused before
    // the single button of the previous call is touched.
    EXPECT_THROW(dialog.ShowWith("C", "1", "2", "3", Btns{6, 7, "NO"}, false), BtnsError);
    EXPECT_EQ(dialog.Buttons().size(), 1) << "a faulty description changes nothing";

    TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalNo; });
    // The form with two captions returns a bool: the answerer's kModalNo becomes false.
    EXPECT_FALSE(dialog.ShowWith("C", "1", "2", "3", "YES", "NO", false));
    EXPECT_EQ(dialog.ButtonSpacing(), 200);
}

TEST_F(CoreDialogs, MessageBoxClosedByTheWindowManagerAnswersCancel) {
    TFormShowMyDialog dialog;
    // Clears the answerer set by SetUp, so the box really opens and ShowWith blocks in its event
    // loop.
    TFormShowMyDialog::SetAnswerer(nullptr);
    // Queued before ShowWith, because nothing after that call runs until the box closes; the
    // reject is delivered by the box's own loop.
    QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
    EXPECT_EQ(dialog.ShowWith("C", "1", "2", "3", Btns{6, "YES", 7, "NO"}, false), kModalCancel);
    // The button is looked up when the lambda runs, not when it is queued: ShowWith builds new
    // buttons first, and those of the previous call are no longer the right ones. The second
    // button, described with 7, answers kModalNo.
    QMetaObject::invokeMethod(
        &dialog, [&dialog] { dialog.Buttons().at(1)->click(); }, Qt::QueuedConnection);
    EXPECT_EQ(dialog.ShowWith("C", "1", "2", "3", Btns{6, "YES", 7, "NO"}, false), kModalNo);
}

TEST_F(CoreDialogs, LogShowsLinesOnlyWhileSwitchedOnAndClearKeepsLogging) {
    TFormLog log;
    log.MemoDebugLog->clear();
    DebugLog("hidden trace");
    EXPECT_TRUE(log.MemoDebugLog->toPlainText().isEmpty());
    DebugLogAlways("Started listening ...");
    EXPECT_EQ(log.MemoDebugLog->toPlainText(), "Started listening ...");

    log.CB_Log->setChecked(true);
    // Empties the text but leaves CB_Log checked, so the next DebugLog line still appears.
    log.Button1->click();
    EXPECT_TRUE(log.MemoDebugLog->toPlainText().isEmpty());
    DebugLog("after clear");
    std::unique_ptr<QThread> worker(QThread::create([] { DebugLog("from a worker"); }));
    worker->start();
    // Blocks the main thread without running its event loop, so the worker's line is still queued
    // at the next check and appears only after processEvents. It also lets the thread end before
    // its object is destroyed.
    worker->wait();
    EXPECT_EQ(log.MemoDebugLog->toPlainText(), "after clear") << "a worker's line waits for the main thread";
    QApplication::processEvents();
    EXPECT_EQ(log.MemoDebugLog->toPlainText(), "after clear\nfrom a worker");
}

TEST_F(CoreDialogs, SplashStartsItsProgressAtZeroOnEveryShow) {
    TFormSplash splash;
    // A value other than 0, so that the check proves show itself resets the bar.
    splash.ProgressBar1->setValue(70);
    splash.show();
    EXPECT_EQ(splash.ProgressBar1->value(), 0);
    splash.hide();
}

// The splash stays on top of every window: a box opened while it is up would sit under it
// and the program would seem to hang. Both kinds of box find it out of the way, and it comes
// back with its progress when they close.
TEST_F(CoreDialogs, MessageBoxesOpenWithTheSplashOutOfTheWay) {
    TFormSplash splash;
    splash.show();
    splash.ProgressBar1->setValue(40);
    TFormShowMyDialog dialog;
    // Starts as true, so the test also fails if the answerer is never called; it is set again
    // before the notice for the same reason.
    bool splashUp = true;
    TFormShowMyDialog::SetAnswerer([&](const QString &, const QStringList &) {
        splashUp = splash.isVisible();
        return kModalYes;
    });
    EXPECT_TRUE(dialog.ShowWith("WARNING", "Switch anyway?", "", "", "YES", "NO", false));
    EXPECT_FALSE(splashUp) << "a question";
    EXPECT_TRUE(splash.isVisible());
    // A plain show would reset the bar to 0; coming back after a box must keep the 40.
    EXPECT_EQ(splash.ProgressBar1->value(), 40);

    splashUp = true;
    SetMessageHandler([&](const QString &) { splashUp = splash.isVisible(); });
    ShowMessage("3 music files were left out of the library");
    // The handler refers to a local, and this fixture's TearDown clears only the answerer, so it
    // has to be removed here.
    SetMessageHandler(nullptr);
    EXPECT_FALSE(splashUp) << "a notice";
    EXPECT_TRUE(splash.isVisible());
    splash.hide();
}

TEST_F(CoreWindows, StartShowsTheVersionOnTheSplash) {
    Start();
    EXPECT_EQ(Window->FormSplash->LabelVersie->text(), "2018-05-01");
}

TEST_F(CoreWindows, BrowseToHandsOnlyWebAddressesToTheLauncher) {
    QList<QUrl> opened;
    // Records the address instead of opening a browser. BrowseTo is static, so the test needs no
    // Start.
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

// The country of the radio directory survives a start and a close: chosen when the box
// lists it, kept as stored when it does not.
struct CountryCase {
    // The country written to the file, and the text of the current item after the start; an empty
    // selected text stands for no current item.
    const char *stored, *selected;
};
class StoredCountry : public CoreWindows, public ::testing::WithParamInterface<CountryCase> {};
TEST_P(StoredCountry, SurvivesAStartAndAClose) {
    ConfigData stored = Stored();
    stored.Window.Country = GetParam().stored;
    ASSERT_TRUE(WriteBytes(Ini, FormatConfig(stored)));
    Start();
    // The count is the same in every case, so a stored country that is not listed, such as
    // Atlantis, must not be added to the box.
    ASSERT_EQ(Window->Online().LB_land1->count(), 51);
    const QListWidgetItem *current = Window->Online().LB_land1->currentItem();
    EXPECT_EQ(current ? current->text() : QString(), GetParam().selected);
    Window->close();
    QApplication::processEvents();
    ConfigData back;
    ASSERT_EQ(ParseConfig(ReadBytes(Ini), back), ConfigReadResult::Read);
    // Compared with the stored text, not the selected one: Atlantis selects nothing and must still
    // be written back.
    EXPECT_EQ(back.Window.Country, GetParam().stored);
}
INSTANTIATE_TEST_SUITE_P(CoreWindows, StoredCountry,
                         ::testing::Values(CountryCase{"Belgium", "Belgium"},
                                           CountryCase{"Vatican", "Vatican"}, CountryCase{"Atlantis", ""},
                                           CountryCase{"", ""}),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

// No file is written here. An existing file with an empty country selects nothing, as the last
// StoredCountry case shows; without a file the first entry is chosen.
TEST_F(CoreWindows, FreshStartChoosesTheFirstCountry) {
    Start();
    ASSERT_NE(Window->Online().LB_land1->currentItem(), nullptr);
    EXPECT_EQ(Window->Online().LB_land1->currentItem()->text(), "Albania");
}

// With no song at start the equalizer box is never applied: the close writes the stored
// switch, unless the user switched the box in this run.
struct EQSwitchCase {
    // The switch in the file, whether the box is clicked, and the switch expected after the close.
    // With {true, false, true} the box is unchecked at the close, yet true is written, so the
    // value cannot come from the box.
    bool stored, userSwitches, written;
};
class EQSwitchWithEmptyLibrary : public CoreWindows, public ::testing::WithParamInterface<EQSwitchCase> {};
TEST_P(EQSwitchWithEmptyLibrary, SurvivesTheClose) {
    ConfigData stored = Stored();
    stored.Window.EQSwitch = GetParam().stored;
    ASSERT_TRUE(WriteBytes(Ini, FormatConfig(stored)));
    Start();
    ASSERT_TRUE(Window->StartupCompleted());
    EXPECT_FALSE(Window->Playback().FormEQ->CB_EQ->isChecked()) << "the box keeps its design-time state";
    if (GetParam().userSwitches)
        Window->Playback().FormEQ->CB_EQ->click();
    Window->close();
    QApplication::processEvents();
    ConfigData back;
    ASSERT_EQ(ParseConfig(ReadBytes(Ini), back), ConfigReadResult::Read);
    EXPECT_EQ(back.Settings.EQOn, GetParam().written);
}
INSTANTIATE_TEST_SUITE_P(CoreWindows, EQSwitchWithEmptyLibrary,
                         ::testing::Values(EQSwitchCase{true, false, true}, EQSwitchCase{false, false, false},
                                           EQSwitchCase{false, true, true}),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

// Starting and closing with nothing changed writes the window's place, size and splitter
// positions back as they were, however often it is done.
TEST_F(CoreWindows, StartAndCloseKeepTheWindowAndSplitterPositions) {
    ConfigData stored = Stored();
    stored.Window.Left = 40;
    stored.Window.Top = 30;
    stored.Window.Width = 984;
    stored.Window.Height = 695;
    stored.Window.Splitter1Left = 228;
    stored.Window.Splitter3Left = 700;
    stored.Window.Splitter2Top = 228;
    stored.Window.Splitter5Top = 300;
    ASSERT_TRUE(WriteBytes(Ini, FormatConfig(stored)));
    // Each cycle starts from the file the previous one wrote, so a shift of a single pixel would
    // add up and show.
    for (int cycle = 1; cycle <= 5; ++cycle) {
        Start();
        Window->close();
        QApplication::processEvents();
        // Done inside the loop so that the next Start begins anew. TearDown calls both again after
        // the last cycle, so they must bear a second call.
        DestroyForms();
        Audio::Free();
        ConfigData back;
        ASSERT_EQ(ParseConfig(ReadBytes(Ini), back), ConfigReadResult::Read);
        const ConfigWindowState &w = back.Window;
        EXPECT_EQ(QList<int>({w.Left, w.Top, w.Width, w.Height}), QList<int>({40, 30, 984, 695}))
            << "cycle " << cycle;
        EXPECT_EQ(QList<int>({w.Splitter1Left, w.Splitter3Left, w.Splitter2Top, w.Splitter5Top}),
                  QList<int>({228, 700, 228, 300}))
            << "cycle " << cycle;
    }
}

TEST_F(CoreWindows, SplitterTheUserDraggedIsWrittenWhereItIs) {
    ASSERT_TRUE(WriteBytes(Ini, FormatConfig(Stored())));
    Start();
    Window->Splitter2->setSizes({90, 200});
    // The splitter fits the requested sizes to its real height, so the position is read back
    // instead of assuming 90.
    const int dragged = Window->Splitter2->sizes().value(0);
    // setSizes does not emit this signal itself; without it the program would see no drag.
    emit Window->Splitter2->splitterMoved(dragged, 1); // as a drag of its handle ends
    Window->close();
    QApplication::processEvents();
    ConfigData back;
    ASSERT_EQ(ParseConfig(ReadBytes(Ini), back), ConfigReadResult::Read);
    EXPECT_EQ(back.Window.Splitter2Top, dragged);
    // The splitter that was not dragged must keep its stored position, not one measured from the
    // window.
    EXPECT_EQ(back.Window.Splitter5Top, Stored().Window.Splitter5Top);
}

} // namespace corewindows_test
