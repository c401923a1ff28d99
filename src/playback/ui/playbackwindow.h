// playbackwindow.h — the playback side of the main window: the transport buttons and
// shortcuts, the position bar, the captions and time texts, the volume panel, the tempo
// control, the heartbeat timer, the tray menu's transport, the equalizer button, the meter
// panel and the equalizer and effect windows, bound to the window-free PlayerCore.
#pragma once
#include "audio/engine.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LibraryState;
class PlaybackState;
class PlayerCore;
class QSystemTrayIcon;
class QueuePort;
class QueueState;
class TFormEQ;
class TFormEcho;
class TFormFlanger;
class TFormReverb;
class TFormShowMyDialog;
struct TSong;
class VuPanel;

// What playback needs of its neighbours, filled in by the frame. Empty ones do nothing.
struct PlaybackPorts {
    std::function<QString(const QString &)> Translate; // empty: the English text
    // The song grid's row numbers of the rows whose column-1 cell is selected (the fade
    // items act on them).
    std::function<std::vector<std::optional<int>>()> FadeRows;
    // The radio's record button, pressed for the user once the recording question says YES.
    std::function<void()> StopRecording;
    // Whether the cover player is shown (media mode), and its layout; its lamps follow the
    // levels while it shows one of its first two layouts.
    std::function<bool()> MediaModeActive;
    std::function<int()> CoverPlayerLayout;
    std::function<void(uint32_t left, uint32_t right)> ShowCoverPlayerLevels;
};

class PlaybackWindow : public QObject {
    Q_OBJECT
public:
    // Builds the controls under `frame`; the frame places TransportBar, the top-row
    // controls (LB_Titel, ProgressBarSpeed), Panel_VU and SpeedButton8. `queue` is the play
    // queue as the player sees it; it outlives this object.
    PlaybackWindow(PlaybackState &state, LibraryState &library, QueueState &queueData, QueuePort &queue,
                   QWidget *frame, PlaybackPorts ports = {});
    ~PlaybackWindow() override;

    PlaybackState &PlayState;
    PlaybackPorts Ports;
    PlayerCore *Player = nullptr;
    // The program's message box, handed in by the frame once it exists.
    TFormShowMyDialog *Dialog = nullptr;
    // The equalizer and effect windows; CreateForms creates them and hands them over, then
    // ConnectForms ties them to each other and to the main window.
    TFormEQ *FormEQ = nullptr;
    TFormEcho *FormEcho = nullptr;
    TFormFlanger *FormFlanger = nullptr;
    TFormReverb *FormReverb = nullptr;
    void ConnectForms(LibraryState &library, QueueState &queueData);

    // The play routine and the transport (playbackwindow.cpp).
    void Play(int index);
    void PlayFromFile(const QString &file);
    void SG_PlayDblClick();
    void SB_PlayClick();
    void SB_PauzeClick();
    void SB_StopClick();
    void SB_NextClick();
    void SB_PreviousClick();
    void SB_ReverseClick();
    void Timer1Timer();
    void ShowPlayerState(); // captions, time texts and the position bar from the player
    void ShowElapsedText(const QString &text);
    void LB_ArtiestResize();
    // The title, artist, album and composer captions written again from a song's record,
    // after its tags were edited while it plays.
    void ShowSongCaptions(const TSong &song);
    static QString SecToTime(int64_t seconds);
    static int64_t TimeToSec(const QString &text);
    // The heartbeat's interval and the controls' stored values, at start-up.
    void StartPlaybackControls(int timerResponse);

    // Volume panel, tempo control, seek bar, time labels and tray notice
    // (playbackwindow_controls.cpp).
    void SpeedButton3Click(); // shows or hides the volume panel
    void SpeedButton10Click(); // volume up
    void SpeedButton11Click(); // volume down
    void HideVolumePanel();
    void ProgressBarSpeedWheel(int steps);
    // A stream has no tempo control: the tempo labels hide, the bar goes back to 0 and its
    // label to "100", and the next song starts at normal speed.
    void ShowStreamTempo();
    void Label35MouseEnter();
    void Label35MouseLeave();
    void TrackBar2MouseDown();
    void TrackBar2MouseUp(int x);
    void TrackBar2MouseWheel(int delta);
    void JumpInTrackBar();
    void LabelElapsedTimeClick();
    void MI_SGALL_SetFadeClick();
    void MI_SGALL_RemoveFadeClick();
    void ShowTrayNotice(const QString &text);
    // The balloon shows always, or with "only when minimized" only while the window is
    // hidden or minimized.
    static bool BalloonWanted(bool onlyMinimized, bool windowVisible, bool minimized);
    bool ConfirmStopRecording(bool fromPlayRoutine);

    // The equalizer button (playbackwindow_eq.cpp): shows or hides the equalizer window;
    // its picture shows the switch (0 on, 1 off, as the window sets it).
    void SpeedButton8Click();
    void ShowEqualizerSwitch(bool on);
    int SpeedButton8ImageIndex = 1;
    // The "FX" button's menu: "FX Echo" and "FX Reverb" show or hide their windows, "FX
    // Flanger" shows its window.
    void SpeedButton6Click();
    void MenuItem95Click();
    void MenuItem107Click();
    void MenuItem99Click();

    // The meter panel (playbackwindow_meters.cpp). The "thread" is a main-thread timer of
    // 40 ms that reads the spectrum and draws (DrawMeters).
    void Panel_VUClick(); // the next mode, laid out
    void StartVuDisplay();
    void StartVuThread();
    void DrawMeters();
    void KiesVuImage(int skin);
    void MI_Vu1Click();
    void MI_Vu2Click();
    void MI_Vu3Click();
    void MI_VU_Active1Click();
    void MI_VU_at_topClick();
    void MI_VU_at_centerClick();
    void MI_VU_at_bottomClick();
    void MI_VU_showpeaksClick();
    void MI_VU_Active4Click();
    uint8_t LastNeedle = 0; // the needle's value at the last redraw
    // What the meter picture shows of the LEDs or the needle (mode, lit LEDs or skin and
    // needle); empty when the picture was drawn otherwise.
    std::optional<uint64_t> ShownMeter;

    // Painting follows the window (playbackwindow_shown.cpp): nothing is drawn while it is
    // minimized or hidden, and all is brought up to date when it is seen again.
    bool WindowShown() const;
    void WindowShownChanged();

    // The row under the position bar and the caption line over it.
    QWidget *TransportBar = nullptr, *CaptionLine = nullptr;
    QLabel *LabelCannotPlay = nullptr; // names the last file that could not be played; the frame shows it
    QLabel *LB_Artiest = nullptr, *LB_Titel = nullptr, *LB_CD = nullptr, *LB_on = nullptr, *Label_Extra = nullptr,
           *LabelTime = nullptr, *LabelElapsedTime = nullptr, *LB_Trimmed = nullptr;
    QSlider *TrackBar2 = nullptr; // the position bar, in per-mille of the song
    QToolButton *SB_Play = nullptr, *SB_Pauze = nullptr, *SB_Stop = nullptr, *SB_Next = nullptr,
                *SB_Previous = nullptr, *SB_Reverse = nullptr;
    QAction *ActionPlay = nullptr, *ActionPauze = nullptr, *ActionStop = nullptr, *ActionPrevious = nullptr,
            *ActionNext = nullptr;
    QTimer *Timer1 = nullptr; // the heartbeat
    QSlider *VolumeBar = nullptr;
    QProgressBar *ProgressBarSpeed = nullptr;
    QWidget *PanelVolume = nullptr;
    QToolButton *SpeedButton3 = nullptr, *SpeedButton10 = nullptr, *SpeedButton11 = nullptr;
    QLabel *Label34 = nullptr, *Label35 = nullptr, *Label36 = nullptr;
    QToolButton *SpeedButton8 = nullptr; // the equalizer button
    QToolButton *SpeedButton6 = nullptr; // the "FX" button
    QMenu *PM_FX = nullptr;
    QAction *MenuItem95 = nullptr, *MenuItem107 = nullptr, *MenuItem99 = nullptr;
    QMenu *PM_Panel = nullptr;           // the tray menu
    QAction *MI_Play = nullptr, *MI_Pauze = nullptr, *MI_Stop = nullptr, *MI_Prev = nullptr, *MI_Next = nullptr;
    QSystemTrayIcon *TrayIcon1 = nullptr;
    QString TrayBalloonHint;
    bool SeekBarPressedWhileRunning = false;
    // The meter panel and its menu.
    VuPanel *Panel_VU = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *MI_Vu1 = nullptr, *MI_Vu2 = nullptr, *MI_Vu3 = nullptr, *MI_VU_Active1 = nullptr;
    QAction *MI_VU_at_top = nullptr, *MI_VU_at_center = nullptr, *MI_VU_at_bottom = nullptr,
            *MI_VU_showpeaks = nullptr, *MI_VU_Active4 = nullptr;
    QTimer *VuTimer = nullptr;

private:
    void BuildTransport();
    void BuildShortcuts();
    void ConnectPlayer();
    void BuildPlaybackExtras();
    void BuildVolumePanel(QWidget *bar);
    void BuildTempoControl(QWidget *bar);
    void HookSeekBarAndCaptions();
    void BuildTrayMenu();
    void BuildEqualizerButton();
    void BuildMeterPanel();
    void PanelVUClickLayOut();
    void ChooseNeedle(int skin);
    void ChooseSpectrumPosition(uint8_t position, QAction *item);
    void FollowWindowShown();
    void FollowMeterTimer();
    QString Vertaal(const QString &text) const;
    static void HoldTimeCaption(QLabel *caption, const QString &text);

    QWidget *Frame;
    LibraryState &Lib;
    std::unique_ptr<PlayerCore> Core;
    QObject *ShownWatch = nullptr;
    bool PaintingShown = true; // the controls ask for repaints
    bool MeterStarted = false;  // the meter timer was started at the end of start-up
};
