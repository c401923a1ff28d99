// formcoverplayer.h — the window "Media mode": full screen, frameless and on top, it shows
// what plays in large type over its cover and lets the user drive playback from a distance
// with keys, mouse gestures and the captions around the cover.
#pragma once
#include "artwork/coverplayerlayout.h"
#include "artwork/mediamode.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPixmap>
#include <QProgressBar>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>

class CoverState;
class TWallOfTiles;
class TWCButton;

// What the window needs of the main window, filled in by the frame. Empty ones do nothing.
struct CoverPlayerPorts {
    std::function<void()> Next, Previous, Pause, Shuffle, Repeat;
    std::function<void()> ChoseMp3, ChoseRadio; // the whole library; the first station
    std::function<void(int preset)> Preset;     // plays radio preset N
    std::function<int()> PresetRowCount;        // rows of the preset grid, header included
    std::function<void()> VolumeUp, VolumeDown;
    // The position bar: a press holds the heartbeat, the release seeks to value / maximum and
    // lets it run again; the wheel steps the main position bar by its step.
    std::function<void()> SeekBarPressed;
    std::function<void(int value, int maximum)> SeekBarReleased;
    std::function<void(int delta)> SeekBarWheel;
    std::function<MediaModeSource()> Source;
    std::function<QString()> Lyrics;
    std::function<QPixmap()> Cover; // the picture the main window shows as the cover
    std::function<QString()> CoverCacheDir; // where the wall's covers come from
    std::function<bool()> Paused;           // all output paused
    // The song chooser: the song numbers of a kind (the artist's or album's songs that are
    // not deleted, in library order; the queue's songs), a song's title, and playing the
    // chosen grid row through the main window's lists.
    std::function<QList<int>(int kind, const QString &caption)> ChooserSongs;
    std::function<QString(int song)> SongTitle;
    std::function<void(int kind, const QString &caption, int gridRow)> PlayChosen;
};

class TFormCoverPlayer : public QDialog {
    Q_OBJECT
public:
    explicit TFormCoverPlayer(CoverState &covers, QWidget *parent = nullptr);

    CoverPlayerPorts Ports;

    // Shows the window over the whole screen; the main window waits while it is up.
    void ShowModal();
    void ActionLeaveExecute();
    // Copies the playing item's texts in; works whether or not the window shows.
    void UpdateMediaMode();
    // The heartbeat's share: elapsed time and position bar.
    void ShowPosition(const QString &elapsed, int value, int maximum);
    // The 24 lamps: left channel in uELED1..12, right in uELED13..24 (bottom to top).
    // A level of "no level" leaves them as they are.
    void ShowLevels(uint32_t left, uint32_t right);
    void ImageCDCoverPictureChanged(); // rebuilds the reflection
    void SetCoverPicture(const QPixmap &picture);
    void SetPausedShown(bool paused);

    void MenuItem2Click(); // "Now Playing"
    void MenuItem3Click(); // "Cover Play"
    void MenuItem4Click(); // "CoverPlayer": the wall, built once and kept while the layout stays

    // The keys' actions.
    void ActionLyricsExecute();
    void ActionProgressExecute();
    void ActionTimeExecute();
    void ActionCDCoverExecute();
    void ActionFontBiggerExecute();
    void ActionFontSmallerExecute();
    void ActionShuffleExecute();
    void ActionCloserExecute();
    void ActionWiderExecute();
    void ActionPresetExecute(int preset);

    QLabel *LabelNowPlaying = nullptr, *ImageBottom = nullptr, *ImageCDCover = nullptr,
           *ImageCDCoverReflection = nullptr, *BCLabel1 = nullptr, *BCLabel2 = nullptr, *Label2 = nullptr,
           *Label9 = nullptr, *Label11 = nullptr, *Label12 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
           *Label5 = nullptr, *Label6 = nullptr, *ImagePrevious = nullptr, *ImageNext = nullptr,
           *ImagePauze = nullptr, *BCLabelTime = nullptr, *BCLabelTotalTime = nullptr, *LabelLyrics = nullptr;
    QWidget *PaintBox1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    std::array<QLabel *, 24> uELED{}; // uELED1 .. uELED24
    QMenu *PopupMenu1 = nullptr;
    QAction *MenuItem2 = nullptr, *MenuItem3 = nullptr, *MenuItem4 = nullptr;
    QPointer<TWallOfTiles> CoverPlayerWall;
    // The wall's buttons; they go with the wall.
    QPointer<TWCButton> PlayButton, NextButton, PreviousButton, LeaveButton, ShuffleButton, RepeatModeButton,
        LevelButton;
    void PlayButtonOnClick();
    QPointer<QToolButton> MenuButtonSongList;

    // The song chooser on the wall (layout 3 only).
    void BCLabel1Click();
    void ImageCDCoverClick();
    void MenuButtonSongListClick();
    void UpButtonOnClick();
    void DownButtonOnClick();
    void FillPage();
    void ListButtonOnClick(int button); // 0-based
    int ChooserPage = -1;               // -1: closed
    int ChooserKind = 0;
    QList<int> ChooserItems;
    int ChooserRows = 0, ChooserPages = 0, ChooserRow = 0;
    QPointer<QWidget> ChooserPanel;
    QPointer<QToolButton> ChooserUpButton, ChooserDownButton;
    QList<QToolButton *> ChooserButtons;
    SwipeGesture Swipe;
    MediaModeMargins Margins;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void BuildMenu();
    QLabel *NewLabel(int pixelSize, bool bold);
    void OnClick(QWidget *widget, std::function<void()> action);
    void LayOut(const CoverPlayerGeometry &g);
    void PlaceLamps(const CoverPlayerGeometry &g);
    void PlaceMargins();
    void ApplyColours();
    void LeaveWall();
    void BuildWall();
    void BuildWallButtons();
    void OpenChooser(int kind, const QString &caption);
    void CloseChooser();
    // The chooser's clicks: a click while it is open closes it, whatever its kind.
    void ChooserClick(int kind, const QString &caption, bool needsAlbum);
    void PlaceWallButtons();
    CoverPlayerGeometry GeometryOfLayout() const;
    void ShowEdgeGlyph(QLabel *edge, bool shown);
    bool PaintBoxEvent(QEvent *event);
    bool ProgressBarEvent(QEvent *event);
    static void Call(const std::function<void()> &action);

    CoverState &Covers;
    QPixmap CoverPicture;
    CoverPlayerGeometry Geometry;
    // Layout 1 as the show handler places it (until "Now Playing" is chosen): a resize,
    // such as the one that follows the first showing, keeps that placement.
    bool LaidOutByShow = false;
    std::map<QObject *, std::function<void()>> ClickActions;
};
