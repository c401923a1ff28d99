// formreverb.h — the window "Reverb"; an empty window until its own work is built.
#pragma once
#include "audio/engine.h"

#include <QDialog>

class PlaybackState;

class TFormReverb : public QDialog {
    Q_OBJECT
public:
    explicit TFormReverb(PlaybackState &state, QWidget *parent = nullptr);
    // Adds the effect to a new channel while it is switched on (the effect chain calls it).
    void SetReverb(Audio::Handle channel);

private:
    PlaybackState &State;
};

extern TFormReverb *FormReverb;
