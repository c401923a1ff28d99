// The rip window and the fill-in window offscreen, on the CD page of a BIN/CUE image made at
// test time: what the rip window opens with, its label editors and encoder choice, the rip
// loop with a fake ripper (rows marked ripped, refusals before anything is ripped, a failed
// track that gives the windows back), the fill-in commands on both grids, and one whole rip
// from the "Rip" button through the real lame into the library port.
#include "core/settings.h"
#include "core/ui/stringgrid.h"
#include "rip/encoderjobs.h"
#include "rip/ripwav.h"
#include "rip/ui/formfillincd.h"
#include "rip/ui/formlameconfig.h"
#include "rip/ui/formrip.h"
#include "ripwindowfixture.h"
#include "support/casename.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace formrip_test {

namespace {

// Runs `answer` on the next modal window once it is open.
void WhenModal(std::function<void(QWidget *)> answer) {
    // A zero timer fires on the next turn of an event loop, which is the one the modal window
    // runs. So call this before the command that opens the window, as that command blocks until
    // the answer closes it. The answer is copied because this function has returned by then.
    QTimer::singleShot(0, [answer] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        answer(modal);
    });
}

// Takes the place of the real ripping and encoding steps and notes the track numbers it is given.
// It normally answers inside RipTrack, so a whole rip loop runs without an event loop.
class FakeSteps : public RipSteps {
public:
    void RipTrack(int track, Done done) override {
        Ripped.append(track);
        if (Later) {
            // Keeping the callback leaves the track unfinished: the loop waits until Cancel
            // delivers a result.
            Waiting = std::move(done);
            return;
        }
        // FailAt is a track number counted from 0; the default of -1 matches no track, so
        // everything succeeds.
        done(track == FailAt ? RipStepResult{false, false, "Cannot create file"} : RipStepResult{});
    }
    void Encode(int track) override { Encoded.append(track); }
    void Cancel() override {
        // The callback is taken out before it is called, so a second Cancel, even one from inside
        // the callback, finds nothing to call twice.
        if (Waiting)
            std::exchange(Waiting, nullptr)({true, true, {}});
    }
    QList<int> Ripped, Encoded;
    int FailAt = -1;
    bool Later = false;
    Done Waiting;
};

// Puts recorders in place of the window's ports and fills the CD page by hand, so the tests can
// check which options page was asked for, when the main window was locked and which songs were
// handed over.
class RipDialog : public RipWindowFixture {
protected:
    void SetUp() override {
        RipWindowFixture::SetUp();
        settings.RipTarget = dir.filePath("music");
        // Lame must be installed at this path: a missing encoder makes the rip window refuse
        // before the first track.
        settings.LamePath = "/usr/bin/lame";
        window->SetFolders(dir.filePath("config"), dir.path());
        window->Ports.OpenOptions = [this](int page, InstallHint hint) { options.push_back({page, hint}); };
        window->Ports.EnableMainWindow = [this](bool enabled) { mainEnabled.append(enabled); };
        window->Ports.AddSong = [this](const TSong &song) { songs.push_back(song); };
        // Borrowed pointer; the window keeps ownership of the form.
        form = window->FormRip.get();
    }
    // The CD page with `rows` track rows of one artist.
    void FillGrid(int rows, const QString &artist = "A") {
        CDPageView &view = window->Page.View;
        // Keeps just the header row, so a second call replaces the earlier tracks instead of
        // adding to them.
        view.Grid.resize(1);
        for (int r = 1; r <= rows; ++r) {
            view.Grid.append(
                QStringList{QString::number(r), artist, QString("Song %1").arg(r), "Album", "03:00", "", ""});
            // Grid rows count from 1 below the header, tracks from 0: row 1 fills CDTracks[0].
            TCD &track = state.CDTracks[size_t(r - 1)];
            track.Artist = artist;
            track.Title = view.Grid.last()[2];
            track.Album = "Album";
        }
        // One row more than the tracks, for the header; with 0 tracks the header alone remains.
        window->StringGridCD->SetRowCount(rows + 1);
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < kCDGridColumns; ++c)
                window->StringGridCD->SetCells(c, r, view.Cell(c, r));
    }
    void Open() {
        // The rows and the disc id have to be handed over before FormShow builds the window's
        // contents from them.
        form->Prepare(window->Page.View.Grid, "0f000903");
        form->FormShow();
    }

    TFormRip *form = nullptr;
    std::vector<std::pair<int, InstallHint>> options;
    QList<bool> mainEnabled;
    std::vector<TSong> songs;
};

TEST_F(RipDialog, OpensWithTheRowsTextsAndASilentLastRowUnchecked) {
    FillGrid(3);
    // Column 4 holds the length. The change goes into the page's own grid because that is the one
    // Open passes on.
    window->Page.View.Grid[3][4] = "00:00";
    Open();
    ASSERT_EQ(form->StringGrid1->RowCount(), 4);
    EXPECT_EQ(form->StringGrid1->Cells(0, 1), "1");
    // Column 0 of the rip grid is the state of the track: "0" not ticked, "1" ticked, "2" ripped.
    EXPECT_EQ(form->StringGrid1->Cells(0, 3), "0");
    // Artist, title and album stand one column further right than in the CD grid (1, 2, 3 become
    // 2, 3, 4), while the year is column 5 in both.
    EXPECT_EQ(form->StringGrid1->Cells(3, 2), "Song 2");
    EXPECT_EQ(form->StringGrid1->Cells(10, 0), "Comment");
    EXPECT_EQ(form->EditRipArtist->text(), "%1/%a/%l/%a - (%l) - %n) %t");
    EXPECT_EQ(form->EditRipVarious->text(), "Compilations/%l/%n) %a - %t");
    EXPECT_EQ(form->LB_cddb->text(), "0f000903");
    EXPECT_FALSE(form->CB_CopyCDCover->isEnabled()); // no cached cover
    EXPECT_EQ(form->Label3->text(), "This setting will encode to MP3");
}

TEST_F(RipDialog, OneDifferentArtistMakesACompilation) {
    ReadDisc();
    Open();
    EXPECT_TRUE(form->Compilation());
    EXPECT_TRUE(form->RB_Varia->isChecked());
    EXPECT_TRUE(form->CB_Various->isChecked());
    EXPECT_EQ(form->LB_Artist->text(), "Various artists");
    // Opening again with a single artist must undo the compilation state left by the first
    // opening.
    FillGrid(3, "Same");
    Open();
    EXPECT_FALSE(form->Compilation());
    EXPECT_TRUE(form->RB_Artist->isChecked());
    EXPECT_EQ(form->LB_Artist->text(), "Same");
}

TEST_F(RipDialog, LabelEditorsWriteTheirColumnExceptTheArtistOfACompilationAndEscapeRestores) {
    ReadDisc();
    Open();
    // The number picks the label to edit: 0 is the artist, 1 the album, 3 the year. Return accepts
    // the text, Escape drops it.
    form->LabelClick(0);
    form->Edit1->setText("Someone");
    PressKey(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(form->LB_Artist->text(), "Someone");
    EXPECT_EQ(form->StringGrid1->Cells(2, 3), "Artist Three"); // a compilation keeps its rows
    form->LabelClick(1);
    form->Edit2->setText("New Album");
    PressKey(form->Edit2, Qt::Key_Return);
    // The first and the last track show that the album goes into the whole column.
    EXPECT_EQ(form->StringGrid1->Cells(4, 1), "New Album");
    EXPECT_EQ(form->StringGrid1->Cells(4, 3), "New Album");
    form->LabelClick(3);
    form->Edit4->setText("2001");
    PressKey(form->Edit4, Qt::Key_Escape);
    // isHidden asks about the editor itself; isVisible would also be false whenever the window
    // around it is not shown.
    EXPECT_TRUE(form->Edit4->isHidden());
    EXPECT_EQ(form->Edit4->text(), form->LB_Year->text());
    EXPECT_NE(form->StringGrid1->Cells(5, 1), "2001");
}

TEST_F(RipDialog, EncoderChoiceSetsTheSettingAndTheCoverBox) {
    FillGrid(2);
    Open();
    // Ticked beforehand, so that the clearing by Ogg can be seen.
    form->CB_Include->setChecked(true);
    form->CB_Encoder->setCurrentIndex(kEncoderOgg);
    // An index set from code does not emit the activated signal of a user's choice, so the
    // handlers are called by hand.
    form->CB_EncoderSelect();
    form->CB_EncoderChange();
    EXPECT_EQ(settings.Encoder, kEncoderOgg);
    EXPECT_FALSE(form->CB_Include->isEnabled());
    EXPECT_FALSE(form->CB_Include->isChecked());
    form->CB_Encoder->setCurrentIndex(kEncoderOpus);
    form->CB_EncoderSelect();
    form->CB_EncoderChange();
    EXPECT_TRUE(form->CB_Include->isEnabled());
    EXPECT_EQ(form->Label3->text(), "This setting will encode to OPUS");
}

TEST_F(RipDialog, RipsTheCheckedRowsMarksThemAndGivesTheWindowsBack) {
    FakeSteps steps;
    RipLoop loop(steps);
    form->Loop = &loop;
    FillGrid(10);
    Open();
    // Rows 2, 5 and 9 are ticked, which are tracks 1, 4 and 8 counted from 0.
    for (int r = 1; r <= 10; ++r)
        form->StringGrid1->SetCells(0, r, r == 2 || r == 5 || r == 9 ? "1" : "0");
    // Column 7 is the composer. Row 5 belongs to CDTracks[4], where the edited text must arrive
    // when the rip starts.
    form->StringGrid1->SetCells(7, 5, "Composer Five");
    form->EditRipArtist->setText("%a/%t");
    // The fake steps answer at once, so all three tracks are through when this call returns.
    form->SpeedButton2Click();
    EXPECT_EQ(steps.Ripped, (QList<int>{1, 4, 8}));
    EXPECT_EQ(steps.Encoded, (QList<int>{1, 4, 8}));
    EXPECT_EQ(state.CDTracks[4].Composer, "Composer Five");
    EXPECT_EQ(settings.RipFormatSingle, "%a/%t");
    // Only ticked rows move on from "1" to "2"; the others keep "0".
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(form->StringGrid1->Cells(0, r), r == 2 || r == 5 || r == 9 ? "2" : "0") << r;
    // The bar counts the three ticked tracks, not the ten rows.
    EXPECT_EQ(form->ProgressBarTracks->value(), 3);
    EXPECT_EQ(form->ProgressBarTracks->maximum(), 3);
    QEventLoop wait; // the short pause before the window closes
    QTimer::singleShot(400, &wait, &QEventLoop::quit);
    wait.exec();
    // Locked once at the start and released once; reading this after the pause would also reveal a
    // further call made while closing.
    EXPECT_EQ(mainEnabled, (QList<bool>{false, true}));
    EXPECT_TRUE(form->SpeedButton2->isEnabled());
}

TEST_F(RipDialog, FailedTrackEndsTheLoopKeepsTheDoneRowsAndGivesTheWindowsBack) {
    FakeSteps steps;
    // The second of three tracks fails: row 1 is already "2", row 2 keeps its tick so it can be
    // ripped again, and the third track is never started.
    steps.FailAt = 1;
    RipLoop loop(steps);
    form->Loop = &loop;
    FillGrid(3);
    Open();
    form->SpeedButton2Click();
    EXPECT_EQ(steps.Ripped, (QList<int>{0, 1}));
    EXPECT_EQ(form->StringGrid1->Cells(0, 1), "2");
    EXPECT_EQ(form->StringGrid1->Cells(0, 2), "1");
    EXPECT_EQ(mainEnabled, (QList<bool>{false, true}));
    EXPECT_TRUE(form->StringGrid1->isEnabled());
    EXPECT_EQ(messages, QStringList{"Cannot create file"});
}

TEST_F(RipDialog, CancelStaysUsableWhileRippingAndStopsTheLoop) {
    FakeSteps steps;
    // The first track stays unfinished, so SpeedButton2Click returns in the middle of the rip and
    // the locked controls can be looked at.
    steps.Later = true;
    RipLoop loop(steps);
    form->Loop = &loop;
    FillGrid(3);
    Open();
    form->SpeedButton2Click();
    EXPECT_FALSE(form->StringGrid1->isEnabled());
    EXPECT_FALSE(form->SpeedButton2->isEnabled());
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
    // A disabled button ignores click(), so this needs "Cancel" to be usable. The click reaches
    // FakeSteps::Cancel through the loop, whose callback then ends the rip.
    form->SpeedButton1->click();
    EXPECT_EQ(steps.Ripped, (QList<int>{0}));
    // The cancelled track is not handed to the encoder, and its row keeps the tick.
    EXPECT_TRUE(steps.Encoded.isEmpty());
    EXPECT_EQ(form->StringGrid1->Cells(0, 1), "1");
    EXPECT_TRUE(form->StringGrid1->isEnabled());
    EXPECT_EQ(mainEnabled, (QList<bool>{false, true}));
}

TEST_F(RipDialog, EncoderConfigurationOpensOnTheChosenEncodersTab) {
    for (int encoder : {kEncoderOgg, kEncoderOpus}) {
        window->ShowEncoderConfig(encoder); // shown, without a loop of its own
        ASSERT_TRUE(window->FormLameConfig->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), window->FormLameConfig.get());
        // The encoder number serves directly as the tab index, so the order of the encoders and
        // that of the tabs must stay the same.
        EXPECT_EQ(window->FormLameConfig->PageControl1->currentIndex(), encoder);
        window->FormLameConfig->close();
    }
}

// One reason to refuse a rip. The options page is checked only where one is given, while an empty
// message means that none may appear.
struct RefusalCase {
    const char *name;
    int encoder;
    uint8_t disc;
    bool lameMissing;
    std::optional<std::pair<int, InstallHint>> options;
    const char *message;
};
class RipRefusal : public RipDialog, public ::testing::WithParamInterface<RefusalCase> {};
TEST_P(RipRefusal, NothingIsRipped) {
    const RefusalCase &c = GetParam();
    FakeSteps steps;
    RipLoop loop(steps);
    form->Loop = &loop;
    FillGrid(2);
    state.DiscType = c.disc;
    if (c.lameMissing)
        settings.LamePath = dir.filePath("no-lame");
    // With a path for FLAC set, the DVD case is refused for its disc type and not for want of an
    // encoder.
    settings.FlacPath = "/usr/bin/flac";
    Open();
    form->CB_Encoder->setCurrentIndex(c.encoder);
    form->SpeedButton2Click();
    EXPECT_TRUE(steps.Ripped.isEmpty());
    if (c.options) {
        // Asserted before the first entry is read, which would not exist if no page was opened.
        ASSERT_EQ(options.size(), 1u);
        EXPECT_EQ(options[0], *c.options);
    }
    EXPECT_EQ(messages.join('\n'), c.message);
    // The refusal comes before the main window is locked, so there is nothing to release.
    EXPECT_TRUE(mainEnabled.isEmpty());
}
INSTANTIATE_TEST_SUITE_P(Rip, RipRefusal,
                         ::testing::Values(RefusalCase{"LameMissing", kEncoderLame, kDiscAudioCD, true,
                                                       std::pair{kOptionsPageExternalApps, kLameHint}, ""},
                                           RefusalCase{
                                               "DvdToFlac", kEncoderFlac, kDiscDVD, false, std::nullopt,
                                               "DVD can not be ripped to FLAC yet. Please select LAME"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RipDialog, RipButtonWithoutATargetFolderOpensTheRipPageOfTheOptions) {
    ReadDisc();
    // Cleared after SetUp has filled it in; the click must then lead to the options instead of a
    // rip window that would block the test.
    settings.RipTarget.clear();
    window->SB_RipCDClick();
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].first, kOptionsPageRipCD);
    EXPECT_EQ(messages, QStringList{"No target folder is selected, please select a target folder"});
}

TEST_F(RipDialog, FillInArtistWritesBothGridsAndTheLabel) {
    FillGrid(12);
    Open();
    QString offered;
    // Set up before the menu command, which returns only after the answer. The captured references
    // stay valid because the answer runs within that command.
    WhenModal([&](QWidget *) {
        offered = window->FormFillInCD->Edit1->text();
        window->FormFillInCD->Edit1->setText("B");
        window->FormFillInCD->SpeedButton2->click();
    });
    window->MenuItem44Click();
    EXPECT_EQ(offered, "A");
    for (int r = 1; r <= 12; ++r) {
        // The artist is column 1 in the shown CD grid and in the page's data behind it, but column
        // 2 in the rip grid; all of them must agree.
        EXPECT_EQ(window->StringGridCD->Cells(1, r), "B");
        EXPECT_EQ(window->Page.View.Cell(1, r), "B");
        EXPECT_EQ(form->StringGrid1->Cells(2, r), "B");
    }
    EXPECT_EQ(form->LB_Artist->text(), "B");
}

// What is typed into the year field and what the cells hold afterwards: a full "1999" is kept, an
// unfinished "19" empties them.
struct YearCase {
    const char *typed, *want;
};
class FillInYear : public RipDialog, public ::testing::WithParamInterface<YearCase> {};
TEST_P(FillInYear, CompleteYearOrEmptyCellsAndEnterActsAsOk) {
    FillGrid(3);
    Open();
    WhenModal([&](QWidget *) {
        window->FormFillInCD->MaskEdit1->setText(GetParam().typed);
        // Return in the field takes the place of the OK button and must close the window, or the
        // menu command below would not come back.
        PressKey(window->FormFillInCD->MaskEdit1, Qt::Key_Return);
    });
    window->MenuItem52Click();
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(window->StringGridCD->Cells(5, r), GetParam().want);
        EXPECT_EQ(form->StringGrid1->Cells(5, r), GetParam().want);
    }
    EXPECT_EQ(form->LB_Year->text(), GetParam().want);
}
INSTANTIATE_TEST_SUITE_P(Rip, FillInYear, ::testing::Values(YearCase{"1999", "1999"}, YearCase{"19", ""}),
                         CaseNamer([](const auto &c) { return c.typed; }));

TEST_F(RipDialog, FillInCancelChangesNothingAndNoTrackRowsOpenNothing) {
    FillGrid(2);
    Open();
    WhenModal([&](QWidget *) {
        window->FormFillInCD->Edit1->setText("Changed");
        window->FormFillInCD->SpeedButton1->click();
    });
    window->MenuItem50Click();
    EXPECT_EQ(window->StringGridCD->Cells(3, 1), "Album");
    // Leaves just the header, so the command has no row to fill.
    FillGrid(0);
    window->MenuItem44Click(); // would wait for a modal answer if it opened
    EXPECT_FALSE(window->FormFillInCD->isVisible());
}

TEST_F(RipDialog, FillInCommentOnlyTouchesTheRipGridsColumn) {
    FillGrid(3);
    Open();
    // The menu entry is looked up by its object name; the check below keeps a renamed entry from
    // ending in a null call.
    auto *comment = form->PopupMenu2->findChild<QAction *>("MI_FillComment");
    ASSERT_NE(comment, nullptr);
    WhenModal([&](QWidget *) {
        // The same window serves several fields, and its label has to name the one being filled.
        EXPECT_EQ(window->FormFillInCD->Label1->text(), "Comment:");
        window->FormFillInCD->Edit1->setText("Live");
        window->FormFillInCD->SpeedButton2->click();
    });
    comment->trigger();
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(form->StringGrid1->Cells(10, r), "Live");
    // The artist in both grids shows that the comment did not land in a neighbouring field.
    EXPECT_EQ(window->StringGridCD->Cells(1, 1), "A");
    EXPECT_EQ(form->StringGrid1->Cells(2, 1), "A");
}

TEST_F(RipDialog, FillInFromTheCDGridSkipsRowsTheRipGridDoesNotHave) {
    FillGrid(5);
    // A header and two tracks, against five tracks in the CD grid. The form is not opened here, as
    // that would hand it all the rows.
    form->StringGrid1->SetRowCount(3);
    WhenModal([&](QWidget *) {
        window->FormFillInCD->Edit1->setText("Z");
        window->FormFillInCD->SpeedButton2->click();
    });
    window->MenuItem50Click();
    // Row 5 exists in the CD grid alone: it is written there, while the rip grid neither grows nor
    // misses its own row 2.
    EXPECT_EQ(window->StringGridCD->Cells(3, 5), "Z");
    EXPECT_EQ(form->StringGrid1->RowCount(), 3);
    EXPECT_EQ(form->StringGrid1->Cells(4, 2), "Z");
}

TEST_F(RipDialog, RipButtonRipsTheImageThroughLameIntoTheLibrary) {
    ReadDisc();
    int lastPercent = -1;
    // Notes each change as it happens, since the last value is wanted after the window has closed.
    QObject::connect(form->ProgressBarRip, &QProgressBar::valueChanged, [&](int v) { lastPercent = v; });
    WhenModal([&](QWidget *) {
        // Leaves only row 2 ticked, which is track 1 counted from 0, so one song is expected at
        // the end.
        for (int r = 1; r <= 3; ++r)
            form->StringGrid1->SetCells(0, r, r == 2 ? "1" : "0");
        form->CB_NoFade->setChecked(true);
        form->SpeedButton2Click();
    });
    window->SB_RipCDClick(); // returns when the window closes after the rip
    EXPECT_EQ(form->StringGrid1->Cells(0, 2), "2");
    EXPECT_EQ(lastPercent, 100);
    QEventLoop wait;
    QObject::connect(&window->Encoders(), &EncoderJobs::AllFinished, &wait, &QEventLoop::quit);
    // If the encoder has already ended, its signal has gone by and the wait would last for the
    // full time limit.
    if (window->Encoders().Running() > 0) {
        // The limit turns a hanging encoder into a failed song count below instead of a test that
        // never ends.
        QTimer::singleShot(120000, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // The pattern "Compilations/%l/%n) %a - %t" gives the path checked next: %l is "Disc Title",
    // %n the two-digit "02", %a "Artist One" and %t "Second".
    ASSERT_EQ(songs.size(), 1u) << messages.join('\n').toStdString();
    // A compilation (one artist differs): the compilation pattern.
    EXPECT_EQ(songs[0].FullPath(),
              settings.RipTarget + "/Compilations/Disc Title/02) Artist One - Second.mp3");
    // The ticked CB_NoFade must reach the finished song.
    EXPECT_EQ(songs[0].Fade, 0);
    EXPECT_TRUE(QFileInfo(songs[0].FullPath()).size() > 0);
    // The WAV file is still there after the encoding; its number counts from 0 like the tracks.
    EXPECT_TRUE(QFileInfo::exists(TrackWavPath(window->WavFolder(), 1)));
    EXPECT_FALSE(window->WavFolder().startsWith(dir.path() + "/Track")); // a folder of its own
}

} // namespace

} // namespace formrip_test
