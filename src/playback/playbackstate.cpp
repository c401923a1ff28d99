#include "playback/playbackstate.h"

PlaybackState::PlaybackState(QObject *parent) : QObject(parent) {}
