/*
 * Runs a full-screen window that shows the playing song in one of three layouts and turns clicks,
 * swipes and keys into calls on the functions in Ports. Covers.CoverPlayerLayout, shared through
 * CoverState, selects the layout: 1 is light, 2 is black, 3 is black over a moving wall of covers.
 * A switch or a resize computes Geometry and hands it to LayOut, which places the controls and
 * finishes with PlaceLamps and PlaceMargins. Event filters bring the mouse input of the child
 * widgets to eventFilter. Layout 3 can also open a song chooser, whose ChooserPage is -1 once
 * closed.
 */
#include "artwork/ui/formcoverplayer.h"
#include "core/ui/glyphs.h"
#include "core/ui/named.h"

#include "artwork/coverstate.h"
#include "artwork/songchooser.h"
#include "artwork/ui/walloftileswidget.h"
#include "artwork/ui/wcbutton.h"
#include "artwork/wcbuttonpicture.h"
#include "playback/vumeter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <cmath>

namespace {
const QColor kLightBackground(0xEB, 0xEB, 0xEB);
const QColor kCaptionGrey(0x51, 0x51, 0x51);
const QColor kNeighbourGrey(0xB8, 0xB8, 0xB8);

// QLabel draws its text in the WindowText role. The palette is copied, changed and set back, so
// the widget's other colours survive.
void SetColour(QWidget *widget, const QColor &colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Qt rejects font sizes of zero or less, so a size computed from a very small window is raised to
// 1.
void SetPixelFont(QWidget *widget, int pixelSize, bool bold) {
    QFont font = widget->font();
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    widget->setFont(font);
}

// Used for the lyrics, whose size the plus and minus keys read back with pointSize(). Qt reports
// -1 there for a font that was set in pixels.
void SetPointFont(QWidget *widget, int pointSize) {
    QFont font = widget->font();
    font.setPointSize(std::max(1, pointSize));
    widget->setFont(font);
}

// Artist and title of a neighbouring song light up as a pair, whichever of the two the pointer is
// on.
void SetBold(QLabel *a, QLabel *b, bool bold) {
    for (QLabel *label : {a, b}) {
        QFont font = label->font();
        font.setBold(bold);
        label->setFont(font);
    }
}

// Resizes to the text before moving, so a caller may read the label's height or width straight
// afterwards to place the next one.
void PlaceLabel(QLabel *label, int left, int top) {
    label->adjustSize();
    label->move(left, top);
}

// isHidden() reads the widget's own flag. isVisible() would also be false while the whole window
// is hidden, and the toggle would then go the wrong way.
void Flip(QWidget *widget) { widget->setHidden(!widget->isHidden()); }
} // namespace

TFormCoverPlayer::TFormCoverPlayer(CoverState &covers, QWidget *parent) : QDialog(parent), Covers(covers) {
    setWindowTitle("Media mode");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    setAutoFillBackground(true);
    // The window is still hidden, so Qt holds the resize event back until it is shown. resizeEvent
    // therefore doesn't run before the controls it places exist.
    resize(979, 587);
    BuildControls();
    BuildMenu();
    // Writes layout 1 into the shared state, whatever stood there before. It must follow
    // BuildControls, because the switch shows, colours and places those controls.
    MenuItem2Click();
}

QLabel *TFormCoverPlayer::NewLabel(int pixelSize, bool bold) {
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText); // captions are tag texts, never markup or mnemonics
    SetPixelFont(label, pixelSize, bold);
    return label;
}

// Stores one action per widget, keyed by its address; a second call for the same widget replaces
// the first. eventFilter finds the action again and runs it when the left button is released.
void TFormCoverPlayer::OnClick(QWidget *widget, std::function<void()> action) {
    ClickActions[widget] = std::move(action);
    widget->installEventFilter(this);
    widget->setCursor(Qt::PointingHandCursor);
}

void TFormCoverPlayer::BuildControls() {
    ImageBottom = Named("ImageBottom", new QLabel(this));
    LabelNowPlaying = Named("LabelNowPlaying", NewLabel(120, true));
    LabelNowPlaying->setText("NOW PLAYING");
    LabelNowPlaying->setAlignment(Qt::AlignCenter);
    SetColour(LabelNowPlaying, QColor(0x80, 0x80, 0x80));
    ImageCDCover = Named("ImageCDCover", new QLabel(this));
    ImageCDCoverReflection = Named("ImageCDCoverReflection", new QLabel(this));
    // The label stretches its pixmap to its own size, so LayOut can change the geometry without
    // scaling pictures again. The label's shape, not the picture's, decides the proportions.
    for (QLabel *image : {ImageCDCover, ImageCDCoverReflection})
        image->setScaledContents(true);
    PaintBox1 = Named("PaintBox1", new QWidget(this));
    PaintBox1->installEventFilter(this);
    // Without tracking, move events arrive just while a button is held, which is all a swipe
    // needs.
    PaintBox1->setMouseTracking(false);
    BCLabel1 = Named("BCLabel1", NewLabel(24, true));
    BCLabel2 = Named("BCLabel2", NewLabel(24, true));
    BCLabel2->setWordWrap(true);
    Label2 = Named("Label2", NewLabel(12, true));
    Label2->setText("From the album:"); // the play routines put the translated caption here
    Label9 = Named("Label9", NewLabel(12, true));
    Label11 = Named("Label11", NewLabel(12, true));
    Label11->setText("Copyright:");
    Label12 = Named("Label12", NewLabel(12, true));
    Label3 = Named("Label3", NewLabel(16, false));
    Label4 = Named("Label4", NewLabel(16, false));
    Label5 = Named("Label5", NewLabel(16, false));
    Label6 = Named("Label6", NewLabel(16, false));
    for (QLabel *label : {Label3, Label4})
        OnClick(label, [this] { Call(Ports.Previous); });
    for (QLabel *label : {Label5, Label6})
        OnClick(label, [this] { Call(Ports.Next); });
    // These three clicks open the song chooser. They do nothing in layouts 1 and 2, where
    // ChooserClick returns at once.
    OnClick(BCLabel1, [this] { BCLabel1Click(); });
    OnClick(Label9, [this] { ImageCDCoverClick(); });
    OnClick(ImageCDCover, [this] { ImageCDCoverClick(); });
    ImagePrevious = Named("ImagePrevious", new QLabel(this));
    ImageNext = Named("ImageNext", new QLabel(this));
    OnClick(ImagePrevious, [this] { Call(Ports.Previous); });
    OnClick(ImageNext, [this] { Call(Ports.Next); });
    for (QLabel *edge : {ImagePrevious, ImageNext})
        edge->setAlignment(Qt::AlignCenter);
    ImagePauze = Named("ImagePauze", NewLabel(90, true));
    ImagePauze->setText("II");
    ImagePauze->setAlignment(Qt::AlignCenter);
    ImagePauze->hide();
    ProgressBar1 = Named("ProgressBar1", new QProgressBar(this));
    // A starting range; ShowPosition later puts in the maximum it is given.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setCursor(Qt::PointingHandCursor);
    // A QProgressBar takes no input of its own, so pressing, releasing and the wheel are handled
    // in ProgressBarEvent.
    ProgressBar1->installEventFilter(this);
    QPalette bar = ProgressBar1->palette();
    bar.setColor(QPalette::Highlight, QColor(0x66, 0xA3, 0xE2));
    ProgressBar1->setPalette(bar);
    BCLabelTime = Named("BCLabelTime", NewLabel(14, false));
    BCLabelTotalTime = Named("BCLabelTotalTime", NewLabel(14, false));
    LabelLyrics = Named("LabelLyrics", NewLabel(10, false));
    LabelLyrics->setWordWrap(true);
    LabelLyrics->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Replaces the pixel size NewLabel gave, so that the font keys have a point size to count
    // from.
    SetPointFont(LabelLyrics, 10);
    // A lamp is an empty label whose background is its light. Without autofill a child widget
    // wouldn't paint its Window colour.
    for (size_t i = 0; i < uELED.size(); ++i) {
        uELED[i] = new QLabel(this);
        uELED[i]->setAutoFillBackground(true);
    }
    // Gives the lamps their colours for silence before a first level arrives.
    ShowLevels(0, 0);
}

void TFormCoverPlayer::BuildMenu() {
    PopupMenu1 = Named("PopupMenu1", new QMenu("Coverplayer", this));
    MenuItem2 = PopupMenu1->addAction("Now Playing", this, &TFormCoverPlayer::MenuItem2Click);
    MenuItem3 = PopupMenu1->addAction("Cover Play", this, &TFormCoverPlayer::MenuItem3Click);
    MenuItem4 = PopupMenu1->addAction("CoverPlayer", this, &TFormCoverPlayer::MenuItem4Click);
}

// Ports may be left unset, and calling an empty std::function throws, so actions without arguments
// go through here.
void TFormCoverPlayer::Call(const std::function<void()> &action) {
    if (action)
        action();
}

// Fills the window and returns without waiting for it to close: it uses showFullScreen, not exec.
// The modality set in the constructor is what blocks the other windows meanwhile.
void TFormCoverPlayer::ShowModal() {
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, width(), height());
    setGeometry(screen);
    Swipe.Reset();
    // Layout 1 has a geometry of its own for this way of opening. The flag makes GeometryOfLayout
    // stay with it on later resizes, until a menu choice of layout 1 clears it.
    if (Covers.CoverPlayerLayout == 1) {
        LaidOutByShow = true;
        Geometry = ShowGeometry(screen.width(), screen.height());
        LayOut(Geometry);
    }
    Covers.MediaModeActive = true;
    UpdateMediaMode();
    if (Ports.Lyrics)
        LabelLyrics->setText(Ports.Lyrics());
    if (Ports.Cover)
        SetCoverPicture(Ports.Cover());
    const int stream = Ports.Source ? Ports.Source().Stream : 0;
    // Sources numbered below kRadio get the bar and the total time. A podcast is let through for
    // the bar by its own test.
    ProgressBar1->setVisible(stream < MediaStream::kRadio || stream == MediaStream::kPodcast);
    BCLabelTime->setVisible(true);
    BCLabelTotalTime->setVisible(stream < MediaStream::kRadio);
    showFullScreen();
    raise();
    activateWindow();
    // Comes last because the reflection is drawn only for a visible window. On first opening, the
    // same call inside SetCoverPicture has returned early.
    ImageCDCoverPictureChanged();
}

void TFormCoverPlayer::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Keys go to the focused widget, so the window takes the focus itself to receive them in
    // keyPressEvent.
    setFocus();
}

// Hides the window but keeps it. The layout number and a built wall stay, so the next ShowModal
// continues in the same layout; just the chooser is taken down.
void TFormCoverPlayer::ActionLeaveExecute() {
    if (ChooserPage != -1)
        CloseChooser();
    Covers.MediaModeActive = false;
    hide();
}

// Reads the source afresh and fills in the captions; without a Source port an empty source is
// used. Call it whenever the song or its neighbours change.
void TFormCoverPlayer::UpdateMediaMode() {
    const MediaModeTexts texts = MediaModeTextsOf(Ports.Source ? Ports.Source() : MediaModeSource{});
    BCLabel1->setText(texts.Artist);
    BCLabel2->setText(texts.Title);
    Label12->setText(texts.Copyright);
    Label11->setVisible(texts.CopyrightVisible && Covers.CoverPlayerLayout == 1);
    Label3->setText(texts.PreviousArtist);
    Label4->setText(texts.PreviousTitle);
    Label5->setText(texts.NextArtist);
    Label6->setText(texts.NextTitle);
    BCLabelTime->setText(texts.Elapsed);
    BCLabelTotalTime->setText(texts.Total);
    // New texts take the pause sign away. SetPausedShown has to bring it back if the player is
    // paused.
    ImagePauze->hide();
    Label9->setText(texts.Album);
    Label2->setVisible(texts.AlbumHeadingVisible && Covers.CoverPlayerLayout == 1);
    if (Covers.CoverPlayerLayout == 2)
        for (QLabel *label : {Label2, Label9, Label11, Label12})
            label->hide();
    // The labels are sized to their texts, so new texts can move everything placed below or beside
    // them.
    LayOut(Geometry);
}

void TFormCoverPlayer::ShowPosition(const QString &elapsed, int value, int maximum) {
    BCLabelTime->setText(elapsed);
    BCLabelTime->adjustSize();
    // The maximum is kept at 1 or more because Qt shows a 0 to 0 range as a busy indicator. It is
    // set before the value, which is clamped to it: 120 against a maximum of 100 shows as 100.
    ProgressBar1->setMaximum(std::max(1, maximum));
    ProgressBar1->setValue(std::clamp(value, 0, ProgressBar1->maximum()));
}

void TFormCoverPlayer::ShowLevels(uint32_t left, uint32_t right) {
    const auto light = [this](int first, uint32_t level) {
        // A level from kNoLevel upwards carries no reading, so that channel's lamps keep their
        // present colours.
        if (level >= Vu::kNoLevel)
            return;
        for (int led = 1; led <= Vu::kLeds; ++led) {
            const Vu::Rgb rgb = Vu::LedColour(led, Vu::LedLit(led, level));
            // Lamps count from 1 and the array from 0. Lamp 3 of the right channel is entry 12 + 3
            // - 1 = 14.
            QLabel *lamp = uELED[size_t(first + led - 1)];
            QPalette palette = lamp->palette();
            palette.setColor(QPalette::Window, QColor(rgb.R, rgb.G, rgb.B));
            lamp->setPalette(palette);
        }
    };
    light(0, left);
    light(12, right);
}

// Keeps the picture itself as well as showing it, since the reflection is drawn again from it at
// each layout switch.
void TFormCoverPlayer::SetCoverPicture(const QPixmap &picture) {
    CoverPicture = picture;
    ImageCDCover->setPixmap(picture);
    ImageCDCoverPictureChanged();
}

void TFormCoverPlayer::SetPausedShown(bool paused) { ImagePauze->setVisible(paused); }

// The mirrored cover under the cover, faded into the window's colour. Radio, podcasts and
// the archive have no cover of their own, so they get none.
void TFormCoverPlayer::ImageCDCoverPictureChanged() {
    if (!Covers.MediaModeActive || !isVisible())
        return;
    const int stream = Ports.Source ? Ports.Source().Stream : 0;
    if (stream >= 9 || Covers.Loaded_Cover_Temp == "x" || CoverPicture.isNull()) {
        ImageCDCoverReflection->clear();
        return;
    }
    // Flips top to bottom, not left to right. The conversion guarantees a format QPainter can draw
    // on, which an indexed image would not be.
    QImage mirrored = CoverPicture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied).mirrored(false, true);
    QPainter painter(&mirrored);
    // Runs from the top left corner to the bottom right one. In layout 1 the veil's alpha rises
    // from 140 to 220 of 255, so it covers about 55 percent at the start and 86 percent at the
    // end.
    QLinearGradient gradient(0, 0, mirrored.width(), mirrored.height());
    if (Covers.CoverPlayerLayout == 1) {
        gradient.setColorAt(0, QColor(120, 120, 120, 140));
        gradient.setColorAt(1, QColor(240, 240, 240, 220));
    } else {
        gradient.setColorAt(0, QColor(0, 0, 0, 180));
        gradient.setColorAt(1, QColor(70, 70, 70, 240));
    }
    painter.fillRect(mirrored.rect(), gradient);
    // The painter has to let go of the image before the image is turned into a pixmap.
    painter.end();
    ImageCDCoverReflection->setPixmap(QPixmap::fromImage(mirrored));
}

void TFormCoverPlayer::MenuItem2Click() {
    // The wall goes first, while its chooser and buttons can still be taken down together. This
    // does nothing if no wall was built.
    LeaveWall();
    Covers.CoverPlayerLayout = 1;
    LaidOutByShow = false;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kLightBackground);
    setPalette(palette);
    ImageBottom->show();
    Geometry = Layout1Geometry(width(), height());
    // Shows what the other layouts hid. It also brings back the lyrics or cover if a key had
    // hidden them.
    for (QWidget *w : std::initializer_list<QWidget *>{BCLabel1, BCLabel2, Label3, Label4, Label5, Label6, Label9,
                                                       Label12, BCLabelTotalTime, ImageCDCover, ImageCDCoverReflection,
                                                       LabelNowPlaying, LabelLyrics})
        w->show();
    // A heading without text under it stays hidden.
    Label2->setVisible(!Label9->text().isEmpty());
    Label11->setVisible(!Label12->text().isEmpty());
    ApplyColours();
    LayOut(Geometry);
    // The veil over the reflection depends on the layout, so it is drawn again after the switch.
    ImageCDCoverPictureChanged();
}

void TFormCoverPlayer::MenuItem3Click() {
    LeaveWall();
    Covers.CoverPlayerLayout = 2;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    ImageBottom->hide();
    Geometry = Layout2Geometry(width(), height());
    for (QWidget *w : std::initializer_list<QWidget *>{Label9, Label12, Label2, Label11, LabelNowPlaying})
        w->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{BCLabel1, BCLabel2, Label3, Label4, Label5, Label6,
                                                       ImageCDCover, ImageCDCoverReflection})
        w->show();
    ApplyColours();
    LayOut(Geometry);
    // The captions are centred on the cover, so they are raised to stay readable if they overlap
    // it.
    BCLabel1->raise();
    BCLabel2->raise();
    ImageCDCoverPictureChanged();
}

// The wall goes with everything on it; a later switch to the wall builds a fresh one.
void TFormCoverPlayer::LeaveWall() {
    if (!CoverPlayerWall)
        return;
    CloseChooser();
    // The buttons are children of the window, so deleting the wall would not remove them. They go
    // before it because their Background functions hold a plain pointer to the wall.
    for (QWidget *control : std::initializer_list<QWidget *>{PlayButton, NextButton, PreviousButton, LeaveButton,
                                                             ShuffleButton, RepeatModeButton, LevelButton,
                                                             MenuButtonSongList})
        delete control;
    delete CoverPlayerWall;
    // The wall layout hid the lyrics, and the switch to layout 2 has no other line that shows them
    // again.
    LabelLyrics->show();
}

void TFormCoverPlayer::BuildWall() {
    auto *wall = new TWallOfTiles(this);
    wall->TileSize = 82;
    wall->TileSpacing = 0;
    wall->SwapInterval = 1500;
    wall->SwapDuration = 2500;
    wall->AllGrey = false;
    wall->RandomGrey = true;
    wall->Oversize = true;
    // A new seed for each wall lets the choice of covers differ from one wall to the next.
    QRandomGenerator random(QRandomGenerator::global()->generate());
    for (const QImage &cover : PickWallCovers(Ports.CoverCacheDir ? Ports.CoverCacheDir() : QString(), 101, random))
        wall->AddCover(cover);
    // Must be set before BuildWallButtons, which reads the wall from this member.
    CoverPlayerWall = wall;
    BuildWallButtons();
}

void TFormCoverPlayer::BuildWallButtons() {
    struct ButtonSpec {
        // A reference to the window's own pointer, so assigning through a const spec still fills
        // the member. The QPointer turns null when the button is deleted, which PlaceWallButtons
        // relies on.
        QPointer<TWCButton> &Button;
        int Kind, Side;
        std::function<void()> Action;
    };
    const ButtonSpec buttons[] = {
        {PlayButton, 0, 55, [this] { PlayButtonOnClick(); }},
        {NextButton, 2, 47, [this] { Call(Ports.Next); }},
        {PreviousButton, 3, 47, [this] { Call(Ports.Previous); }},
        {LeaveButton, 5, 80, [this] { ActionLeaveExecute(); }},
        {ShuffleButton, 4, 25, [this] { Call(Ports.Shuffle); }},
        {RepeatModeButton, 6, 25, [this] { Call(Ports.Repeat); }},
        {LevelButton, 7, 25, {}},
    };
    TWallOfTiles *wall = CoverPlayerWall;
    for (const ButtonSpec &spec : buttons) {
        // On the window over the wall and the paint box, so they take the clicks.
        auto *button = new TWCButton(this);
        button->resize(spec.Side, spec.Side);
        button->SetKind(spec.Kind);
        button->OnClick = spec.Action;
        // The button isn't a child of the wall, so it fetches the part of the wall behind it as
        // its background. The connection below repaints it when the wall has changed.
        button->Background = [wall](const QRect &area) { return wall->BitmapPart(area); };
        connect(wall, &TWallOfTiles::Recomposed, button, qOverload<>(&QWidget::update));
        spec.Button = button;
    }
    // Kind 0 is the play picture and 1 the pause picture, so a paused player starts with 0.
    PlayButton->SetKind(Ports.Paused && Ports.Paused() ? 0 : 1);
    MenuButtonSongList = Named("MenuButtonSongList", new QToolButton(this));
    MenuButtonSongList->setObjectName("MenuButtonSongList");
    MenuButtonSongList->setAutoRaise(true);
    MenuButtonSongList->setFocusPolicy(Qt::NoFocus); // the window keeps the keys (Space pauses)
    MenuButtonSongList->setArrowType(Qt::DownArrow);
    MenuButtonSongList->resize(24, 24);
    MenuButtonSongList->setCursor(Qt::PointingHandCursor);
    connect(MenuButtonSongList, &QToolButton::clicked, this, &TFormCoverPlayer::MenuButtonSongListClick);
}

// The common way in for the three chooser clicks. While a chooser is open, a click on any of them
// closes it; opening another kind takes a second click.
void TFormCoverPlayer::ChooserClick(int kind, const QString &caption, bool needsAlbum) {
    if (Covers.CoverPlayerLayout != 3 || !CoverPlayerWall)
        return;
    if (ChooserPage != -1) {
        CloseChooser();
        return;
    }
    // With no album caption there is nothing to list for the album and queue choosers. The artist
    // chooser skips this test.
    if (needsAlbum && Label9->text().isEmpty())
        return;
    OpenChooser(kind, caption);
}

void TFormCoverPlayer::BCLabel1Click() { ChooserClick(Chooser::kArtist, BCLabel1->text(), false); }
void TFormCoverPlayer::ImageCDCoverClick() { ChooserClick(Chooser::kAlbum, Label9->text(), true); }
void TFormCoverPlayer::MenuButtonSongListClick() { ChooserClick(Chooser::kQueue, QString(), true); }

// Builds the panel, the two page buttons and the rows from the list of song numbers. ChooserClick
// makes sure that a wall exists and that no chooser is open.
void TFormCoverPlayer::OpenChooser(int kind, const QString &caption) {
    ChooserKind = kind;
    ChooserItems = Ports.ChooserSongs ? Ports.ChooserSongs(kind, caption) : QList<int>();
    TWallOfTiles *wall = CoverPlayerWall;
    auto *panel = new QWidget(this);
    // The panel ends 80 pixels above the cover. A wall 1920 wide with the cover at 600 gives 1420
    // by 440 at (300, 80), so its lower edge is at 520. Small windows give 0, not a negative size.
    panel->setGeometry(300, 80, std::max(0, wall->width() - 500), std::max(0, ImageCDCover->y() - 160));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet("background-color: rgba(0, 0, 0, 120);");
    panel->show();
    panel->raise();
    ChooserPanel = panel;
    // The button is a child of the window, placed over the panel, so CloseChooser must delete it
    // separately. Its action is a member function, which lets one helper serve both directions.
    const auto pageButton = [&](Qt::ArrowType arrow, int top, void (TFormCoverPlayer::*action)()) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus); // the window keeps the keys (Space pauses)
        button->setArrowType(arrow);
        button->setGeometry(panel->x() + 1, top, std::max(1, panel->width() - 3), 30);
        connect(button, &QToolButton::clicked, this, action);
        button->show();
        button->raise();
        return button;
    };
    ChooserUpButton = pageButton(Qt::UpArrow, panel->y() + 1, &TFormCoverPlayer::UpButtonOnClick);
    const Chooser::Paging paging = Chooser::PagingFor(panel->height(), int(ChooserItems.size()));
    ChooserRows = paging.Rows;
    ChooserPages = paging.Pages;
    // From here on the chooser counts as open. FillPage also needs the page number.
    ChooserPage = 0;
    for (int i = 0; i < ChooserRows; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString("ListButton%1").arg(i + 1));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus); // the window keeps the keys (Space pauses)
        // The first row begins right under the up button, which is 30 pixels high.
        button->setGeometry(ChooserUpButton->x(), ChooserUpButton->y() + 30 + i * Chooser::kRowHeight,
                            ChooserUpButton->width(), Chooser::kRowHeight);
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, QColor(0xFF, 0x00, 0xFF));
        button->setPalette(palette);
        SetPixelFont(button, 25, false);
        // The row index is copied into the connection, and the append below keeps the list in the
        // same order. FillPage and ListButtonOnClick therefore mean the same row by the same
        // number.
        connect(button, &QToolButton::clicked, this, [this, i] { ListButtonOnClick(i); });
        button->show();
        button->raise();
        ChooserButtons << button;
    }
    // A top of 31 less than the panel's lower edge and a height of 30 leave one pixel free,
    // matching the gap at the top.
    ChooserDownButton = pageButton(Qt::DownArrow, panel->y() + panel->height() - 31, &TFormCoverPlayer::DownButtonOnClick);
    FillPage();
}

// Takes down the rows and page buttons as well as the panel, because they belong to the window and
// not to the panel. The -1 at the end is what the other chooser methods test.
void TFormCoverPlayer::CloseChooser() {
    qDeleteAll(ChooserButtons);
    ChooserButtons.clear();
    delete ChooserUpButton;
    delete ChooserDownButton;
    delete ChooserPanel;
    ChooserItems.clear();
    ChooserPage = -1;
}

void TFormCoverPlayer::FillPage() {
    for (int i = 0; i < int(ChooserButtons.size()); ++i) {
        // Turns page and row into an index in ChooserItems. Rows past the end of the list get an
        // empty text but stay in place.
        const int item = Chooser::ItemOf(ChooserPage, i, ChooserRows);
        QString title;
        if (item < int(ChooserItems.size()) && Ports.SongTitle)
            title = Ports.SongTitle(ChooserItems.at(item));
        // A title's "&" is a character, not a shortcut mark.
        ChooserButtons.at(i)->setText(title.replace("&", "&&"));
    }
}

void TFormCoverPlayer::UpButtonOnClick() {
    if (ChooserPage > 0) {
        --ChooserPage;
        FillPage();
    }
}

void TFormCoverPlayer::DownButtonOnClick() {
    // ChooserPages itself can be reached, so the pages run from 0 up to and including it. The
    // lower test keeps a closed chooser, at -1, from turning.
    if (ChooserPage >= 0 && ChooserPage < ChooserPages) {
        ++ChooserPage;
        FillPage();
    }
}

// The button's own index gives the row: the same as the pointer's height over the first
// button, without mixing screen and wall coordinates.
void TFormCoverPlayer::ListButtonOnClick(int button) {
    if (ChooserPage < 0)
        return;
    // Two different numbers: GridRowOf gives the row handed to PlayChosen, while ItemOf below
    // checks that the button has a song behind it. A click on a blank row therefore plays nothing.
    ChooserRow = Chooser::GridRowOf(ChooserPage, button, ChooserRows);
    if (Chooser::ItemOf(ChooserPage, button, ChooserRows) >= int(ChooserItems.size()))
        return;
    setCursor(Qt::WaitCursor);
    // The album kind is named by its album, the other kinds by the artist shown.
    const QString caption = ChooserKind == Chooser::kAlbum ? Label9->text() : BCLabel1->text();
    if (Ports.PlayChosen)
        Ports.PlayChosen(ChooserKind, caption, ChooserRow);
    // The main window's queue now holds these songs in this order.
    ChooserKind = Chooser::kQueue;
    unsetCursor();
}

void TFormCoverPlayer::PlaceWallButtons() {
    // No buttons exist without a wall, so resizeEvent can call this in any layout.
    if (!PlayButton)
        return;
    // The others are placed from this one, so the order of the moves matters. In a 1920 by 1080
    // window Play is at (1740, 1000), Next at (1790, 1004), Previous at (1696, 1004), Shuffle at
    // (1658, 1014) and Repeat at (1635, 1014).
    PlayButton->move(width() - 180, height() - 80);
    NextButton->move(PlayButton->x() + PlayButton->width() - 5, PlayButton->y() + 4);
    PreviousButton->move(PlayButton->x() - PlayButton->width() + 11, PlayButton->y() + 4);
    LeaveButton->move(25, 25);
    const int smallTop = PreviousButton->y() + 10;
    ShuffleButton->move(PreviousButton->x() - NextButton->width() + 9, smallTop);
    RepeatModeButton->move(ShuffleButton->x() - ShuffleButton->width() + 2, smallTop);
    LevelButton->move(NextButton->x() + NextButton->width() + 4, smallTop);
    if (MenuButtonSongList) {
        MenuButtonSongList->move(RepeatModeButton->x() - 32, RepeatModeButton->y());
        MenuButtonSongList->show();
        MenuButtonSongList->raise();
    }
    for (TWCButton *button : {PlayButton.data(), NextButton.data(), PreviousButton.data(), LeaveButton.data(),
                              ShuffleButton.data(), RepeatModeButton.data(), LevelButton.data()}) {
        button->show();
        button->raise();
    }
}

// The icon shows what a press will do: pause while playing, play while paused.
void TFormCoverPlayer::PlayButtonOnClick() {
    // Turns the icon at once, before the player is told, without asking for its state.
    if (PlayButton)
        PlayButton->SetKind(PlayButton->GetKind() == 0 ? 1 : 0);
    Call(Ports.Pause);
}

void TFormCoverPlayer::MenuItem4Click() {
    // Choosing the layout again while it is in use keeps the wall and just places everything anew.
    if (Covers.CoverPlayerLayout != 3 || !CoverPlayerWall) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::black);
        setPalette(palette);
        for (QWidget *w : std::initializer_list<QWidget *>{ImageBottom, Label2, Label3, Label4, Label5, Label6, Label11,
                                                           Label12, LabelLyrics, LabelNowPlaying, ImageCDCoverReflection})
            w->hide();
        if (!CoverPlayerWall)
            BuildWall();
    }
    // Set before ApplyColours and LayOut, since both choose their branch by it.
    Covers.CoverPlayerLayout = 3;
    CoverPlayerWall->setGeometry(rect());
    CoverPlayerWall->lower();
    CoverPlayerWall->show();
    for (QWidget *w : std::initializer_list<QWidget *>{BCLabel1, BCLabel2, Label9, ImageCDCover})
        w->show();
    ApplyColours();
    Geometry = Layout3Geometry(width(), height());
    LayOut(Geometry);
    // The wall starts after its geometry is final and is told the full window size.
    CoverPlayerWall->SetActive(true, size());
    // Comes after LayOut so that the buttons end up on top of what it has stacked.
    PlaceWallButtons();
}

// Gives the geometry that belongs to the present layout and size. Layout 1 has two, depending on
// whether ShowModal or the menu set it up.
CoverPlayerGeometry TFormCoverPlayer::GeometryOfLayout() const {
    switch (Covers.CoverPlayerLayout) {
    case 2:
        return Layout2Geometry(width(), height());
    case 3:
        return Layout3Geometry(width(), height());
    default:
        return LaidOutByShow ? ShowGeometry(width(), height()) : Layout1Geometry(width(), height());
    }
}

void TFormCoverPlayer::ApplyColours() {
    // Colours just the captions the wall layout shows and returns; the other labels keep the
    // colours of the layout before.
    if (Covers.CoverPlayerLayout == 3) {
        for (QLabel *label : {BCLabel1, BCLabel2, BCLabelTime, BCLabelTotalTime})
            SetColour(label, Qt::white);
        SetColour(Label9, QColor(0xC0, 0xC0, 0xC0));
        return;
    }
    const bool light = Covers.CoverPlayerLayout == 1;
    SetColour(BCLabel1, light ? Qt::black : QColor(0, 255, 0));
    for (QLabel *label : {BCLabel2, BCLabelTime, BCLabelTotalTime})
        SetColour(label, light ? kCaptionGrey : QColor(0, 255, 0));
    for (QLabel *label : {Label9, Label12, Label2, Label11})
        SetColour(label, kCaptionGrey);
    for (QLabel *label : {Label3, Label4, Label5, Label6})
        SetColour(label, light ? kNeighbourGrey : QColor(0, 128, 0));
    SetColour(LabelLyrics, light ? Qt::black : QColor(0xA6, 0xCA, 0xF0));
    SetColour(ImagePauze, light ? kCaptionGrey : QColor(0, 255, 0));
}

void TFormCoverPlayer::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    Geometry = GeometryOfLayout();
    // The wall isn't in a Qt layout, so it has to be resized by hand to go on filling the window.
    if (CoverPlayerWall)
        CoverPlayerWall->setGeometry(rect());
    LayOut(Geometry);
    PlaceWallButtons();
}

// Places the controls for the given geometry and the present layout. Positions build on the real
// sizes of labels placed earlier, so the order of the calls below must be kept.
void TFormCoverPlayer::LayOut(const CoverPlayerGeometry &g) {
    const int w = width(), h = height();
    const bool light = Covers.CoverPlayerLayout == 1;
    ImageBottom->setGeometry(0, h - g.BottomStripHeight, w, g.BottomStripHeight);
    if (light) {
        // A pixmap with a zero side is null and can't be painted on, hence the minimum of 1.
        QPixmap strip(std::max(1, w), std::max(1, g.BottomStripHeight));
        QPainter painter(&strip);
        QLinearGradient gradient(0, 0, 0, strip.height());
        gradient.setColorAt(0, kLightBackground);
        gradient.setColorAt(1, QColor(0xC8, 0xC8, 0xC8));
        painter.fillRect(strip.rect(), gradient);
        painter.end();
        ImageBottom->setPixmap(strip);
    }
    ImageBottom->lower();
    if (CoverPlayerWall)
        CoverPlayerWall->lower();
    // Leaves 36 pixels on each side for the previous and next strips. At a width of 1920 the box
    // covers 1848 pixels, starting at 36.
    PaintBox1->setGeometry(36, 0, std::max(0, w - 72), h);
    // Below the cover, so that clicks on the cover reach its own action, while the area around it
    // takes swipes.
    PaintBox1->stackUnder(ImageCDCover);
    ImageBottom->stackUnder(PaintBox1);
    // A cover top of 100 gives a heading 90 high with 72 pixel letters. A top of 300 is held at
    // 138, which gives 120.
    LabelNowPlaying->setGeometry(0, 0, w, std::clamp(g.Cover.top() - 10, 40, 138)); // a 120-pixel heading at most
    SetPixelFont(LabelNowPlaying, std::max(10, LabelNowPlaying->height() - 18), true);
    ImageCDCover->setGeometry(g.Cover);
    // QRect::bottom() is the last row inside the rectangle. A cover at 100 with height 400 ends at
    // 499, so the reflection starts at 500 without a gap.
    ImageCDCoverReflection->setGeometry(g.Cover.left(), g.Cover.bottom() + 1, g.Cover.width(), g.Cover.height());
    SetPixelFont(BCLabel1, g.CaptionFontSize * 4 / 3, true);
    SetPixelFont(BCLabel2, g.CaptionFontSize * 4 / 3, true);
    // The title has to wrap before it reaches the lamps, so its width is measured up to here, with
    // 40 pixels as the least.
    const int lampLeft = g.RightLampBottom.x() - g.LampSide - 6;
    if (light) {
        PlaceLabel(BCLabel1, g.ArtistTopLeft.x(), g.ArtistTopLeft.y());
        BCLabel2->setGeometry(g.ArtistTopLeft.x(), g.TitleTop, std::max(40, lampLeft - g.ArtistTopLeft.x() - 8),
                              BCLabel2->heightForWidth(std::max(40, lampLeft - g.ArtistTopLeft.x() - 8)));
        // Each of these lines starts from the height of the one above, which PlaceLabel has just
        // fitted to its text.
        PlaceLabel(Label2, g.ArtistTopLeft.x(), g.AlbumLineTop);
        PlaceLabel(Label9, g.ArtistTopLeft.x(), Label2->y() + Label2->height() + 2);
        PlaceLabel(Label11, g.ArtistTopLeft.x(), Label9->y() + Label9->height() + 12);
        PlaceLabel(Label12, g.ArtistTopLeft.x(), Label11->y() + Label11->height() + 2);
    } else if (Covers.CoverPlayerLayout == 3) {
        SetPixelFont(BCLabel1, g.CaptionFontSize * 4 / 3, true);
        SetPixelFont(BCLabel2, g.CaptionFontSize * 4 / 3, true);
        SetPixelFont(Label9, 24, true);
        BCLabel2->setFixedWidth(QWIDGETSIZE_MAX);
        PlaceLabel(BCLabel1, g.ArtistTopLeft.x(), g.ArtistTopLeft.y());
        PlaceLabel(BCLabel2, g.ArtistTopLeft.x(), BCLabel1->y() + BCLabel1->height());
        // The album line stands 2.2 line heights below the top of the title: a line height of 30
        // puts it 66 pixels down.
        PlaceLabel(Label9, g.ArtistTopLeft.x(), BCLabel2->y() + RoundHalfEven(2.2 * BCLabel2->fontMetrics().height()));
    } else {
        const int centre = g.Cover.center().x();
        BCLabel1->adjustSize();
        BCLabel1->move(centre - BCLabel1->width() / 2, g.ArtistTopLeft.y());
        BCLabel2->setFixedWidth(QWIDGETSIZE_MAX);
        BCLabel2->adjustSize();
        BCLabel2->move(centre - BCLabel2->width() / 2, BCLabel1->y() + BCLabel1->height());
    }
    const int neighbourTop = h - 70;
    PlaceLabel(Label3, 50, neighbourTop);
    PlaceLabel(Label4, 50, neighbourTop + Label3->height());
    for (QLabel *label : {Label5, Label6})
        label->adjustSize();
    // The right-hand neighbours end 50 pixels from the edge, so their widths must be fitted first.
    // A label 200 wide in a 1920 window starts at 1670.
    Label5->move(w - 50 - Label5->width(), neighbourTop);
    Label6->move(w - 50 - Label6->width(), neighbourTop + Label5->height());
    ImagePrevious->setGeometry(0, 0, 36, h);
    ImageNext->setGeometry(w - 36, 0, 36, h);
    ImagePauze->setGeometry(g.Cover);
    PlaceLamps(g);
    PlaceMargins();
}

// Builds two columns of 12 lamps from the bottom upwards, the left channel in entries 0 to 11 and
// the right in 12 to 23. With a side of 16 the gap is 2, so a bottom lamp at 500 puts the top one
// at 500 - 11 * 18 = 302.
void TFormCoverPlayer::PlaceLamps(const CoverPlayerGeometry &g) {
    const int side = std::max(1, g.LampSide);
    const int gap = std::max(1, side / 8);
    const int rightX = g.RightLampBottom.x() - Margins.LampRight;
    const int leftX = rightX - side - gap;
    for (int i = 0; i < 12; ++i) {
        const int top = g.RightLampBottom.y() - i * (side + gap);
        uELED[size_t(i)]->setGeometry(leftX, top, side, side);
        uELED[size_t(12 + i)]->setGeometry(rightX, top, side, side);
    }
    // The other layouts have no level meter, so this also hides the lamps after a switch.
    for (QLabel *lamp : uELED)
        lamp->setVisible(Covers.CoverPlayerLayout == 1);
}

// Places what hangs on the adjustable margins: bar, times and lyrics. It reads the member
// Geometry, which must be up to date before the call.
void TFormCoverPlayer::PlaceMargins() {
    const int h = height();
    // BarBottom is the space under the 12 pixel bar. With a height of 1080 and a margin of 20 the
    // bar starts at 1048.
    ProgressBar1->setGeometry(Geometry.ProgressLeft, h - Margins.BarBottom - 12, Geometry.ProgressWidth, 12);
    BCLabelTime->adjustSize();
    BCLabelTotalTime->adjustSize();
    BCLabelTime->move(Geometry.ProgressLeft, Geometry.TimeTop);
    BCLabelTotalTime->move(Geometry.ProgressLeft + Geometry.ProgressWidth - BCLabelTotalTime->width(), Geometry.TimeTop);
    const int lyricsRight = Geometry.Cover.left() - 10;
    // The lyrics fill the space between their margin and 10 pixels before the cover. A cover at
    // 700 and a margin of 50 leave 640; if there is no room the width is 0.
    LabelLyrics->setGeometry(Margins.LyricsLeft, Geometry.Cover.top(), std::max(0, lyricsRight - Margins.LyricsLeft),
                             std::max(0, height() - Geometry.Cover.top() - 120));
}

// The toggles last until something sets the visibility again. ShowModal does so for the bar and
// the times, and a layout switch may do so for lyrics and cover.
void TFormCoverPlayer::ActionLyricsExecute() { Flip(LabelLyrics); }
void TFormCoverPlayer::ActionProgressExecute() { Flip(ProgressBar1); }
void TFormCoverPlayer::ActionTimeExecute() {
    Flip(BCLabelTime);
    Flip(BCLabelTotalTime);
}
void TFormCoverPlayer::ActionCDCoverExecute() {
    Flip(ImageCDCover);
    Flip(ImageCDCoverReflection);
}

void TFormCoverPlayer::ActionFontBiggerExecute() {
    const int size = LabelLyrics->font().pointSize();
    if (size < kLyricsFontMax)
        SetPointFont(LabelLyrics, size + 1);
}

void TFormCoverPlayer::ActionFontSmallerExecute() {
    const int size = LabelLyrics->font().pointSize();
    if (size > kLyricsFontMin)
        SetPointFont(LabelLyrics, size - 1);
}

void TFormCoverPlayer::ActionShuffleExecute() {
    Call(Ports.Shuffle);
    // Shuffling can change which songs come before and after, so the captions are read again.
    UpdateMediaMode();
}

// Lamps, bar, times and lyrics are what depends on Margins, so those two calls do without a full
// LayOut.
void TFormCoverPlayer::ActionCloserExecute() {
    Margins.Closer();
    PlaceLamps(Geometry);
    PlaceMargins();
}

void TFormCoverPlayer::ActionWiderExecute() {
    Margins.Wider();
    PlaceLamps(Geometry);
    PlaceMargins();
}

// Presets act only while a station plays and the preset grid has that row.
void TFormCoverPlayer::ActionPresetExecute(int preset) {
    if (!Ports.Source || Ports.Source().Stream != MediaStream::kRadio)
        return;
    // The count must be greater than the number: preset 2 passes only with a count of 3 or more.
    if (!Ports.PresetRowCount || Ports.PresetRowCount() <= preset || !Ports.Preset)
        return;
    Ports.Preset(preset);
}

// A key listed here is accepted even when its modifier is missing and nothing happens. Other keys
// go on to QDialog.
void TFormCoverPlayer::keyPressEvent(QKeyEvent *event) {
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_PageDown: Call(Ports.Next); break;
    case Qt::Key_PageUp: Call(Ports.Previous); break;
    case Qt::Key_Space: Call(Ports.Pause); break;
    // Handled here because QDialog's own Escape would close the window without clearing
    // MediaModeActive or the chooser.
    case Qt::Key_Escape: ActionLeaveExecute(); break;
    case Qt::Key_L: ActionLyricsExecute(); break;
    case Qt::Key_P: ActionProgressExecute(); break;
    case Qt::Key_T: ActionTimeExecute(); break;
    case Qt::Key_C:
        if (control)
            ActionCloserExecute();
        else
            ActionCDCoverExecute();
        break;
    case Qt::Key_S:
        if (control)
            ActionShuffleExecute();
        break;
    case Qt::Key_W:
        if (control)
            ActionWiderExecute();
        break;
    case Qt::Key_Plus:
        if (keypad)
            ActionFontBiggerExecute();
        break;
    case Qt::Key_Minus:
        if (keypad)
            ActionFontSmallerExecute();
        break;
    case Qt::Key_F5: Call(Ports.ChoseMp3); break;
    case Qt::Key_F6: Call(Ports.ChoseRadio); break;
    case Qt::Key_0:
        if (keypad)
            Call(Ports.ChoseRadio);
        break;
    case Qt::Key_1:
    case Qt::Key_2:
        // Qt's digit keys have consecutive codes, so subtracting Key_0 turns Key_2 into 2.
        if (keypad)
            ActionPresetExecute(event->key() - Qt::Key_0);
        break;
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

// PaintBox1 and the progress bar have handlers of their own; other widgets are looked up in
// ClickActions. Returning true keeps the event from the widget, false lets it through.
bool TFormCoverPlayer::eventFilter(QObject *watched, QEvent *event) {
    if (watched == PaintBox1)
        return PaintBoxEvent(event);
    if (watched == ProgressBar1)
        return ProgressBarEvent(event);
    const auto action = ClickActions.find(watched);
    if (action == ClickActions.end())
        return QDialog::eventFilter(watched, event);
    const bool entering = event->type() == QEvent::Enter, leaving = event->type() == QEvent::Leave;
    if (entering || leaving) {
        if (watched == Label3 || watched == Label4)
            SetBold(Label3, Label4, entering);
        else if (watched == Label5 || watched == Label6)
            SetBold(Label5, Label6, entering);
        else if (watched == ImageNext || watched == ImagePrevious)
            ShowEdgeGlyph(static_cast<QLabel *>(watched), entering);
    }
    // The release triggers the action, not the press. Enter and Leave fall through to the false
    // below, so the label still sees them.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        action->second();
        return true;
    }
    return false;
}

// Under the pointer the right edge shows the picture of the main window's Play button, the
// left edge that of its Reverse button (play turned round); the drawn glyph stands in when
// neither the theme nor the program has the picture.
void TFormCoverPlayer::ShowEdgeGlyph(QLabel *edge, bool shown) {
    if (!shown) {
        edge->clear();
        return;
    }
    const bool reverse = edge == ImagePrevious;
    const QIcon icon = Glyph(reverse ? "media-playback-start-rtl" : "media-playback-start");
    // LayOut sets the width of the edge strip, so the picture is a square as wide as the strip.
    // Passing the device pixel ratio keeps the icon sharp on dense screens.
    const int side = edge->width();
    edge->setPixmap(icon.isNull() ? QPixmap::fromImage(WCButtonHoverGlyph(0, side, reverse))
                                  : icon.pixmap(QSize(side, side), edge->devicePixelRatioF()));
}

bool TFormCoverPlayer::PaintBoxEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        // Records where the gesture begins, from which Move and Release judge it. ShowModal resets
        // Swipe so that no old gesture carries over.
        Swipe.Press(at.x(), at.y());
        return true;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        const bool held = mouse->buttons() & (Qt::LeftButton | Qt::RightButton);
        // Volume steps come while the pointer is still moving, so one long drag can give several.
        // Changing the song waits for the release.
        const SwipeGesture::Step step = Swipe.Move(at.x(), at.y(), held);
        if (step == SwipeGesture::Step::VolumeUp)
            Call(Ports.VolumeUp);
        else if (step == SwipeGesture::Step::VolumeDown)
            Call(Ports.VolumeDown);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the horizontal position is passed, as the release decides between next, previous
        // and nothing.
        const SwipeGesture::Step step = Swipe.Release(mouse->position().toPoint().x());
        if (step == SwipeGesture::Step::Next)
            Call(Ports.Next);
        else if (step == SwipeGesture::Step::Previous)
            Call(Ports.Previous);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        ActionLeaveExecute();
        return true;
    case QEvent::ContextMenu:
        PopupMenu1->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    default:
        return false;
    }
}

// A press only announces the seek; the new position is worked out at the release.
bool TFormCoverPlayer::ProgressBarEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        Call(Ports.SeekBarPressed);
        return true;
    case QEvent::MouseButtonRelease: {
        const int x = static_cast<QMouseEvent *>(event)->position().toPoint().x();
        // Turns the pointer's place along the bar into a value on the bar's present scale. The bar
        // shows it at once, and the maximum goes along to the port so that the receiver can relate
        // the two.
        const int value = SeekValueAt(ProgressBar1->maximum(), ProgressBar1->width(), x);
        ProgressBar1->setValue(value);
        if (Ports.SeekBarReleased)
            Ports.SeekBarReleased(value, ProgressBar1->maximum());
        return true;
    }
    case QEvent::Wheel:
        if (Ports.SeekBarWheel)
            Ports.SeekBarWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    default:
        return false;
    }
}

#include "moc_formcoverplayer.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
