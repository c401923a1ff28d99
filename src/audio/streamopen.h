// streamopen.h — opening a network stream that the one who asked can break off from
// another thread, so that a window can hand the connect to a worker and drop it when the
// user starts something else.
#pragma once
#include "audio/engine.h"

#include <atomic>
#include <memory>
#include <string>

namespace Audio {

using ConnectCancel = std::shared_ptr<const std::atomic<bool>>;

// StreamCreateURL whose connect, redirects and first-audio wait end soon after *cancel
// turns true (0 is returned then). The flag stays with the stream's download: raising it
// after the stream was made ends that download too, so raise it only for a stream that
// will be freed.
Handle StreamCreateURLCancellable(const std::string &url, uint64_t offset, uint32_t flags, DownloadProc proc,
                                  ConnectCancel cancel);

} // namespace Audio
