/*
 * Keeps the heartbeat's interval positive: a negative setting also becomes 80.
 */
#include "playback/playstate.h"

int HeartbeatIntervalMs(int timerResponse) {
    return timerResponse > 0 ? timerResponse : 80;
}
