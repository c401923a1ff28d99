// The options dialog's Cache, GUI, External Apps, service and Updates pages: every control
// shows its setting, Save stores it and the settings file keeps it, and in the running main
// window the font sizes, the cover and the tab positions follow at once or at Save.
#include "app/createforms.h"
#include "app/form1.h"
#include "artwork/coverstate.h"
#include "artwork/ui/artworkwindow.h"
#include "core/configfile.h"
#include "core/corestate.h"
#include "core/settings.h"
#include "core/ui/formconfig.h"
#include "core/ui/showmessage.h"
#include "library/ui/librarywindow.h"
#include "online/ui/onlinewindow.h"
#include "optionswindowfixture.h"
#include "playback/playstate.h"
#include "playback/ui/playbackwindow.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"

#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace optionspages_test {

namespace {
// The dialog on its own, over a settings object of the test's.
class OptionsPages : public ::testing::Test {
protected:
    // Points the global settings at the test's own object. `Config` is a member and was built
    // before this, so a test fills `Own` first and then calls FormShow to bring the values into
    // the controls.
    void SetUp() override {
        ASSERT_TRUE(Root.isValid());
        Saved = Settings;
        Settings = &Own;
        // Messages land in a list instead of a box that would wait for a click.
        SetMessageHandler([this](const QString &text) { Messages << text; });
    }
    void TearDown() override {
        // The handler captures the fixture and must be gone before it. The same holds for the
        // settings pointer, since `Own` dies with the fixture.
        SetMessageHandler(nullptr);
        Settings = Saved;
    }
    // The settings as the file would give them back.
    TSettings ThroughTheFile() const {
        // Turns `Own` into the file's text and parses that text again without touching the disk. A
        // setting that is written but not read, or the other way round, comes back with its
        // default.
        CoreState core;
        ConfigData data;
        // An EXPECT, because GoogleTest's ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(ParseConfig(FormatConfig(ConfigFromGlobals(Own, core)), data), ConfigReadResult::Read);
        return data.Settings;
    }

    QTemporaryDir Root;
    // Starts with the default settings in each test, so the tests need not undo what they change.
    TSettings Own;
    TSettings *Saved = nullptr;
    // Stands after `Own`, so it is destroyed before the settings it works on.
    TFormConfig Config;
    QStringList Messages;
};

// One row ties a setting to its box. The setting is a pointer to a member, so the same row can
// read both `Own` and the copy that went through the file.
struct BoxCase {
    const char *name;
    bool TSettings::*setting;
    // A function and not a widget pointer, because the table is built before any dialog exists.
    QCheckBox *(*box)(TFormConfig &);
};

// A row added here is checked in both states, on show, on Save and through the file. A dependent
// box stands after its switch, as NotifyOnlyMinimized does after ShowNotification.
const BoxCase kBoxes[] = {
    {"Crossfade", &TSettings::Crossfade, [](TFormConfig &c) { return c.General->CB_Fade; }},
    {"FadeOnManual", &TSettings::FadeOnManual, [](TFormConfig &c) { return c.General->CB_FadeManual; }},
    {"RunFromUSB", &TSettings::RunFromUSB, [](TFormConfig &c) { return c.General->CB_RunFromUSB; }},
    {"NoQueueAdvance", &TSettings::NoQueueAdvance, [](TFormConfig &c) { return c.General->CB_NoAdvance; }},
    {"SaveLyricsInTag", &TSettings::SaveLyricsInTag,
     [](TFormConfig &c) { return c.Lyrics->CB_SaveLyricsInID3Tag; }},
    {"CacheCovers", &TSettings::CacheCovers, [](TFormConfig &c) { return c.Cache->CB_CacheCDImages; }},
    {"CacheSongtext", &TSettings::CacheSongtext, [](TFormConfig &c) { return c.Cache->CB_CacheSongtext; }},
    {"CacheExternal", &TSettings::CacheExternal,
     [](TFormConfig &c) { return c.Cache->CB_SaveExternalOnInternal; }},
    {"ShowNotification", &TSettings::ShowNotification, [](TFormConfig &c) { return c.Gui->CB_Notification; }},
    {"NotifyOnlyMinimized", &TSettings::NotifyOnlyMinimized,
     [](TFormConfig &c) { return c.Gui->CB_Minimized; }},
    {"ShowCover", &TSettings::ShowCover, [](TFormConfig &c) { return c.Gui->CB_CDCoverInfo; }},
    {"CoverAboveLyrics", &TSettings::CoverAboveLyrics,
     [](TFormConfig &c) { return c.Gui->CB_CDCoverLyrics; }},
    {"ShowAllColumns", &TSettings::ShowAllColumns, [](TFormConfig &c) { return c.Gui->CB_ShowAllColumns; }},
    {"FixCoverHalf", &TSettings::FixCoverHalf, [](TFormConfig &c) { return c.Gui->CB_FixCDCover; }},
    {"RipUpcase", &TSettings::RipUpcase, [](TFormConfig &c) { return c.CB_Upcase; }},
    {"RipCheckThe", &TSettings::RipCheckThe, [](TFormConfig &c) { return c.CB_Check_The; }},
};

TEST_F(OptionsPages, EveryCheckBoxShowsItsSettingAndSaveStoresItInTheFile) {
    // Runs from both states: with false the boxes must show empty, are ticked and must store true;
    // with true it goes the other way. A box stuck in one state, or a setting that is never
    // stored, fails in one of the rounds.
    for (const bool start : {false, true}) {
        for (const BoxCase &c : kBoxes)
            Own.*c.setting = start;
        Config.FormShow();
        for (const BoxCase &c : kBoxes) {
            // Every box is compared with its own setting before it is flipped, all within one
            // showing of the dialog.
            EXPECT_EQ(c.box(Config)->isChecked(), start) << c.name;
            // setChecked also works on a disabled box, so the dependent ones are flipped whether
            // or not their switch is on.
            c.box(Config)->setChecked(!start);
        }
        Config.SB_SaveClick();
        const TSettings back = ThroughTheFile();
        for (const BoxCase &c : kBoxes) {
            EXPECT_EQ(Own.*c.setting, !start) << c.name;
            // Checked apart from `Own`: Save can be right while the file's text loses the value or
            // mixes up two of them.
            EXPECT_EQ(back.*c.setting, !start) << c.name << " through the file";
        }
    }
}

TEST_F(OptionsPages, TabPositionsPathsAndTheServiceLoginAreStored) {
    // The setting is the index of the entry in the box: 1 shows as "Left" and 2 as "Right".
    Own.ArtistTabPosition = 1;
    Own.PlaylistTabPosition = 2;
    Own.LamePath = "/usr/bin/lame";
    Own.LastFMUser = "listener";
    Own.LastFMToken = "token-from-the-login";
    Config.FormShow();
    EXPECT_EQ(Config.Gui->CB_TabArtist->currentText(), "Left");
    EXPECT_EQ(Config.Gui->CB_TabPlaylist->currentText(), "Right");
    EXPECT_EQ(Config.Apps->Edit_Lame->text(), "/usr/bin/lame");
    EXPECT_EQ(Config.MusicInfo->EditLastFMLogin->text(), "listener");
    EXPECT_EQ(Config.MusicInfo->EditLastFMPass->echoMode(), QLineEdit::Password);

    // The two outer entries, 0 and 3, are chosen next, so the checks below cover both ends of the
    // range.
    Config.Gui->CB_TabArtist->setCurrentIndex(0);
    Config.Gui->CB_TabPlaylist->setCurrentIndex(3);
    // Each path is tied to its field here, and the same table fills the fields and checks them
    // after Save.
    const std::pair<QLineEdit *, QString TSettings::*> paths[] = {
        {Config.Apps->Edit_Lame, &TSettings::LamePath}, {Config.Apps->Edit_Flac, &TSettings::FlacPath},
        {Config.Apps->Edit_OGG, &TSettings::OggPath},   {Config.Apps->Edit_AAC, &TSettings::AacPath},
        {Config.Apps->Edit_Opus, &TSettings::OpusPath}, {Config.Apps->Edit_mplayer, &TSettings::MPlayerPath}};
    // Gives each field a text of its own, "/opt/bin/tool1" to "/opt/bin/tool6", so two paths
    // stored in each other's place are noticed.
    int tool = 0;
    for (const auto &[edit, setting] : paths)
        edit->setText("/opt/bin/tool" + QString::number(++tool));
    Config.SB_SaveClick();
    const TSettings back = ThroughTheFile();
    EXPECT_EQ(back.ArtistTabPosition, 0);
    EXPECT_EQ(back.PlaylistTabPosition, 3);
    for (const auto &[edit, setting] : paths) {
        EXPECT_EQ(Own.*setting, edit->text());
        EXPECT_EQ(back.*setting, edit->text());
    }
    EXPECT_EQ(Own.LastFMToken, "token-from-the-login") << "the token is never read back from a control";
    EXPECT_TRUE(back.LastFMToken.isEmpty()) << "the file keeps no token";
}

TEST_F(OptionsPages, FadeTimeAndTimerResponseShowTheirValueAndAreStored) {
    Own.FadeTime = 0; // the wizard allows 0, the slider starts at 1
    Own.TimerResponse = 80;
    Config.FormShow();
    // The slider cannot go below its minimum, so a stored 0 shows as 1.
    EXPECT_EQ(Config.General->TB_Fade->value(), 1);
    EXPECT_EQ(Config.General->Label96->text(), "80 msec.");
    // The labels must follow the sliders while they move, so they are checked before Save.
    Config.General->TB_Fade->setValue(7);
    Config.General->TrackBar1->setValue(160);
    EXPECT_EQ(Config.General->Label92->text(), "7 sec.");
    EXPECT_EQ(Config.General->Label96->text(), "160 msec.");
    Config.SB_SaveClick();
    // The value that comes back is the one chosen on the slider, 7, and not the 0 it started from.
    EXPECT_EQ(ThroughTheFile().FadeTime, 7);
    EXPECT_EQ(ThroughTheFile().TimerResponse, 160);
}

TEST_F(OptionsPages, DependentBoxesFollowTheirSwitch) {
    // Both switches are off when the dialog is shown, so the boxes that hang on them must be
    // disabled from the start.
    Own.ShowNotification = false;
    Own.ShowCover = false;
    Config.FormShow();
    EXPECT_FALSE(Config.Gui->CB_Minimized->isEnabled());
    EXPECT_FALSE(Config.Gui->CB_CDCoverLyrics->isEnabled());
    // From here on the switches are changed in the open dialog, with no Save and no new show in
    // between.
    Config.Gui->CB_Notification->setChecked(true);
    Config.Gui->CB_CDCoverInfo->setChecked(true);
    EXPECT_TRUE(Config.Gui->CB_Minimized->isEnabled());
    EXPECT_TRUE(Config.Gui->CB_CDCoverLyrics->isEnabled());
    // These stay disabled even now that both switches are on. The list's type is spelled out
    // because the pointers are of different widget classes and the compiler could not settle on
    // one by itself.
    for (QWidget *fixed : std::initializer_list<QWidget *>{
             Config.Gui->CB_Tray, Config.Gui->CB_LoadPictureFromFile, Config.Cache->CB_SystemSettings,
             Config.General->CheckBox1, Config.MusicInfo->EditLastFMLogin, Config.CB_Optical,
             Config.SpinEdit1, Config.CB_Mono})
        EXPECT_FALSE(fixed->isEnabled());
}

// The encoder's options open on the encoder shown in the box, saved or not.
TEST_F(OptionsPages, EncoderConfigurationOpensTheChosenEncodersPage) {
    // The saved encoder is 0 and the box is moved to 3 without a Save, so a dialog that went by
    // the setting would open page 0.
    Own.Encoder = 0;
    Config.FormShow();
    QList<int> opened;
    // Stands in for the encoder's own window and records which page was asked for.
    Config.ShowEncoderConfig = [&](int encoder) { opened << encoder; };
    Config.CB_Encoder->setCurrentIndex(3);
    Config.SpeedButton4->click();
    EXPECT_EQ(opened, QList<int>{3});
    EXPECT_EQ(Config.CB_Encoder->itemText(2), "OGG Vorbis");
}

// The drive cannot be chosen here yet, but one stored by hand outlives a Save.
TEST_F(OptionsPages, OpticalDriveShowsAndKeepsTheStoredOne) {
    // The first drive is an entry of the box, the second is not; both must show and survive.
    for (const char *drive : {"/dev/dvd", "/dev/sr1"}) {
        Own.OpticalDevice = drive;
        Config.FormShow();
        EXPECT_EQ(Config.CB_Optical->currentText(), drive);
        Config.SB_SaveClick();
        // The box cannot be used, so Save must not put one of its listed entries in place of a
        // drive it does not know.
        EXPECT_EQ(ThroughTheFile().OpticalDevice, drive);
    }
    // Read after the unlisted drive was shown: it must not have become an entry of the box.
    QStringList listed;
    for (int i = 0; i < Config.CB_Optical->count(); ++i)
        listed << Config.CB_Optical->itemText(i);
    EXPECT_EQ(listed, (QStringList{"/dev/sr0", "/dev/dvd", "/dev/cdrom"}));
    EXPECT_EQ(Config.SpinEdit1->minimum(), -800);
    EXPECT_EQ(Config.SpinEdit1->maximum(), 1300);
}

// The sizes reach the grids and memos while the dialog is open; Cancel leaves them on
// screen but not in the settings, Save stores them.
TEST_F(OptionsPages, FontSizesApplyAtOnceAndOnlySaveStoresThem) {
    // Plain tables take the place of the window's grids and memos; only their fonts matter here.
    QTableWidget grid, memo;
    // The null entry stands for a widget that does not exist; the dialog has to pass over it and
    // still reach the others.
    Config.FontGrids = [&] { return QList<QWidget *>{&grid, nullptr}; };
    Config.FontMemos = [&] { return QList<QWidget *>{&memo}; };
    Own.FontSizeGrids = 10;
    Own.FontSizeMemo = 10;
    Config.FormShow();
    // The grids and the memos get different sizes, so a spin box wired to the wrong group is
    // noticed.
    Config.SpinEditFontGrids->setValue(17);
    Config.SpinEditFontMemo->setValue(23);
    EXPECT_EQ(grid.font().pointSize(), 17);
    EXPECT_EQ(memo.font().pointSize(), 23);
    Config.SB_CancelClick();
    // Cancel does not put the old font back: the table keeps 17 while the setting is still 10.
    EXPECT_EQ(grid.font().pointSize(), 17);
    EXPECT_EQ(Own.FontSizeGrids, 10);
    EXPECT_EQ(Own.FontSizeMemo, 10);

    // Opens again with 17 on screen and 10 in the settings. The spin box must take the size from
    // the screen, and the Save that follows stores 17 and 23 although nobody touched the spin
    // boxes this time.
    Config.FormShow();
    EXPECT_EQ(Config.SpinEditFontGrids->value(), 17) << "the spin shows what is on screen";
    Config.SB_SaveClick();
    EXPECT_EQ(ThroughTheFile().FontSizeGrids, 17);
    EXPECT_EQ(ThroughTheFile().FontSizeMemo, 23);
}

TEST_F(OptionsPages, FindAllApplicationsAndTheChoosersFillTheFields) {
    Config.FormShow();
    // The search writes its finds into the settings and not into the fields, so the button has to
    // copy them over afterwards. It is replaced here so that the result does not depend on what is
    // installed.
    Config.FindExternalApps = [this] {
        Own.FlacPath = "/found/flac";
        Own.OpusPath = "/found/opusenc";
    };
    Config.Apps->Button11->click();
    EXPECT_EQ(Config.Apps->Edit_Flac->text(), "/found/flac");
    EXPECT_EQ(Config.Apps->Edit_Opus->text(), "/found/opusenc");

    QString chosen = "/picked/oggenc";
    // Captures `chosen` by reference, so changing the variable later changes what the next click
    // gets.
    Config.Apps->ChooseFile = [&] { return chosen; };
    Config.Apps->SpeedButton3->click();
    EXPECT_EQ(Config.Apps->Edit_OGG->text(), "/picked/oggenc");
    chosen.clear(); // cancelled
    // An empty answer must leave the path picked before in the field.
    Config.Apps->SpeedButton3->click();
    EXPECT_EQ(Config.Apps->Edit_OGG->text(), "/picked/oggenc");
    Config.Apps->Label49->click();
    // Exactly one message, so the search and both choosers stayed silent before the hint.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("You need to install OGGenc yourself."));
}

TEST_F(OptionsPages, InstallHintsNameTheEncoderAndItsPackage) {
    // The hints are static functions that need no dialog, so the table can hold them as plain
    // function pointers. The program's name and the package often differ, as with OGGenc and
    // vorbis-tools, so both are listed.
    const std::tuple<void (*)(), const char *, const char *> hints[] = {
        {&ConfigAppsPage::Label29Click, "LAME", "lame"},
        {&ConfigAppsPage::Label32Click, "FLAC", "flac"},
        {&ConfigAppsPage::Label49Click, "OGGenc", "vorbis-tools"},
        {&ConfigAppsPage::Label52Click, "FDK-AAC", "fdkaac"},
        {&ConfigAppsPage::Label55Click, "Opusenc", "opus-tools"}};
    for (const auto &[click, name, package] : hints) {
        // Emptied for each hint, so the count of one belongs to this click alone.
        Messages.clear();
        click();
        ASSERT_EQ(Messages.size(), 1);
        // The package name fills both places marked %2, once for each install command.
        EXPECT_EQ(Messages[0],
                  QString("You need to install %1 yourself.  How depends on your distro.\r\r"
                          "Common commands are:\r$ sudo apt-get install %2   (Debian, Ubuntu, Mint, ...)"
                          "\r$ pacman -S %2   (Arch)")
                      .arg(name, package));
    }
}

TEST_F(OptionsPages, ShowCacheOpensTheFolderAndClearCacheEmptiesOnlyIt) {
    // Both folders lie in the test's temporary folder, so the clearing below can only reach files
    // made here.
    Own.CoverCacheDir = Root.path() + "/cache";
    Own.SongtextDir = Root.path() + "/songtext";
    ASSERT_TRUE(WriteBytes(Own.CoverCacheDir + "/Band-Album.jpg", "jpg"));
    ASSERT_TRUE(WriteBytes(Own.SongtextDir + "/Band-Song.txt", "words"));
    ASSERT_TRUE(WriteBytes(Root.path() + "/music/song.mp3", "audio"));
    // A link in the cache to a song outside it. Clearing must leave the link alone and must not
    // follow it to the music.
    ASSERT_TRUE(QFile::link(Root.path() + "/music/song.mp3", Own.CoverCacheDir + "/song.jpg"));
    Config.FormShow();
    QList<QStringList> started;
    // Records the program and its arguments as one list and starts nothing; the true tells the
    // page that the start went well.
    Config.Cache->StartDetached = [&](const QString &program, const QStringList &arguments) {
        started << (QStringList{program} + arguments);
        return true;
    };
    Config.Cache->Button1->click();
    Config.Cache->Button3->click();
    // Each button opens its own folder, with one argument and in the order of the clicks.
    EXPECT_EQ(started, (QList<QStringList>{{"xdg-open", Own.CoverCacheDir}, {"xdg-open", Own.SongtextDir}}));

    // The user agrees to every question; each names its folder and the files it counted.
    QList<std::pair<QString, int>> asked;
    // Takes the place of the question to the user and keeps what it would have named, for the
    // check at the end.
    Config.Cache->ConfirmClear = [&](const QString &folder, int count) {
        asked << std::pair{folder, count};
        return true;
    };
    Config.Cache->Button2->click();
    EXPECT_FALSE(QFile::exists(Own.CoverCacheDir + "/Band-Album.jpg"));
    // Asks for the link itself: QFile::exists would follow it and answer for the song.
    EXPECT_TRUE(QFileInfo(Own.CoverCacheDir + "/song.jpg").isSymLink());
    EXPECT_EQ(ReadBytes(Root.path() + "/music/song.mp3"), "audio");
    EXPECT_TRUE(QFile::exists(Own.SongtextDir + "/Band-Song.txt")) << "each button clears its own folder";
    // The second clear button goes for the songtext folder, and only now may the lyrics file
    // disappear.
    Config.Cache->Button4->click();
    EXPECT_FALSE(QFile::exists(Own.SongtextDir + "/Band-Song.txt"));
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(asked, (QList<std::pair<QString, int>>{{Own.CoverCacheDir, 1}, {Own.SongtextDir, 1}}))
        << "the link is not counted: it is not deleted";
}

TEST_F(OptionsInTheWindow, GridFontSizeReachesTheWindowsListsAtOnce) {
    Options->FormShow();
    // Picks a size that differs from the one shown. Setting a spin box to the value it already has
    // sends no signal, and the lists would never be told.
    const int size = Options->SpinEditFontGrids->value() == 15 ? 16 : 15;
    Options->SpinEditFontGrids->setValue(size);
    // Takes lists from the library and the online window, so a group that was left out of the
    // dialog's hook is noticed.
    for (QWidget *list :
         std::initializer_list<QWidget *>{Window->Library().SG_All, Window->Library().SG_Play,
                                          Window->Library().LB_Artist1, Window->Online().SG_ListenLive})
        EXPECT_EQ(list->font().pointSize(), size) << list->metaObject()->className();
    Options->SpinEditFontMemo->setValue(21);
    EXPECT_EQ(Window->Online().MemoLyrics->font().pointSize(), 21);
}

TEST_F(OptionsInTheWindow, SaveLaysOutTheCoverAndTheTabs) {
    ArtworkWindow &artwork = Window->Artwork();
    // Made in memory, so the test needs no picture file; the size matters for the check on the
    // small cover below.
    QPixmap picture(300, 300);
    picture.fill(Qt::red);
    // Starts with the cover shown beside the lists and not above the lyrics, so the two Saves
    // below first take it away and then bring it to both places.
    Settings->ShowCover = true;
    Settings->CoverAboveLyrics = false;
    // Puts the window in the state after a cover was loaded: the kept copy and the shown one are
    // the same picture.
    artwork.LastLoadedCover = artwork.CoverPicture = picture;
    Window->Covers.Loaded_Cover_Temp = "/covers/Band-Album.jpg";
    artwork.ImageCDCover->setPixmap(picture);

    Options->FormShow();
    Options->Gui->CB_CDCoverInfo->setChecked(false);
    Options->Gui->CB_TabArtist->setCurrentIndex(1);
    Options->Gui->CB_TabPlaylist->setCurrentIndex(0);
    Options->General->TrackBar1->setValue(120);
    Options->SB_SaveClick();
    // The interval is compared through the same function the player uses, so the test does not
    // repeat how 120 is turned into one.
    EXPECT_EQ(Window->Playback().Timer1->interval(), HeartbeatIntervalMs(120));
    EXPECT_TRUE(artwork.CoverPicture.isNull()) << "the shown cover is cleared";
    // A square of 300 scaled into 200 by 200 is 200 by 200; the label must no longer hold the
    // cover at that size.
    EXPECT_NE(artwork.ImageCDCover->pixmap().size(), QSize(300, 300).scaled(200, 200, Qt::KeepAspectRatio));
    // Entry 1 is the left side and entry 0 the bottom, which Qt calls West and South.
    EXPECT_EQ(Window->PageControl1->tabPosition(), QTabWidget::West);
    EXPECT_EQ(Window->PageControl2->tabPosition(), QTabWidget::South);
    // The menu names what a click would do next, so with the cover hidden it offers to show it.
    EXPECT_EQ(artwork.MenuItem88->text(), "Show CD artwork");

    // `CoverPicture` is empty after the first Save, so the cover has to come back from what was
    // kept of the loaded one.
    Options->FormShow();
    Options->Gui->CB_CDCoverInfo->setChecked(true);
    Options->Gui->CB_CDCoverLyrics->setChecked(true);
    Options->SB_SaveClick();
    EXPECT_FALSE(artwork.CoverPicture.isNull()) << "the loaded cover shows again";
    EXPECT_FALSE(artwork.ImageCDCoverLyric->pixmap().isNull()) << "and above the lyrics";
    // The splitter is checked only in this state, with the cover above the lyrics.
    EXPECT_TRUE(Window->Splitter4->isEnabled());
    EXPECT_EQ(artwork.MenuItem88->text(), "Do not show artwork");
}

TEST_F(OptionsInTheWindow, ServiceLoginAndUpdateCheckSitOnTheirOwnPages) {
    // These widgets belong to the online window but sit in the dialog, so their pointers are
    // checked before they are used.
    ASSERT_TRUE(Window->Online().GroupLastFM && Window->Online().SB_Update);
    // isAncestorOf looks through all levels, so the group may lie in another container on the
    // page.
    EXPECT_TRUE(Options->MusicInfo->isAncestorOf(Window->Online().GroupLastFM));
    EXPECT_TRUE(Options->Updates->isAncestorOf(Window->Online().SB_Update));
    EXPECT_EQ(Options->Updates->Label39->text(), "Version: 2018-05-01");
    EXPECT_TRUE(Options->Lyrics->isAncestorOf(Options->CLB_Lyrics));
    EXPECT_TRUE(Options->Lyrics->isAncestorOf(Window->Online().SpeedButton13));
    // Queued before the click because opening the dialog waits until it is closed; the timer fires
    // inside that wait. Set after the click, it would never be reached.
    QTimer::singleShot(0, Options, &QDialog::reject);
    Window->SB_ConfigClick(); // the dialog as the user opens it, closed again at once
    // Read after the dialog was opened through the window's own button, the way that fills in the
    // real configuration folder.
    EXPECT_EQ(Options->Lyrics->Label106->text(), Home.Core.ConfigDir + "/plugins");
    QStringList tabs;
    for (int i = 0; i < Options->PageControl1->count(); ++i)
        tabs << Options->PageControl1->tabText(i);
    // Looks only for the presence of these tabs; their order is not checked here.
    for (const char *tab : {"General", "Cache", "GUI", "Lyrics", "External Apps", "Updates"})
        EXPECT_TRUE(tabs.contains(tab)) << tab;
}
} // namespace

} // namespace optionspages_test
