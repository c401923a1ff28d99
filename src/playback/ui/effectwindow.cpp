/*
 * Runs the dialog of one sound effect with two knobs; the EffectSpec supplies the captions, the
 * settings and the functions that reach the engine. Clicks and wheel turns on the pictures come in
 * through eventFilter, the arrow buttons call Step directly. Both paths change the stored setting
 * first and then go over the state's decks, so the sound follows the setting. The knob's rotation
 * and the ring's fill are kept apart, because the knob also turns while the effect is off.
 */
#include "playback/ui/effectwindow.h"
#include "core/ui/named.h"

#include "playback/fxengine.h"
#include "playback/playbackstate.h"
#include "playback/ui/fontcolour.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

namespace {
constexpr int kKnobSize = 64;
} // namespace

// The ring fills clockwise from the bottom left over 270 degrees; the knob's mark turns in
// twelve steps of 30 degrees.
QImage KnobPicture(int turn, int valueFrame) {
    QImage picture(kKnobSize, kKnobSize, QImage::Format_RGB32);
    picture.fill(QColor(32, 32, 32));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(4, 4, kKnobSize - 8, kKnobSize - 8);
    painter.setPen(QPen(QColor(64, 64, 64), 4));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so 225
    // is the bottom left and the negative span runs clockwise.
    painter.drawArc(ring, 225 * 16, -270 * 16);
    if (valueFrame > 0) {
        painter.setPen(QPen(QColor(0, 255, 0), 4));
        // Multiplying before the integer division keeps the fraction; frame kValueFrames - 1 fills
        // the whole 270 degrees.
        painter.drawArc(ring, 225 * 16, -270 * 16 * valueFrame / (kValueFrames - 1));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 150, 150));
    painter.drawEllipse(QPointF(kKnobSize / 2.0, kKnobSize / 2.0), 20, 20);
    // Turn 0 points straight up. The cosine is subtracted below because y grows downwards; a
    // quarter turn ends the mark at (48, 32), to the right of the centre.
    const double angle = 2 * std::numbers::pi * turn / kKnobTurns;
    painter.setPen(QPen(QColor(20, 20, 20), 3));
    painter.drawLine(QPointF(kKnobSize / 2.0, kKnobSize / 2.0),
                     QPointF(kKnobSize / 2.0 + 16 * std::sin(angle), kKnobSize / 2.0 - 16 * std::cos(angle)));
    return picture;
}

EffectWindow::EffectWindow(const EffectSpec &effect, PlaybackState &state, QWidget *parent)
    : QDialog(parent), Effect(effect), ImageOff(Named("ImageOff", new QLabel("off", this))),
      ImageOn(Named("ImageOn", new QLabel("on", this))),
      LabelOnOff(Named("LabelOnOff", new QLabel("OFF", this))), Image2(Named("Image2", new QLabel(this))),
      Image3(Named("Image3", new QLabel(this))),
      Label1(Named("Label1", new QLabel(effect.Knobs[0].Caption, this))),
      Label2(Named("Label2", new QLabel(effect.Knobs[1].Caption, this))),
      SpeedButton1(Named("SpeedButton1", new QToolButton(this))),
      SpeedButton2(Named("SpeedButton2", new QToolButton(this))),
      SpeedButton3(Named("SpeedButton3", new QToolButton(this))),
      SpeedButton4(Named("SpeedButton4", new QToolButton(this))), State(state) {
    setWindowTitle(effect.Caption);
    for (size_t knob = 0; knob < 2; ++knob) {
        ValueLabels[knob] = new QLabel(this);
        ValueLabels[knob]->setObjectName(effect.Knobs[knob].ValueName);
    }
    auto *layout = new QGridLayout(this);
    // Both pictures share one cell; showing one and hiding the other makes them look like a single
    // switch.
    layout->addWidget(ImageOff, 0, 0);
    layout->addWidget(ImageOn, 0, 0);
    layout->addWidget(LabelOnOff, 1, 0);
    const std::array<QLabel *, 2> knobs = {Image2, Image3};
    const std::array<QLabel *, 2> captions = {Label1, Label2};
    const std::array<std::pair<QToolButton *, QToolButton *>, 2> buttons = {
        std::pair{SpeedButton1, SpeedButton2}, std::pair{SpeedButton3, SpeedButton4}};
    for (int knob = 0; knob < 2; ++knob) {
        // Column 0 holds the switch, knob 0 takes columns 1 and 2, knob 1 columns 3 and 4; the
        // wide cells span the knob's two buttons.
        const int col = 1 + 2 * knob;
        layout->addWidget(captions[size_t(knob)], 0, col, 1, 2, Qt::AlignHCenter);
        layout->addWidget(knobs[size_t(knob)], 1, col, 1, 2, Qt::AlignHCenter);
        layout->addWidget(ValueLabels[size_t(knob)], 2, col, 1, 2, Qt::AlignHCenter);
        auto [back, forward] = buttons[size_t(knob)];
        back->setText("<");
        forward->setText(">");
        layout->addWidget(back, 3, col);
        layout->addWidget(forward, 3, col + 1);
        connect(back, &QToolButton::clicked, this, [this, knob] { Step(knob, false); });
        connect(forward, &QToolButton::clicked, this, [this, knob] { Step(knob, true); });
        // A plain QLabel has no signal for the wheel or a click, so the window watches its events
        // instead.
        knobs[size_t(knob)]->installEventFilter(this);
        // An empty explanation gets no label; the others go to rows 4 and 5, below the buttons.
        if (effect.Explanations[size_t(knob)][0]) {
            auto *explanation = new QLabel(effect.Explanations[size_t(knob)], this);
            explanation->setWordWrap(true);
            layout->addWidget(explanation, 4 + knob, 0, 1, 5);
        }
    }
    for (QLabel *clickable : {ImageOff, ImageOn, LabelOnOff})
        clickable->installEventFilter(this);
    ImageOn->hide();
    ColourLabels(false);
    for (int knob = 0; knob < 2; ++knob) {
        ValueLabels[size_t(knob)]->setText(QString::number(*Effect.Knobs[size_t(knob)].Value));
        DrawKnob(knob);
    }
}

void EffectWindow::AddTo(Audio::Handle channel) {
    Effect.Add(TheFxEngine(), State, channel);
}

// The setting is switched on before the decks are visited, because an adding function such as
// AddEchoFX does nothing while its switch is off. ShowValue refills the rings that switching off
// had emptied.
void EffectWindow::ImageOffClick() {
    *Effect.On = true;
    ImageOn->show();
    ImageOff->hide();
    LabelOnOff->setText("ON ");
    ShowValue(0);
    ShowValue(1);
    State.ForEachDeck([this](Audio::Handle channel) { AddTo(channel); });
    ColourLabels(true);
}

// Only the playing channel (and the song prepared to follow it) loses the effect: a song
// still fading out keeps its own.
void EffectWindow::ImageOnClick() {
    *Effect.On = false;
    ImageOff->show();
    ImageOn->hide();
    LabelOnOff->setText("OFF");
    // Only the rings are emptied; the stored values stay, so switching on again brings back the
    // same sound.
    ShownFrame = {0, 0};
    DrawKnob(0);
    DrawKnob(1);
    State.ForEachDeck([this](Audio::Handle channel) {
        // The handle is needed for the removal, so it is cleared only afterwards; 0 stands for no
        // effect.
        TheFxEngine().RemoveFX(channel, State.*Effect.Fx);
        State.*Effect.Fx = 0;
    });
    ColourLabels(false);
}

void EffectWindow::LabelOnOffClick() {
    // The label's text serves as the switch's state here. It must match the "OFF" set in the
    // constructor and in ImageOnClick exactly, since any other text counts as on.
    if (LabelOnOff->text() == "OFF")
        ImageOffClick();
    else
        ImageOnClick();
}

// The picture turns in any case; the value moves, and reaches the sound, only while the
// effect is on.
void EffectWindow::Step(int knob, bool forward) {
    TurnPosition[size_t(knob)] = TurnKnob(TurnPosition[size_t(knob)], forward);
    if (!*Effect.On) {
        ShownFrame[size_t(knob)] = 0;
        DrawKnob(knob);
        return;
    }
    const KnobSpec &spec = Effect.Knobs[size_t(knob)];
    *spec.Value = StepValue(spec, *spec.Value, forward);
    ShowValue(knob);
    // Write gets only the engine and the effect's handle, so the new value must already be in the
    // setting. The handle is read inside the callback, anew for each deck.
    State.ForEachDeck([this](Audio::Handle) { Effect.Write(TheFxEngine(), State.*Effect.Fx); });
}

// Derives the ring's frame and the number from the stored setting; the frame must be set before
// DrawKnob, which reads it.
void EffectWindow::ShowValue(int knob) {
    const KnobSpec &spec = Effect.Knobs[size_t(knob)];
    ShownFrame[size_t(knob)] = ValueFrame(spec, *spec.Value);
    ValueLabels[size_t(knob)]->setText(QString::number(*spec.Value));
    DrawKnob(knob);
}

// Paints from TurnPosition and ShownFrame alone, so callers update those first.
void EffectWindow::DrawKnob(int knob) {
    (knob == 0 ? Image2 : Image3)
        ->setPixmap(QPixmap::fromImage(KnobPicture(TurnPosition[size_t(knob)], ShownFrame[size_t(knob)])));
}

void EffectWindow::ColourLabels(bool on) {
    for (QLabel *value : ValueLabels)
        SetFontColour(value, on ? QColor(0, 255, 0) : QColor(128, 128, 128));
    for (QLabel *caption : {Label1, Label2})
        SetFontColour(caption, on ? QColor(166, 202, 240) : QColor(128, 128, 128));
}

// Each showing puts both marks back to position 1, 30 degrees right of the top, and reads the
// numbers again from the settings.
void EffectWindow::FormShow() {
    TurnPosition = {1, 1};
    for (int knob = 0; knob < 2; ++knob) {
        ValueLabels[size_t(knob)]->setText(QString::number(*Effect.Knobs[size_t(knob)].Value));
        DrawKnob(knob);
    }
}

void EffectWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

// Releases are handled and still passed on to the base class, whereas wheel events over a knob end
// here.
bool EffectWindow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == ImageOff)
            ImageOffClick();
        else if (watched == ImageOn)
            ImageOnClick();
        else if (watched == LabelOnOff)
            LabelOnOffClick();
    } else if (event->type() == QEvent::Wheel && (watched == Image2 || watched == Image3)) {
        // Only the sign counts: a delta of 120 and one of 240 both move one step. A purely
        // sideways scroll has a y of 0 and moves nothing.
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0)
            Step(watched == Image2 ? 0 : 1, delta > 0);
        // Consumes the event even without a step, so it does not travel on to the label or its
        // parent.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

#include "moc_effectwindow.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
