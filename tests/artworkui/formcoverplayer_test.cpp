// The media-mode window offscreen: its keys, gestures, seek bar and lamps against recorded
// calls to the main window.
#include "artwork/coverstate.h"
#include "artwork/songchooser.h"
#include "artwork/ui/formcoverplayer.h"
#include "artwork/ui/walloftileswidget.h"
#include "core/ui/glyphs.h"
#include "playback/vumeter.h"
#include "support/qtapp.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace formcoverplayer_test {

namespace {

// The tests drive the media-mode form with synthetic Qt events or direct handler calls, then
// compare what came out. Each port that would reach the main window is replaced by a lambda that
// appends a short word to Calls, so the order and number of requests can be checked as one list.
// Source and PresetRows feed the form through ports too, so a test changes them in place and the
// next request sees the new value. Covers is shared with the form, which writes the active flag
// and the chosen layout into it. SetUp leaves the form already open in every fixture test.
class CoverPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        Form.Ports.Next = [this] { Calls << "next"; };
        Form.Ports.Previous = [this] { Calls << "previous"; };
        Form.Ports.Pause = [this] { Calls << "pause"; };
        Form.Ports.Shuffle = [this] { Calls << "shuffle"; };
        Form.Ports.ChoseMp3 = [this] { Calls << "library"; };
        Form.Ports.ChoseRadio = [this] { Calls << "radio"; };
        Form.Ports.Preset = [this](int n) { Calls << QString("preset %1").arg(n); };
        Form.Ports.PresetRowCount = [this] { return PresetRows; };
        Form.Ports.VolumeUp = [this] { Calls << "louder"; };
        Form.Ports.VolumeDown = [this] { Calls << "softer"; };
        Form.Ports.SeekBarPressed = [this] { Calls << "hold"; };
        Form.Ports.SeekBarReleased = [this](int value, int maximum) { Calls << QString("seek %1/%2").arg(value).arg(maximum); };
        Form.Ports.SeekBarWheel = [this](int delta) { Calls << QString("wheel %1").arg(delta); };
        Form.Ports.Source = [this] { return Source; };
        // The source has to be filled before the form is shown, because opening already puts the
        // captions on the labels: the first test reads the artist without asking for an update.
        Source.Stream = 1;
        Source.Artist = "Band & Co";
        Source.Title = "Song";
        // The call returns while the window stays open, so the test body runs against a visible
        // form.
        Form.ShowModal();
    }
    void TearDown() override { Form.hide(); }

    // The event goes straight to the form and is handled before sendEvent returns, so no focus or
    // event loop is needed and the result can be checked at once.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&Form, &press);
    }
    // Qt reports the button that caused the event apart from the buttons still held. A move has no
    // causing button, and a release should pass NoButton for held, since the released button no
    // longer counts.
    void Mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    // One press, one move and one release make a whole gesture, and the test below expects at most
    // one recorded call from each.
    void Drag(QPoint from, QPoint to) {
        Mouse(Form.PaintBox1, QEvent::MouseButtonPress, from);
        Mouse(Form.PaintBox1, QEvent::MouseMove, to);
        Mouse(Form.PaintBox1, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    int LyricsFont() const { return Form.LabelLyrics->font().pointSize(); }

    // Covers stands before Form because Form is constructed with it, and members are built in
    // declaration order and destroyed in reverse.
    CoverState Covers;
    TFormCoverPlayer Form{Covers};
    MediaModeSource Source;
    QStringList Calls;
    int PresetRows = 3;
};

TEST_F(CoverPlayer, ShowingSetsMediaModeAndEscapeLeaves) {
    EXPECT_TRUE(Covers.MediaModeActive);
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Form.BCLabel1->text(), "Band & Co"); // shown literally
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Covers.MediaModeActive);
    EXPECT_FALSE(Form.isVisible());
}

TEST_F(CoverPlayer, TransportKeysReachTheMainWindow) {
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageUp);
    Key(Qt::Key_Space);
    Key(Qt::Key_F5);
    Key(Qt::Key_F6);
    // Keypad 0 asks for the radio just as F6 does, which is why "radio" stands twice in the
    // expected list.
    Key(Qt::Key_0, Qt::KeypadModifier);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Calls, (QStringList{"next", "previous", "pause", "library", "radio", "radio", "shuffle"}));
}

// The row count includes the header, so preset n needs n + 1 rows. With 3 rows presets 1 and 2
// exist; with 2 rows the second press of keypad 2 records nothing. The first press of keypad 1 is
// ignored because the source is still a song.
TEST_F(CoverPlayer, PresetKeysActOnlyWhileAStationPlaysAndTheRowExists) {
    Key(Qt::Key_1, Qt::KeypadModifier); // a song plays
    Source.Stream = MediaStream::kRadio;
    Key(Qt::Key_1, Qt::KeypadModifier);
    Key(Qt::Key_2, Qt::KeypadModifier);
    PresetRows = 2; // header and one preset
    Key(Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(Calls, (QStringList{"preset 1", "preset 2"}));
}

TEST_F(CoverPlayer, PresetsThreeToNineHaveTheirActionsButNoKey) {
    Source.Stream = MediaStream::kRadio;
    PresetRows = 10; // header and nine presets
    Key(Qt::Key_3, Qt::KeypadModifier);
    Key(Qt::Key_9, Qt::KeypadModifier);
    EXPECT_TRUE(Calls.isEmpty());
    for (int preset = 3; preset <= 9; ++preset)
        Form.ActionPresetExecute(preset);
    // Nine rows hold the header and presets 1 to 8, so this call for 9 adds nothing and "preset 9"
    // is expected only once, from the loop.
    PresetRows = 9;
    Form.ActionPresetExecute(9); // the grid has no ninth preset
    EXPECT_EQ(Calls, (QStringList{"preset 3", "preset 4", "preset 5", "preset 6", "preset 7", "preset 8", "preset 9"}));
}

TEST_F(CoverPlayer, EdgesShowPlayAndReversePlayGlyphsUnderThePointer) {
    const auto hover = [](QWidget *edge, QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(edge, &event);
    };
    for (QLabel *edge : {Form.ImageNext, Form.ImagePrevious}) {
        EXPECT_TRUE(edge->pixmap().isNull());
        hover(edge, QEvent::Enter);
        ASSERT_FALSE(edge->pixmap().isNull());
        EXPECT_EQ(edge->pixmap().width(), edge->width());
        hover(edge, QEvent::Leave);
        EXPECT_TRUE(edge->pixmap().isNull());
    }
    // The same pictures as the main window's Play and Reverse buttons: play points right,
    // reverse play is the same picture turned round.
    hover(Form.ImageNext, QEvent::Enter);
    hover(Form.ImagePrevious, QEvent::Enter);
    // The glyph is rendered as a square with the edge's width as its side, so the expected
    // pictures must be made at that same size to compare equal.
    const int side = Form.ImageNext->width();
    const QImage next = Form.ImageNext->pixmap().toImage(), previous = Form.ImagePrevious->pixmap().toImage();
    EXPECT_EQ(next, Glyph("media-playback-start").pixmap(QSize(side, side)).toImage());
    EXPECT_EQ(previous, Glyph("media-playback-start-rtl").pixmap(QSize(side, side)).toImage());
    EXPECT_NE(next, previous);
    // Samples one pixel on the middle row. In a glyph 100 pixels wide, 0.75 reads column 75 and
    // 0.25 column 25, which tells the two directions apart. The alpha limit of 200 keeps a
    // half-transparent edge pixel from counting as filled.
    const auto opaqueAt = [](const QImage &glyph, double xFraction) {
        return glyph.pixelColor(int(glyph.width() * xFraction), glyph.height() / 2).alpha() > 200;
    };
    EXPECT_TRUE(opaqueAt(next, 0.75));
    EXPECT_FALSE(opaqueAt(previous, 0.75));
    EXPECT_TRUE(opaqueAt(previous, 0.25));
    EXPECT_FALSE(opaqueAt(next, 0.25));
}

TEST_F(CoverPlayer, LyricsFontStopsAtItsLimits) {
    // The range from 7 to 40 is 33 points, so fifty presses reach the limit even at one point a
    // press, whatever size the font starts with.
    for (int i = 0; i < 50; ++i)
        Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(LyricsFont(), 40);
    Key(Qt::Key_Plus); // the main keyboard's plus is no font key
    EXPECT_EQ(LyricsFont(), 40);
    for (int i = 0; i < 50; ++i)
        Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(LyricsFont(), 7);
}

TEST_F(CoverPlayer, LetterKeysToggleTheirControls) {
    // The starting states are recorded rather than assumed, so the test holds whichever controls
    // are on by default. A child widget counts as visible only while its window is shown, so the
    // form must be open here.
    const bool lyrics = Form.LabelLyrics->isVisible(), bar = Form.ProgressBar1->isVisible(),
               time = Form.BCLabelTime->isVisible(), cover = Form.ImageCDCover->isVisible();
    Key(Qt::Key_L);
    Key(Qt::Key_P);
    Key(Qt::Key_T);
    Key(Qt::Key_C);
    EXPECT_NE(Form.LabelLyrics->isVisible(), lyrics);
    EXPECT_NE(Form.ProgressBar1->isVisible(), bar);
    EXPECT_NE(Form.BCLabelTime->isVisible(), time);
    EXPECT_NE(Form.ImageCDCover->isVisible(), cover);
    Key(Qt::Key_C);
    EXPECT_EQ(Form.ImageCDCover->isVisible(), cover);
}

TEST_F(CoverPlayer, MarginKeysMoveLyricsLampsAndBar) {
    // 30 is the lower limit for the left margin. The keys move it in steps of 2: W leaves 30 as it
    // is, C makes it 32 and moves the label at once, and W brings it back to 30.
    Form.Margins.LyricsLeft = 30;
    Key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(Form.Margins.LyricsLeft, 30);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Form.Margins.LyricsLeft, 32);
    EXPECT_EQ(Form.LabelLyrics->x(), 32);
    Key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(Form.Margins.LyricsLeft, 30);
}

TEST_F(CoverPlayer, SwipesPlayNextOrPreviousAndVerticalDragsSetTheVolume) {
    // The horizontal drags cover 31 pixels each way: right asks for next, left for previous. Since
    // y grows downwards, going from 200 to 160 is an upward drag and means louder. The edge press
    // records nothing although it travels 100 pixels.
    Drag({200, 300}, {231, 300});
    Drag({200, 300}, {169, 300});
    Drag({0, 300}, {100, 300}); // a press on the edge never swipes
    Drag({300, 200}, {300, 160});
    Drag({300, 200}, {300, 240});
    EXPECT_EQ(Calls, (QStringList{"next", "previous", "louder", "softer"}));
}

TEST_F(CoverPlayer, DoubleClickLeaves) {
    Mouse(Form.PaintBox1, QEvent::MouseButtonDblClick, {50, 50});
    EXPECT_FALSE(Covers.MediaModeActive);
}

TEST_F(CoverPlayer, SeekBarHoldsTheHeartbeatAndSeeksProportionally) {
    Form.ProgressBar1->setMaximum(1000);
    const int width = Form.ProgressBar1->width();
    Mouse(Form.ProgressBar1, QEvent::MouseButtonPress, {width / 4, 5});
    Mouse(Form.ProgressBar1, QEvent::MouseButtonRelease, {width / 4, 5}, Qt::NoButton);
    // A release with no press before it still seeks, here to the very start.
    Mouse(Form.ProgressBar1, QEvent::MouseButtonRelease, {0, 5}, Qt::NoButton);
    QWheelEvent wheel({5, 5}, Form.ProgressBar1->mapToGlobal(QPoint(5, 5)), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Form.ProgressBar1, &wheel);
    // Stops the test before the indexing below could run past the end of a shorter list.
    ASSERT_EQ(Calls.size(), 4);
    EXPECT_EQ(Calls[0], "hold");
    // The expected value comes from the same helper with the same whole-number position, so the
    // check does not depend on how wide the bar happens to be.
    EXPECT_EQ(Calls[1], QString("seek %1/1000").arg(SeekValueAt(1000, width, width / 4)));
    EXPECT_EQ(Calls[2], "seek 0/1000");
    EXPECT_EQ(Calls[3], "wheel -120");
}

TEST_F(CoverPlayer, NeighbourLabelsAreEmptyOnTheFirstRowAndClickable) {
    // Row 1 is the first song row, so there is no previous song to name. The cell function would
    // answer "0/3" for row 0, so an empty Label3 shows that the header's text is not used. Label6
    // takes column 3 of row 2.
    Source.ListRow = 1;
    Source.ListRowCount = 3;
    Source.ListCell = [](int row, int column) { return QString("%1/%2").arg(row).arg(column); };
    Form.UpdateMediaMode();
    EXPECT_TRUE(Form.Label3->text().isEmpty());
    EXPECT_EQ(Form.Label6->text(), "2/3");
    Mouse(Form.Label6, QEvent::MouseButtonRelease, {1, 1}, Qt::NoButton);
    // The label reacts to the click although it shows no text.
    Mouse(Form.Label3, QEvent::MouseButtonRelease, {1, 1}, Qt::NoButton);
    EXPECT_EQ(Calls, (QStringList{"next", "previous"}));
}

// Lamps are numbered from 1 while the array starts at 0. The colour is read back from the
// palette's window role.
QColor LampColour(const TFormCoverPlayer &form, int lamp) {
    return form.uELED[size_t(lamp - 1)]->palette().color(QPalette::Window);
}

TEST_F(CoverPlayer, LampsFollowTheLevelsAndIgnoreNoLevel) {
    // The first level drives lamps 1 to 12 and the second starts at lamp 13, so lamps 13 and 14
    // carry the colours of LEDs 1 and 2.
    Form.ShowLevels(32768, 501);
    const auto colour = [](int led, bool lit) {
        const Vu::Rgb rgb = Vu::LedColour(led, lit);
        return QColor(rgb.R, rgb.G, rgb.B);
    };
    EXPECT_EQ(LampColour(Form, 11), colour(11, true));
    EXPECT_EQ(LampColour(Form, 12), colour(12, false));
    EXPECT_EQ(LampColour(Form, 13), colour(1, true));
    EXPECT_EQ(LampColour(Form, 14), colour(2, false));
    Form.ShowLevels(65535, 65535); // no level: the lamps stay as they are
    EXPECT_EQ(LampColour(Form, 11), colour(11, true));
    EXPECT_EQ(LampColour(Form, 13), colour(1, true));
}

TEST_F(CoverPlayer, CoverPlayLayoutHidesAlbumAndCopyrightAndSurvivesReopening) {
    // Both captions get text so that the labels are hidden by the layout and not merely empty. The
    // update after the layout change must not bring them back.
    Source.Album = "Record";
    Source.Copyright = "(c)";
    Form.MenuItem3Click();
    Form.UpdateMediaMode();
    EXPECT_EQ(Covers.CoverPlayerLayout, 2);
    EXPECT_FALSE(Form.Label9->isVisible());
    EXPECT_FALSE(Form.Label11->isVisible());
    EXPECT_FALSE(Form.LabelNowPlaying->isVisible());
    Key(Qt::Key_Escape);
    Form.ShowModal();
    EXPECT_EQ(Covers.CoverPlayerLayout, 2);
    Form.MenuItem2Click();
    EXPECT_TRUE(Form.Label9->isVisible());
    EXPECT_TRUE(Form.Label11->isVisible());
}

TEST_F(CoverPlayer, ReflectionIsTheMirroredCoverExceptForStations) {
    QPixmap cover(20, 20);
    cover.fill(Qt::red);
    Covers.Loaded_Cover_Temp = "/covers/a.jpg";
    Form.SetCoverPicture(cover);
    EXPECT_FALSE(Form.ImageCDCoverReflection->pixmap().isNull());
    Source.Stream = MediaStream::kRadio;
    // Runs the change handler again with the same cover, so only the switch to a station can have
    // removed the reflection.
    Form.ImageCDCoverPictureChanged();
    EXPECT_TRUE(Form.ImageCDCoverReflection->pixmap().isNull());
}

TEST_F(CoverPlayer, CoverPlayerLayoutBuildsOneWallAndFreesItOnLeavingTheLayout) {
    Form.MenuItem4Click();
    ASSERT_TRUE(Form.CoverPlayerWall);
    // Kept to compare addresses later, which proves that the same wall is reused. It must not be
    // dereferenced once the form has given up its wall near the end of the test.
    TWallOfTiles *wall = Form.CoverPlayerWall;
    EXPECT_EQ(Covers.CoverPlayerLayout, 3);
    EXPECT_TRUE(wall->Active());
    EXPECT_EQ(wall->CoverCount(), 101); // no cache: coloured squares
    EXPECT_FALSE(wall->Tiles.empty());
    EXPECT_FALSE(Form.LabelLyrics->isVisible());
    Form.MenuItem4Click(); // chosen again: only re-placed
    EXPECT_EQ(Form.CoverPlayerWall, wall);
    Key(Qt::Key_Escape);
    Form.ShowModal(); // the wall stays for the next opening
    EXPECT_EQ(Form.CoverPlayerWall, wall);
    EXPECT_EQ(Covers.CoverPlayerLayout, 3);
    Form.MenuItem2Click();
    EXPECT_FALSE(Form.CoverPlayerWall);
    EXPECT_TRUE(Form.LabelLyrics->isVisible());
}

TEST_F(CoverPlayer, ChooserPagesTheArtistsSongsAndPlaysTheChosenRow) {
    QList<int> songs;
    for (int song = 100; song < 110; ++song)
        songs << song;
    std::vector<std::tuple<int, QString, int>> played;
    // Songs are returned for exactly this kind and caption, so a chooser opened with the wrong one
    // would have nothing to list.
    Form.Ports.ChooserSongs = [&](int kind, const QString &caption) {
        return kind == Chooser::kArtist && caption == "Band & Co" ? songs : QList<int>{};
    };
    Form.Ports.SongTitle = [](int song) { return QString("Title %1 & more").arg(song); };
    Form.Ports.PlayChosen = [&](int kind, const QString &caption, int row) { played.emplace_back(kind, caption, row); };
    Form.BCLabel1Click(); // not in the wall layout: nothing
    EXPECT_EQ(Form.ChooserPage, -1);
    Form.MenuItem4Click();
    Form.BCLabel1Click();
    ASSERT_EQ(Form.ChooserPage, 0);
    ASSERT_TRUE(Form.ChooserPanel);
    // The rows per page depend on the panel's height, so the expected numbers are worked out from
    // the real panel and the ten songs.
    const Chooser::Paging paging = Chooser::PagingFor(Form.ChooserPanel->height(), 10);
    // With two rows or more, button 1 exists and each page moves on by at least one song.
    ASSERT_GE(paging.Rows, 2);
    ASSERT_EQ(Form.ChooserButtons.size(), paging.Rows);
    EXPECT_EQ(Form.ChooserButtons[0]->text(), "Title 100 && more"); // shows one "&"
    Form.DownButtonOnClick();
    EXPECT_EQ(Form.ChooserPage, 1);
    // A page advances by one row less than it shows. With 5 rows the second page starts at song
    // 104.
    EXPECT_EQ(Form.ChooserButtons[0]->text(), QString("Title %1 && more").arg(100 + paging.Rows - 1));
    Form.ListButtonOnClick(1);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(std::get<0>(played[0]), int(Chooser::kArtist));
    EXPECT_EQ(std::get<1>(played[0]), "Band & Co");
    // With 5 rows, button 1 of the second page is item 4 + 1 = 5, which is grid row 6.
    EXPECT_EQ(std::get<2>(played[0]), paging.Rows + 1); // item rows - 1 + 1, grid rows count from 1
    EXPECT_EQ(Form.ChooserKind, int(Chooser::kQueue));
    // The chooser stays open after a choice. Ten songs need fewer than twenty page steps, so this
    // runs into the last page and shows that the number stops there.
    for (int i = 0; i < 20; ++i)
        Form.DownButtonOnClick();
    EXPECT_EQ(Form.ChooserPage, paging.Pages);
    Form.ImageCDCoverClick(); // a click while open closes it and opens nothing
    EXPECT_EQ(Form.ChooserPage, -1);
    EXPECT_FALSE(Form.ChooserPanel);
    Form.ImageCDCoverClick(); // no album caption: the album chooser stays shut
    EXPECT_EQ(Form.ChooserPage, -1);
    Form.BCLabel1Click();
    Key(Qt::Key_Escape); // leaving closes it
    EXPECT_EQ(Form.ChooserPage, -1);
    Form.ShowModal();
    EXPECT_EQ(Covers.CoverPlayerLayout, 3);
}

TEST(WallOfTilesWidget, SwapChangesOneTileAndArmsTheNextPause) {
    TWallOfTiles wall(nullptr, 42);
    wall.resize(400, 300);
    wall.SetActive(true); // no covers: nothing laid out, no crash
    EXPECT_TRUE(wall.Tiles.empty());
    wall.StartSwap();
    // A SwapTile of -1 means that no swap is running.
    EXPECT_EQ(wall.SwapTile, -1);
    EXPECT_TRUE(wall.SwapTimer.isActive()); // tries again at the next tick
    wall.SetActive(false);
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage cover(10, 10, QImage::Format_RGB32);
        cover.fill(colour);
        wall.AddCover(cover);
    }
    // The covers were added while the wall was inactive; activating it again lays out the tiles.
    wall.SetActive(true);
    ASSERT_FALSE(wall.Tiles.empty());
    // An attempt may end without a tile, so it is repeated up to twenty times and the check below
    // fails if none succeeds.
    for (int i = 0; i < 20 && wall.SwapTile == -1; ++i)
        wall.StartSwap();
    ASSERT_NE(wall.SwapTile, -1);
    // The index is saved because stopping the easing sets SwapTile back to -1.
    const int tile = wall.SwapTile;
    // At step 100 the tile holds the finished swap picture.
    wall.SwapStep(100);
    const QImage expected = wall.SwapPicture;
    EXPECT_EQ(wall.TilePictures[size_t(tile)], expected);
    // Stopping the easing ends the swap and arms the timer for the next one. The pause is checked
    // as a range, from 750 up to but not including 2250, and not as a fixed value.
    wall.Easing.Stop();
    EXPECT_EQ(wall.SwapTile, -1);
    EXPECT_TRUE(wall.SwapTimer.isActive());
    EXPECT_GE(wall.SwapTimer.interval(), 750);
    EXPECT_LT(wall.SwapTimer.interval(), 2250);
}

} // namespace

} // namespace formcoverplayer_test
