// formecho.h — the window "Echo"; an empty window until its own work is built.
#pragma once
#include "audio/engine.h"

#include <QDialog>

class PlaybackState;

class TFormEcho : public QDialog {
    Q_OBJECT
public:
    explicit TFormEcho(PlaybackState &state, QWidget *parent = nullptr);
    // Adds the effect to a new channel while it is switched on (the effect chain calls it).
    void SetEcho(Audio::Handle channel);

private:
    PlaybackState &State;
};

extern TFormEcho *FormEcho;
