/*
 * Keeps one CD drive or image open and answers the calls about it: table of contents, texts,
 * database look-ups and track streams. The calls that need the disc get it from DiscLocked, which
 * opens it on first use and drops it, together with the last database answer, once it is stale. A
 * single mutex guards this state, but the slow steps, network requests and opening a track's
 * reader, run on copies taken under it. ReadCddb builds on the answer QueryCddb stored and asks
 * for one itself if none fits the present disc.
 */
#include "audio/cd/cddrive.h"

#include "audio/cd/cddecoder.h"

namespace Audio {

// The dereference relies on the default server text being one that ParseCddbServer accepts.
CdDrive::CdDrive() : server_(*ParseCddbServer(kDefaultCddbServer)) {}

CdDrive &CdDriveZero() {
    static CdDrive drive;
    return drive;
}

bool CdDrive::SetPath(const std::string &deviceOrImage) {
    std::lock_guard lock(mutex_);
    if (deviceOrImage == path_)
        return true;
    path_ = deviceOrImage;
    // The new path is not opened here, so true does not mean it can be read; the next call that
    // goes through DiscLocked finds out.
    disc_.reset();
    lastAnswer_.reset();
    queriedFor_.clear();
    return true;
}

std::string CdDrive::Path() {
    std::lock_guard lock(mutex_);
    return path_;
}

bool CdDrive::SetCddbServer(const std::string &server) {
    auto parsed = ParseCddbServer(server);
    if (!parsed)
        return false;
    std::lock_guard lock(mutex_);
    // A freshly parsed server carries the default Hello, so the one set earlier is carried over.
    parsed->Hello = server_.Hello;
    server_ = *parsed;
    lastAnswer_.reset();
    queriedFor_.clear();
    return true;
}

bool CdDrive::SetCddbHello(const std::string &hello) {
    if (!IsCddbHello(hello))
        return false;
    std::lock_guard lock(mutex_);
    server_.Hello = hello;
    return true;
}

bool CdDrive::SetCddbTimeout(int milliseconds) {
    if (milliseconds <= 0)
        return false;
    std::lock_guard lock(mutex_);
    timeoutMs_ = milliseconds;
    return true;
}

// The caller must hold mutex_ and use the result only while holding it, since a later call may
// destroy the disc. With needDisc false, an open drive without a readable disc also counts as
// success.
CdDisc *CdDrive::DiscLocked(Error *error, bool needDisc) {
    // A real drive tells of a new disc; a drive that had none is asked again each time.
    if (disc_ && (!disc_->HasDisc() || disc_->MediaChanged())) {
        disc_.reset();
        lastAnswer_.reset();
        queriedFor_.clear();
    }
    // A failed open leaves disc_ null, so the next call tries again.
    if (!disc_)
        disc_ = CdDisc::Open(path_);
    if (!disc_) {
        *error = Error::Device;
        return nullptr;
    }
    if (needDisc && !disc_->HasDisc()) {
        *error = Error::NoCd;
        return nullptr;
    }
    *error = Error::Ok;
    return disc_.get();
}

std::optional<CdDriveIdentity> CdDrive::Identity(Error *error) {
    std::lock_guard lock(mutex_);
    CdDisc *disc = DiscLocked(error, false);
    return disc ? std::optional(disc->Identity()) : std::nullopt;
}

int CdDrive::Tracks(Error *error) {
    std::lock_guard lock(mutex_);
    CdDisc *disc = DiscLocked(error);
    return disc ? static_cast<int>(disc->Toc().Tracks.size()) : -1;
}

int64_t CdDrive::TrackLengthBytes(int track, Error *error) {
    std::lock_guard lock(mutex_);
    CdDisc *disc = DiscLocked(error);
    if (!disc)
        return -1;
    if (track < 0 || track >= static_cast<int>(disc->Toc().Tracks.size())) {
        *error = Error::CdTrack;
        return -1;
    }
    const CdTrackEntry &entry = disc->Toc().Tracks[static_cast<size_t>(track)];
    if (!entry.Audio) {
        *error = Error::NotAudio;
        return -1;
    }
    // Sectors already excludes the gap before a data session: 20000 sectors with the 11400 gap
    // taken off count as 8600 here.
    return static_cast<int64_t>(entry.Sectors) * kCdSectorBytes;
}

std::optional<std::string> CdDrive::Upc(Error *error) {
    std::lock_guard lock(mutex_);
    CdDisc *disc = DiscLocked(error);
    if (!disc)
        return std::nullopt;
    if (disc->CatalogNumber().empty()) {
        *error = Error::NotAvailable;
        return std::nullopt;
    }
    return disc->CatalogNumber();
}

std::optional<std::string> CdDrive::CddbQueryText(Error *error) {
    std::lock_guard lock(mutex_);
    CdDisc *disc = DiscLocked(error);
    // The qualifier is needed because this method hides the free function of the same name.
    return disc ? std::optional(Audio::CddbQueryText(disc->Toc())) : std::nullopt;
}

std::optional<std::vector<CdText>> CdDrive::Texts(Error *error) {
    std::lock_guard lock(mutex_);
    CdDisc *disc = DiscLocked(error);
    if (!disc)
        return std::nullopt;
    // A disc can have CD-Text and still give no entries, as those with neither title nor performer
    // are dropped on reading.
    if (!disc->HasCdText() || disc->Texts().empty()) {
        *error = Error::NotAvailable;
        return std::nullopt;
    }
    return disc->Texts();
}

std::optional<std::string> CdDrive::QueryCddb(Error *error) {
    std::string queryText;
    CddbServer server;
    int timeoutMs;
    {
        std::lock_guard lock(mutex_);
        CdDisc *disc = DiscLocked(error);
        if (!disc)
            return std::nullopt;
        queryText = Audio::CddbQueryText(disc->Toc());
        server = server_;
        timeoutMs = timeoutMs_;
    }
    // The look-up runs without the lock: a slow server holds up no other CD call.
    auto answer = CddbQuery(server, queryText, timeoutMs);
    std::lock_guard lock(mutex_);
    if (!answer) {
        *error = Error::NotAvailable;
        return std::nullopt;
    }
    // Stored with the text it was asked for, so if the disc changed during the request, ReadCddb
    // sees the mismatch.
    queriedFor_ = queryText;
    lastAnswer_ = answer;
    *error = Error::Ok;
    return answer->Text;
}

std::optional<std::string> CdDrive::ReadCddb(int match, Error *error) {
    bool asked;
    {
        std::lock_guard lock(mutex_);
        CdDisc *disc = DiscLocked(error);
        if (!disc)
            return std::nullopt;
        asked = lastAnswer_ && queriedFor_ == Audio::CddbQueryText(disc->Toc());
    }
    // QueryCddb takes mutex_ itself, and std::mutex is not recursive, so the lock must be released
    // before this call.
    if (!asked && !QueryCddb(error))
        return std::nullopt;
    CddbMatch chosen;
    CddbServer server;
    int timeoutMs;
    {
        std::lock_guard lock(mutex_);
        // Checked anew because another thread may have cleared or replaced the answer between the
        // two locks.
        if (!lastAnswer_ || match < 0 || match >= static_cast<int>(lastAnswer_->Matches.size())) {
            *error = Error::NotAvailable;
            return std::nullopt;
        }
        chosen = lastAnswer_->Matches[static_cast<size_t>(match)];
        server = server_;
        timeoutMs = timeoutMs_;
    }
    auto entry = CddbRead(server, chosen, timeoutMs);
    *error = entry ? Error::Ok : Error::NotAvailable;
    return entry;
}

std::unique_ptr<Decoder> CdDrive::OpenTrack(int track, Error *error) {
    std::string path;
    {
        std::lock_guard lock(mutex_);
        // An empty drive is accepted here: track numbers are then held only to kCdMaxTracks, and
        // the caller gets an ended stream instead of an error.
        CdDisc *disc = DiscLocked(error, false);
        if (!disc)
            return nullptr;
        if (track < 0 || track >= kCdMaxTracks ||
            (disc->HasDisc() && track >= static_cast<int>(disc->Toc().Tracks.size()))) {
            *error = Error::CdTrack;
            return nullptr;
        }
        path = path_;
    }
    // Opening the reader touches the drive (it may spin up): done without the lock.
    *error = Error::Ok;
    if (auto decoder = CdDecoder::Open(path, track))
        return decoder;
    return std::make_unique<EmptyCdDecoder>(CdTrackName(path, track));
}

std::string PackCdText(const std::vector<CdText> &texts) {
    std::string packed;
    auto add = [&](const char *key, int track, const std::string &value) {
        if (value.empty())
            return;
        packed += key + std::to_string(track) + "=" + value;
        // The zero bytes are part of the string, so callers must go by its size. A lone disc title
        // "A" packs as TITLE0=A and two zeros; no texts at all give a single zero.
        packed += '\0';
    };
    for (const CdText &text : texts) {
        add("TITLE", text.Track, text.Title);
        add("PERFORMER", text.Track, text.Performer);
    }
    packed += '\0';
    return packed;
}

} // namespace Audio
