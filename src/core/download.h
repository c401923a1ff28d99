// download.h — fetching a web address into a file, blocking the calling thread (any
// thread: each call has its own network access manager and event loop).
//
// Both fetch into a temporary sibling and replace the target only when the answer is
// good, so a failed fetch never destroys the last good copy. Only http and https are
// fetched; a redirect never goes from https to http.
#pragma once
#include <QString>
#include <cstdint>

struct DownloadOptions {
    int TransferTimeoutMs = 30000; // without data for this long the transfer is given up
    int RetryPauseMs = 500;        // DownloadHTTP pauses 0, 1 and 2 times this between attempts
    int64_t MaxBytes = int64_t(512) << 20;
};

// One GET. True only for a final 2xx answer of at least 3 bytes whose first line holds no
// "!DOCTYPE" (an HTML error page). A URL shorter than 2 characters touches nothing.
bool DownloadFile(const QString &url, const QString &file, const DownloadOptions &options = {});

// GET with up to 3 retries while no answer comes (transport failures only; an HTTP error
// code is an answer). True for 200 to 299, the body written as it came, empty for 204.
bool DownloadHTTP(const QString &url, const QString &file, const DownloadOptions &options = {});

// A text fit for the debug log: the value of every "api_key=" in it is masked, so an
// address with the service's key, or an error message that quotes it, never shows the key.
QString MaskApiKeys(const QString &text);

// Whether an address may be handed to the web browser: http or https with a host. Other
// schemes (file:, javascript:, ...) and texts a launcher could take as an option are not.
bool IsBrowsableUrl(const QString &url);
