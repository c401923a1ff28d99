// cddisc.h — an open optical drive or BIN/CUE image (libcdio) and what was read from it:
// the drive's identity, the table of contents, the catalogue number and the CD-Text.
#pragma once
#include "audio/cd/cdtoc.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _CdIo CdIo_t;

namespace Audio {

struct CdIoCloser {
    void operator()(CdIo_t *cdio) const;
};
using CdIoPtr = std::unique_ptr<CdIo_t, CdIoCloser>;

// Opens a drive ("/dev/sr0") or an image. libcdio reads a CUE sheet's samples from the
// .bin file of the same base name, whatever its FILE line says. nullptr when the path
// names neither.
CdIoPtr OpenCdSource(const std::string &path);

struct CdDriveIdentity {
    std::string Vendor, Product, Revision;
    bool CdText = false; // the drive (or the image reader) can read CD-Text
};

struct CdText {
    int Track = 0; // 0 for the disc, else the track's position 1..n
    std::string Title, Performer;
};

class CdDisc {
public:
    // nullptr when the drive cannot be opened; a drive without a readable disc opens with
    // an empty table of contents.
    static std::unique_ptr<CdDisc> Open(const std::string &path);

    const std::string &Path() const { return path_; }
    const CdDriveIdentity &Identity() const { return identity_; }
    bool HasDisc() const { return !toc_.Tracks.empty(); }
    const CdToc &Toc() const { return toc_; }
    const std::string &CatalogNumber() const { return mcn_; }
    // Empty when the disc carries no CD-Text.
    const std::vector<CdText> &Texts() const { return texts_; }
    bool HasCdText() const { return hasCdText_; }
    // True when the drive reports another disc since it was opened.
    bool MediaChanged();
    // Hands the open drive over (to a track reader); the disc's values stay readable.
    CdIoPtr TakeSource() { return std::move(cdio_); }

private:
    void ReadDisc();

    std::string path_;
    CdIoPtr cdio_;
    CdDriveIdentity identity_;
    CdToc toc_;
    std::string mcn_;
    std::vector<CdText> texts_;
    bool hasCdText_ = false;
};

// Sectors of the track that hold its audio, without the gap before a second session.
int32_t CdTrackAudioSectors(const CdToc &toc, size_t index, int32_t lastSessionLsn);

} // namespace Audio
