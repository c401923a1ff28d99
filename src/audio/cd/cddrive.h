// cddrive.h — the engine's CD drive 0: the optical device or BIN/CUE image it stands for,
// the disc read from it (re-read when the drive reports a new disc), the CD database
// server and the last query's matches. Safe from any thread.
#pragma once
#include "audio/cd/cddb.h"
#include "audio/cd/cddisc.h"
#include "audio/decoders/decoder.h"
#include "audio/engine.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Audio {

class CdDrive {
public:
    CdDrive();

    bool SetPath(const std::string &deviceOrImage);
    std::string Path();
    bool SetCddbServer(const std::string &server);
    bool SetCddbHello(const std::string &hello);
    bool SetCddbTimeout(int milliseconds);

    // Each sets *error and gives the failure marker (nullopt, -1) when it fails.
    std::optional<CdDriveIdentity> Identity(Error *error);
    int Tracks(Error *error);
    int64_t TrackLengthBytes(int track, Error *error); // zero-based; -1 for a data track
    std::optional<std::string> Upc(Error *error);
    std::optional<std::string> CddbQueryText(Error *error);
    std::optional<std::vector<CdText>> Texts(Error *error);
    // Asks the server; blocks up to the time-out.
    std::optional<std::string> QueryCddb(Error *error);
    // Match k of the last query (asked first when there was none for this disc).
    std::optional<std::string> ReadCddb(int match, Error *error);
    // A decoder for track `track`: an ended one when the track exists but cannot be
    // read; nullptr (and *error) for no drive or a track number outside the disc.
    std::unique_ptr<Decoder> OpenTrack(int track, Error *error);

private:
    // The disc now in the drive, re-read when it changed; nullptr with *error set.
    CdDisc *DiscLocked(Error *error, bool needDisc = true);

    std::mutex mutex_;
    std::string path_ = "/dev/sr0"; // the player's default optical device
    std::unique_ptr<CdDisc> disc_;
    CddbServer server_;
    int timeoutMs_ = 10000;
    std::string queriedFor_; // the query text the last answer belongs to
    std::optional<CddbAnswer> lastAnswer_;
};

CdDrive &CdDriveZero();

// "TITLE0=...", "PERFORMER0=...", "TITLE1=..." packed as consecutive zero-terminated texts
// ended by an empty text.
std::string PackCdText(const std::vector<CdText> &texts);

} // namespace Audio
