// vupanel.h — the meter panel Panel_VU and its pictures: the LED bars, the needle skins
// and the spectrum, each drawn into a QImage the panel shows.
#pragma once
#include "playback/vumeter.h"

#include <QFrame>
#include <QImage>
#include <QRect>
#include <array>

// Where LED `led` (1..12) of a channel (0 left, 1 right) sits on the LED panel.
QRect LedRect(int channel, int led);
// The 24 LEDs for the two levels; with no level (65000 or more on the left) all dark.
void DrawLedBars(QImage &picture, uint32_t left, uint32_t right);
// A needle skin (1..3) with the resting needle, as chosen from the menu.
QImage NeedleSkin(int skin);
// The skin with the needle at n.
void DrawNeedle(QImage &picture, int skin, int n);
// The 118 bars of the spectrum over a black picture.
void DrawSpectrum(QImage &picture, const std::array<float, 128> &fft, uint8_t position, bool showPeaks);
// The smallest rectangle that holds every pixel in which two pictures differ; empty when
// they are alike, the whole of `next` when their sizes or formats differ.
QRect ChangedRect(const QImage &shown, const QImage &next);

class VuPanel : public QFrame {
    Q_OBJECT
public:
    explicit VuPanel(QWidget *parent = nullptr);
    // Lays the panel out for a mode: 162 x 42 for the LED bars, 184 x 81 for the pictures.
    void LayOut(uint8_t mode);
    QImage Picture;
    // Takes the next picture and repaints only the part of the panel that it changes, so a
    // meter whose value stays costs no painting at all.
    void ShowPicture(QImage next);

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
