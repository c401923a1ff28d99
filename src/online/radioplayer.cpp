/*
 * Opens a radio stream after checking its address and marks the radio state when the download
 * ends. OpenRadioStream runs both halves in a row; a connect on a worker thread calls the same two
 * halves separately. The sync only sets flags in the radio state, and RadioReconnectDue decides
 * from values its caller passes in.
 */
#include "online/radioplayer.h"

#include "online/radiostate.h"
#include "playback/playstate.h"

#include <QUrl>

bool IsPlayableStreamUrl(const QString &url) {
    // Strict parsing makes a malformed address invalid instead of having it repaired.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == u"http" || scheme == u"https") && !parsed.host().isEmpty();
}

Audio::Handle OpenRadioStream(RadioState &radio, const QString &url) {
    if (!IsPlayableStreamUrl(url))
        return 0;
    Audio::SetConfig(Audio::ConfigOption::NetReadTimeout, kRadioReadTimeoutMs);
    // The hook is copied: a later change of the hook does not reach a running download.
    const Audio::Handle handle = OpenRadioStreamOnWorker(radio.RadioDownloadHook, url.toStdString(), {});
    // A failed open gives 0, which WatchRadioConnection ignores, so the handle needs no test here.
    WatchRadioConnection(radio, handle);
    return handle;
}

Audio::Handle OpenRadioStreamOnWorker(const Audio::DownloadProc &hook, const std::string &url,
                                      const Audio::ConnectCancel &cancel) {
    return Audio::StreamCreateURLCancellable(url, 0, 0, hook, cancel);
}

void WatchRadioConnection(RadioState &radio, Audio::Handle stream) {
    if (stream == 0)
        return;
    // The lambda holds a reference to the radio state and writes only its two atomics, so it needs
    // no lock.
    Audio::ChannelSetSync(stream, Audio::SyncType::Download, 0, [&radio](Audio::Handle, Audio::Handle, uint32_t) {
        radio.RadioConnectionLost = true;
        radio.RadioConnectionLostUnlogged = true;
    });
}

bool RadioReconnectDue(uint8_t stream, bool connectionLost, bool reconnectWaiting) {
    return stream == kStreamRadio && connectionLost && !reconnectWaiting;
}

int64_t WebStreamBarMaximum(uint8_t stream, const QString &url, int64_t fileLength) {
    if (fileLength <= 0)
        return 0;
    // A stream that is neither podcast nor archive keeps factor 0 and so gets a maximum of 0.
    int64_t factor = 0;
    if (stream == kStreamPodcast)
        factor = 8;
    else if (stream == kStreamArchive)
        factor = url.indexOf(".ogg") >= 1 ? 16 : 7;
    return factor * fileLength;
}
