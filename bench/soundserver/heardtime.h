// heardtime.h — where in a capture of the position tone a control's change is first heard:
// the frame, counted from the capture's first, from which the sound is changed and stays
// so. Each looks at the frames after `eventFrame` (the control's event on the same count)
// up to `untilFrame`, against what played in the 200 ms before the event.
#pragma once
#include "positiontone.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace HeardTime {

struct Finding {
    bool SteadyBefore = false;   // the sound before the event was the tone, playing evenly
    std::optional<double> Frame; // where the change is first heard; none in the span
};

// Pause: the first frame of 100 ms in which both channels stay below a hundredth of the
// tone's level (a dropout of the output is shorter).
Finding Silence(const std::vector<int16_t> &stereo, double eventFrame, double untilFrame);
// Volume: the first period of the fine channel whose level differs from the level before
// by more than 3 %.
Finding LevelChange(const std::vector<PositionTone::Cycle> &fine, double eventFrame, double untilFrame);
// Seek: the first period of the coarse channel more than half a second of song away from
// where the song would have been, playing on.
Finding Jump(const std::vector<PositionTone::Cycle> &coarse, double songSeconds, double eventFrame,
             double untilFrame);
// Tempo up: the first period of the fine channel more than 5 ms of song ahead of where the
// song would have been at the old speed. A time-stretch moves on in pieces of some 50 ms,
// each a stretch of song at its own speed with a skip between, so this is the first skip
// of the new speed (smaller skips before it go unheard). The old speed's time runs only
// while the tone sounds: a dropout of the output holds the song back, not the clock.
Finding RunAhead(const std::vector<int16_t> &stereo, const std::vector<PositionTone::Cycle> &fine,
                 double eventFrame, double untilFrame);

} // namespace HeardTime
