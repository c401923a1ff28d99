// songrecord.h — the fixed-size song record of the library and its byte-exact codec.
#pragma once
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A text of at most N bytes of UTF-8. The record keeps every field at its full width, but
// most fields of a song are empty or short: in memory a text holds only its own bytes, so
// a library of a hundred thousand songs takes a fraction of its database file, and reading
// that file does not fill memory with the zeros of unused fields. A text of up to kLocal
// bytes sits in the object itself, so the short fields of a song (names, titles, years)
// cost no heap block each: reading a large library is not a storm of small allocations.
template <std::size_t N> class ShortText {
    static_assert(N > 0 && N <= 255, "a length byte counts at most 255 bytes");

public:
    static constexpr std::size_t Capacity = N;
    // A field this narrow is always held in the object.
    static constexpr bool kAlwaysLocal = N <= 23;
    static constexpr std::size_t kLocal = kAlwaysLocal ? N : 23;

    ShortText() = default;
    explicit ShortText(std::string_view utf8) { Set(utf8); }
    explicit ShortText(const QString &text) { Set(text); }
    explicit ShortText(const char *utf8) { Set(std::string_view(utf8)); }
    ShortText(const ShortText &other) { Store(other.Data(), other.Size()); }
    ShortText(ShortText &&other) noexcept { Take(other); }
    ShortText &operator=(const ShortText &other) {
        if (this != &other)
            Store(other.Data(), other.Size());
        return *this;
    }
    ShortText &operator=(ShortText &&other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~ShortText() { Release(); }

    std::string_view View() const { return {Data(), Size()}; }
    QString Text() const { return QString::fromUtf8(Data(), static_cast<qsizetype>(Size())); }
    QByteArray Bytes() const { return QByteArray(Data(), static_cast<qsizetype>(Size())); }
    std::size_t Size() const { return static_cast<unsigned char>(Raw_[0]); }
    bool IsEmpty() const { return Raw_[0] == 0; }
    const char *Data() const {
        if constexpr (kAlwaysLocal)
            return Raw_ + 1;
        else
            return IsLocal() ? Raw_ + 1 : Heap();
    }

    // Texts longer than the field are cut at a character boundary, so a stored text never
    // ends in half a character.
    void Set(std::string_view utf8) {
        std::size_t cut = utf8.size();
        if (cut > N) {
            cut = N;
            while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
                --cut;
        }
        Store(utf8.data(), cut);
    }
    void Set(const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        Set(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }
    // Takes raw stored bytes as they are (no character check): the record codec's way in.
    void SetRaw(const char *bytes, std::size_t length) { Store(bytes, std::min(length, N)); }
    void Clear() { Store(nullptr, 0); }

    ShortText &operator=(const QString &text) {
        Set(text);
        return *this;
    }
    ShortText &operator=(std::string_view utf8) {
        Set(utf8);
        return *this;
    }
    ShortText &operator=(const char *utf8) {
        Set(std::string_view(utf8));
        return *this;
    }
    bool operator==(const ShortText &other) const { return View() == other.View(); }
    bool operator==(std::string_view utf8) const { return View() == utf8; }
    bool operator==(const char *utf8) const { return View() == std::string_view(utf8); }

private:
    // Where a longer text keeps the address of its heap block, inside the local bytes.
    static constexpr std::size_t kPointerAt = 8;
    static_assert(kAlwaysLocal || kPointerAt + sizeof(char *) <= 1 + kLocal, "the address fits");

    // The length byte, then the text itself when it is at most kLocal bytes, else the
    // address of a heap block holding it.
    char Raw_[1 + kLocal] = {};

    bool IsLocal() const { return kAlwaysLocal || Size() <= kLocal; }
    char *Heap() const {
        char *block;
        std::memcpy(&block, Raw_ + kPointerAt, sizeof block);
        return block;
    }
    void SetHeap(char *block) { std::memcpy(Raw_ + kPointerAt, &block, sizeof block); }
    void Release() {
        if constexpr (!kAlwaysLocal)
            if (!IsLocal())
                delete[] Heap();
    }
    // Moves the other's bytes (or block) here and leaves it empty; this holds no block.
    void Take(ShortText &other) {
        std::memcpy(Raw_, other.Raw_, sizeof Raw_);
        other.Raw_[0] = 0;
    }

    // The source may lie in this text's own bytes (a text set from its own view), so the
    // old block is freed only once the bytes are copied.
    void Store(const char *bytes, std::size_t length) {
        if constexpr (kAlwaysLocal) {
            if (length > 0)
                std::memmove(Raw_ + 1, bytes, length);
            Raw_[0] = static_cast<char>(length);
        } else {
            StoreWide(bytes, length);
        }
    }
    void StoreWide(const char *bytes, std::size_t length) {
        char *old = IsLocal() ? nullptr : Heap();
        if (length <= kLocal) {
            if (length > 0)
                std::memmove(Raw_ + 1, bytes, length);
            Raw_[0] = static_cast<char>(length);
            delete[] old;
            return;
        }
        if (old && Size() == length) {
            std::memmove(old, bytes, length);
            return;
        }
        char *fresh = new char[length];
        std::memcpy(fresh, bytes, length);
        delete[] old;
        SetHeap(fresh);
        Raw_[0] = static_cast<char>(length);
    }
};

// One song of the library. A song number is an index into the song array; the record is
// also the unit of the music database files (see EncodeSongRecord).
struct TSong {
    ShortText<255> FileName; // file name without folder (the full path for the outside song)
    ShortText<255> Path;     // folder of the file, ending in "/"
    ShortText<118> Artist, Orchestra;
    ShortText<100> Conductor;
    ShortText<80> Interpreted;
    ShortText<200> GroupTitle;
    ShortText<255> Title;
    ShortText<200> SubTitle;
    uint8_t Track = 0; // 0 means none
    ShortText<255> Album;
    ShortText<10> Year;
    ShortText<40> Genre, Encoder;
    ShortText<2> TotalTracks;
    ShortText<255> Comment;
    ShortText<118> Composer, OrigArtist, OrigTitle;
    ShortText<10> OrigYear;
    ShortText<100> Copyright;
    ShortText<80> Software;
    bool CustomEQ = false;
    int8_t EQPreset = 0;
    std::array<int8_t, 10> EQBands{}; // dB, -15..15
    uint8_t PreVolume = 0;            // percent 0..200; 0 = not set
    uint8_t Fade = 0;                 // 255: may be crossfaded; 0: never
    uint8_t Rating = 0;               // 0..5
    int32_t PlayCount = 0;
    bool Deleted = false, TrimStart = false, TrimEnd = false;
    int32_t StartAt = 0, EndAt = 0; // seconds
    bool Mono = false, TagsChanged = false, FileChanged = false;

    // Not stored: whether the scan found the file in an external folder. The database
    // writer splits local and external songs by this, not by their position.
    bool External = false;
    // Not stored either: the file was there but could not be read when its details were
    // due (no permission yet, a drive still waking), so they are guessed from its name. The
    // database keeps such a record without an artist, which has the next scan read the file
    // again (see WriteSongFile).
    bool ReadAgain = false;

    bool operator==(const TSong &) const = default;

    // The full path: the folder followed by the file name, as two stored fields joined.
    QString FullPath() const { return Path.Text() + FileName.Text(); }
    // The same as bytes, the key by which a file is matched to its database record.
    QByteArray PathKey() const;
    // Splits a full path into the folder (with its "/") and the file name.
    void SetFullPath(const QString &fullPath);
};

constexpr std::size_t kSongRecordSize = 2784;
using SongRecordBytes = std::array<char, kSongRecordSize>;

// Byte offsets of the stored fields; a text field is its length byte followed by its bytes.
namespace SongOffset {
constexpr std::size_t FileName = 0, Path = 256, Artist = 512, Orchestra = 631, Conductor = 750,
                      Interpreted = 851, GroupTitle = 932, Title = 1133, SubTitle = 1389, Track = 1590,
                      Album = 1591, Year = 1847, Genre = 1858, Encoder = 1899, TotalTracks = 1940,
                      Comment = 1943, Composer = 2199, OrigArtist = 2318, OrigTitle = 2437, OrigYear = 2556,
                      Copyright = 2567, Software = 2668, CustomEQ = 2749, EQPreset = 2750, EQBands = 2751,
                      PreVolume = 2761, Fade = 2762, Rating = 2763, PlayCount = 2764, Deleted = 2768,
                      TrimStart = 2769, TrimEnd = 2770, StartAt = 2772, EndAt = 2776, Mono = 2780,
                      TagsChanged = 2781, FileChanged = 2782;
} // namespace SongOffset

// Writes the record field by field at its offsets, little-endian, unused bytes zero.
void EncodeSongRecord(const TSong &song, char *out);
SongRecordBytes EncodeSongRecord(const TSong &song);

// Reads one stored record. Database files may come from other machines or shared drives,
// so nothing is trusted: a length byte larger than its field is clamped to the field, and
// rating, pre-volume and equalizer bands are clamped to their ranges.
void DecodeSongRecord(const char *bytes, TSong &song);
TSong DecodeSongRecord(const char *bytes);

// Valid ranges of the stored numbers that the codec cannot clamp by their type alone.
constexpr int32_t kMaxPlayCount = 1000000;     // a three-minute song played day and night for six years
constexpr int32_t kMaxTrimSeconds = 24 * 3600; // no song of a music library lasts a day

// Fields a damaged record had outside their ranges, as RepairSongRecord found them.
enum SongRepair : unsigned {
    RepairedNothing = 0,
    RepairedPlayCount = 1,
    RepairedStartTrim = 2,
    RepairedEndTrim = 4,
    RepairedFade = 8,
};
// Brings a decoded record's numbers into their ranges: a play count that is negative or
// beyond kMaxPlayCount is cleared, a trim position outside 0..kMaxTrimSeconds is cleared
// with its switch, and a fade byte other than 0 or 255 means "may fade" as playback reads
// it. Returns what was repaired (a SongRepair mask), so the reader can say so once.
unsigned RepairSongRecord(TSong &song);
// Names the repaired fields for a log line.
QString SongRepairNames(unsigned repairs);

// Whether a stored record names a file the way the library does: a file name without "/"
// in an absolute folder that ends in "/". Records failing this are not songs.
bool HasValidLocation(const TSong &song);
