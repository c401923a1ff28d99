// enddecision.h — the heartbeat's end-of-song rule for the library decks, as a pure function.
#pragma once
#include <cstdint>

enum class EndAction { None, Next, Stop, Play };

struct EndInput {
    double SongSeconds = 0;   // exact length L
    double Position = 0;      // exact position in seconds of the song
    double EndTrim = 0;       // T: seconds cut from the exact length, so L - T is where the song ends
    int FadeTime = 0;         // setting, seconds
    bool Crossfade = false;   // setting
    bool SongMayFade = false; // the playing song's fade byte is not 0
    bool NoQueueAdvance = false;
    uint8_t RepeatMode = 0;
    bool Stopped = false;   // the watched channel is stopped
    bool LastRow = false;   // the playing row is the queue's last row
    bool Backwards = false; // reverse play running backwards: only the stop test applies
};

// The crossfade time used for a song: the setting, at most half the song, so a short
// song is still heard before the next one takes over.
double CrossfadeSeconds(int fadeTime, double songSeconds);

// How long the old deck slides to silence at the crossfade point: the time it has left to
// its end (`end`, in seconds of the song) at its tempo, at most the crossfade time.
double CrossfadeSlideSeconds(double fadeSeconds, double position, double end, double tempoPercent);

// What the heartbeat does at this tick. With crossfading at the last row of repeat mode 0
// the song plays out and the player stops once its channel has stopped.
EndAction DecideEnd(const EndInput &in);
