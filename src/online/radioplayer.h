// radioplayer.h — the connection to the radio station that plays: opening its stream,
// noticing that the server went away, and deciding when the heartbeat reconnects.
#pragma once
#include "audio/engine.h"
#include "audio/streamopen.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <string>

class RadioState;

constexpr int kRadioReadTimeoutMs = 5000;
constexpr int kRadioReconnectDelayMs = 300;

// Only http and https addresses with a host are opened.
bool IsPlayableStreamUrl(const QString &url);

// Opens the stream with the read time-out, the radio's download hook and the sync that
// marks its connection lost. 0 when the address is refused or the server gives no audio.
// The sync writes into `radio`, so the radio state outlives the channel.
Audio::Handle OpenRadioStream(RadioState &radio, const QString &url);

// The two halves of OpenRadioStream for a connect on a worker thread: the open, with the
// hook copied beforehand on the window's thread and a flag that breaks it off, and the
// sync, set on the window's thread once the stream is there.
Audio::Handle OpenRadioStreamOnWorker(const Audio::DownloadProc &hook, const std::string &url,
                                      const Audio::ConnectCancel &cancel);
void WatchRadioConnection(RadioState &radio, Audio::Handle stream);

// Whether a heartbeat tick starts a reconnect: radio is the play state, its connection
// was lost and no reconnect is already waiting.
bool RadioReconnectDue(uint8_t stream, bool connectionLost, bool reconnectWaiting);

// The position bar of a podcast episode or an archive track counts estimated decoded
// bytes: a multiple of the file's length (the Content-Length; 0 or less: unknown), 8 for
// an episode, 16 for an Ogg recording (".ogg" after the address's first character) and 7
// for any other. Held in 64 bits: a long recording passes 2^31. 0 when the length is unknown.
int64_t WebStreamBarMaximum(uint8_t stream, const QString &url, int64_t fileLength);
