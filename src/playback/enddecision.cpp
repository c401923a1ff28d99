#include "playback/enddecision.h"

#include <algorithm>

double CrossfadeSeconds(int fadeTime, double songSeconds) {
    return std::clamp(static_cast<double>(fadeTime), 0.0, std::max(0.0, songSeconds / 2));
}

double CrossfadeSlideSeconds(double fadeSeconds, double position, double end, double tempoPercent) {
    const double speed = std::max(0.05, 1 + tempoPercent / 100);
    return std::clamp((end - position) / speed, 0.0, std::max(0.0, fadeSeconds));
}

EndAction DecideEnd(const EndInput &in) {
    const bool crossfade = in.Crossfade && in.SongMayFade;
    const double fade = in.NoQueueAdvance ? 0.0 : CrossfadeSeconds(in.FadeTime, in.SongSeconds);
    bool ended = in.Stopped;
    // Exact positions: on the rounded second a song would end up to half a second early,
    // and the crossfade point come up to half a second late, ending the old song before
    // its slide did.
    if (!in.Backwards && !ended)
        ended = crossfade ? (in.SongSeconds - fade - in.EndTrim < in.Position)
                          : (in.SongSeconds - in.EndTrim <= in.Position);
    if (!ended)
        return EndAction::None;
    if (in.NoQueueAdvance)
        return EndAction::Stop;
    switch (in.RepeatMode) {
    case 0:
        if (!in.LastRow)
            return EndAction::Next;
        // The last song of the queue: crossfading lets it play out, then stops.
        return (!crossfade || in.Stopped) ? EndAction::Stop : EndAction::None;
    case 1:
        return EndAction::Play;
    case 2:
        return EndAction::Next;
    default:
        return EndAction::None;
    }
}
