// effectwindow.h — the family of the echo, flanger and reverb windows: an on/off switch and
// two knobs with their value rings, one class set up by the effect's description.
#pragma once
#include "audio/engine.h"
#include "playback/effectknobs.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <array>

class PlaybackState;

// The knob's picture: its value ring (frame 0 empty .. 17 full) under the knob turned to
// one of its 12 positions.
QImage KnobPicture(int turn, int valueFrame);

class EffectWindow : public QDialog {
    Q_OBJECT
public:
    EffectWindow(const EffectSpec &effect, PlaybackState &state, QWidget *parent = nullptr);

    // Adds the effect to a channel while it is on, with the current values.
    void AddTo(Audio::Handle channel);
    void ImageOffClick(); // switches on
    void ImageOnClick();  // switches off
    void LabelOnOffClick();
    void SpeedButton1Click() { Step(0, false); }
    void SpeedButton2Click() { Step(0, true); }
    void SpeedButton3Click() { Step(1, false); }
    void SpeedButton4Click() { Step(1, true); }
    void Image2MouseWheelDown() { Step(0, false); }
    void Image2MouseWheelUp() { Step(0, true); }
    void Image3MouseWheelDown() { Step(1, false); }
    void Image3MouseWheelUp() { Step(1, true); }
    void FormShow();

    const EffectSpec &Effect;
    QLabel *ImageOff, *ImageOn, *LabelOnOff, *Image2, *Image3, *Label1, *Label2;
    std::array<QLabel *, 2> ValueLabels{};
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    std::array<int, 2> TurnPosition{1, 1};
    std::array<int, 2> ShownFrame{0, 0};

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Step(int knob, bool forward);
    void ShowValue(int knob); // the value frame and label of a knob (Setlevel, setdelay)
    void DrawKnob(int knob);
    void ColourLabels(bool on);
    PlaybackState &State;
};

class TFormEcho : public EffectWindow {
    Q_OBJECT
public:
    explicit TFormEcho(PlaybackState &state, QWidget *parent = nullptr) : EffectWindow(EchoEffect(), state, parent) {}
    void SetEcho(Audio::Handle channel) { AddTo(channel); }
};

class TFormFlanger : public EffectWindow {
    Q_OBJECT
public:
    explicit TFormFlanger(PlaybackState &state, QWidget *parent = nullptr)
        : EffectWindow(FlangerEffect(), state, parent) {}
    void SetFlanger(Audio::Handle channel) { AddTo(channel); }
};

class TFormReverb : public EffectWindow {
    Q_OBJECT
public:
    explicit TFormReverb(PlaybackState &state, QWidget *parent = nullptr)
        : EffectWindow(ReverbEffect(), state, parent) {}
    void SetReverb(Audio::Handle channel) { AddTo(channel); }
};
