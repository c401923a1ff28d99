// radioplayer.h — the connection to the radio station that plays: opening its stream,
// noticing that the server went away, and deciding when the heartbeat reconnects.
#pragma once
#include "audio/engine.h"

#include <QString>
#include <atomic>
#include <cstdint>

class RadioState;

constexpr int kRadioReadTimeoutMs = 5000;
constexpr int kRadioReconnectDelayMs = 300;

// Only http and https addresses with a host are opened.
bool IsPlayableStreamUrl(const QString &url);

// Opens the stream with the read time-out, the radio's download hook and the sync that
// marks its connection lost. 0 when the address is refused or the server gives no audio.
// The sync writes into `radio`, so the radio state outlives the channel.
Audio::Handle OpenRadioStream(RadioState &radio, const QString &url);

// Whether a heartbeat tick starts a reconnect: radio is the play state, its connection
// was lost and no reconnect is already waiting.
bool RadioReconnectDue(uint8_t stream, bool connectionLost, bool reconnectWaiting);
