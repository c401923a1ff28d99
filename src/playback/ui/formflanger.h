// formflanger.h — the window "Flanger"; an empty window until its own work is built.
#pragma once
#include "audio/engine.h"

#include <QDialog>

class PlaybackState;

class TFormFlanger : public QDialog {
    Q_OBJECT
public:
    explicit TFormFlanger(PlaybackState &state, QWidget *parent = nullptr);
    // Adds the effect to a new channel while it is switched on (the effect chain calls it).
    void SetFlanger(Audio::Handle channel);

private:
    PlaybackState &State;
};

extern TFormFlanger *FormFlanger;
