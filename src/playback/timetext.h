// timetext.h — the player's time captions: seconds to "mm:ss" / "h:mm:ss" and back.
#pragma once
#include <QString>
#include <cstdint>

// "mm:ss" below one hour, "h:mm:ss" from one hour on; minutes and seconds of a negative
// input show without their sign.
QString SecToTime(int64_t seconds);
// "h:mm:ss", "m:ss" or "s"; more than three fields gives 0, a field that is not a number counts 0.
int64_t TimeToSec(const QString &text);
