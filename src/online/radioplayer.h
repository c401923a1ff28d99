// radioplayer.h — the connection to the radio station that plays: opening its stream,
// noticing that the server went away, and deciding when the heartbeat reconnects.
#pragma once
#include "audio/engine.h"

#include <QString>
#include <atomic>
#include <cstdint>

// The station playing (index into RadioStations); the reconnect and the title split read it.
extern int CurrentStation;
// Set from the engine's thread when the download of the radio stream ends by itself;
// cleared once a new channel plays.
extern std::atomic<bool> RadioConnectionLost;
// Set together with RadioConnectionLost so that the main thread writes the log line
// (the engine's thread never touches the log).
extern std::atomic<bool> RadioConnectionLostUnlogged;

// Receives the downloaded bytes of the radio stream (for recordings); may be empty.
extern Audio::DownloadProc RadioDownloadHook;

constexpr int kRadioReadTimeoutMs = 5000;
constexpr int kRadioReconnectDelayMs = 300;

// Only http and https addresses with a host are opened.
bool IsPlayableStreamUrl(const QString &url);

// Opens the stream with the read time-out, the download hook and the sync that marks a
// lost connection. 0 when the address is refused or the server gives no audio.
Audio::Handle OpenRadioStream(const QString &url);

// Whether a heartbeat tick starts a reconnect: radio is the play state, its connection
// was lost and no reconnect is already waiting.
bool RadioReconnectDue(uint8_t stream, bool connectionLost, bool reconnectWaiting);
