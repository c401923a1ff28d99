#include "tags/mp4/mp4file.h"

#include "tags/common/bytes.h"
#include "tags/common/filewindow.h"
#include "tags/common/textencoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Of the four type bytes only the ASCII letters are kept, upper-cased: ©nam becomes NAM.
// The result is packed into one number so the walk compares names without making strings.
uint32_t NormalisedKey(const char *type) {
    uint32_t key = 0;
    for (int i = 0; i < 4; ++i) {
        char c = type[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
        if (c >= 'A' && c <= 'Z')
            key = key << 8 | uint8_t(c);
    }
    return key;
}

constexpr uint32_t Key(const char *name) {
    uint32_t key = 0;
    for (; *name; ++name)
        key = key << 8 | uint8_t(*name);
    return key;
}

// The letters of a normalised key, as an item line names it.
struct KeyName {
    char Letters[4];
    qsizetype Length = 0;
    explicit KeyName(uint32_t key) {
        for (int shift = 24; shift >= 0; shift -= 8)
            if (const char c = char(key >> shift))
                Letters[Length++] = c;
    }
    QLatin1StringView View() const { return QLatin1StringView(Letters, Length); }
};

// One line NAME=value, made at its full length at once.
QString ItemLine(QLatin1StringView name, QStringView value) {
    QString line;
    line.reserve(name.size() + 1 + value.size());
    line.append(name).append(u'=').append(value);
    return line;
}

// An item's value by the key its line is named with: the fields take theirs from here
// and share the text instead of cutting it out of the lines again.
struct ItemText {
    uint32_t Key;
    QString Value;
};

// Sorted by number (so the three-letter names first), for a binary search: the walk asks
// both of every atom it meets.
constexpr std::array kItemKeys = std::to_array<uint32_t>(
    {Key("ALB"),  Key("ART"),  Key("CMT"),  Key("DAY"),  Key("GEN"),  Key("GRP"),  Key("NAM"),  Key("TOO"),
     Key("WRT"),  Key("AART"), Key("AKID"), Key("APID"), Key("ATID"), Key("CNID"), Key("COVR"), Key("CPIL"),
     Key("CPRT"), Key("DISK"), Key("GEID"), Key("GNRE"), Key("PLID"), Key("RTNG"), Key("TMPO"), Key("TRKN")});
constexpr std::array kContainerKeys = std::to_array<uint32_t>(
    {Key("ILST"), Key("MDIA"), Key("MINF"), Key("MOOV"), Key("STBL"), Key("TRAK"), Key("UDTA")});
static_assert(std::is_sorted(kItemKeys.begin(), kItemKeys.end()) &&
              std::is_sorted(kContainerKeys.begin(), kContainerKeys.end()));

bool IsItemKey(uint32_t key) {
    return std::binary_search(kItemKeys.begin(), kItemKeys.end(), key);
}

bool IsContainerKey(uint32_t key) {
    return std::binary_search(kContainerKeys.begin(), kContainerKeys.end(), key);
}

// The number of an implicit (type 0) value: the first byte, the 16-bit number, or the 32-bit
// number of the first four bytes, by the value's length.
int64_t UnsignedNumber(const QByteArray &v) {
    if (v.size() == 2)
        return tagbytes::UInt16BE(v.constData());
    if (v.size() >= 4)
        return tagbytes::UInt32BE(v.constData());
    return uint8_t(v[0]);
}

// A big-endian two's-complement integer (type 21) of 1, 2, 4 or 8 bytes.
int64_t SignedNumber(const QByteArray &v) {
    if (v.size() == 2)
        return int16_t(tagbytes::UInt16BE(v.constData()));
    if (v.size() >= 8)
        return int64_t(tagbytes::UInt64BE(v.constData()));
    if (v.size() >= 4)
        return int32_t(tagbytes::UInt32BE(v.constData()));
    return int8_t(v[0]);
}

// Halves go to the even neighbour, as the play time is defined.
int64_t RoundedQuotient(uint64_t dividend, uint64_t divisor) {
    uint64_t q = dividend / divisor, r = dividend % divisor;
    if (r > divisor - r || (r == divisor - r && (q & 1)))
        ++q;
    return int64_t(q);
}

struct MovieTime {
    bool Found = false;
    int64_t Seconds = 0;
};

class AtomWalker {
public:
    AtomWalker(tagbytes::FileWindow &reader, QStringList &items) : Reader(reader), Items(items) {
        Texts.reserve(16); // the items of a common tag, without growing item by item
    }
    MovieTime Movie;
    std::vector<ItemText> Texts; // in line order

    // Reads the atoms in [start, end). False only for a damaged atom header (a truncated or
    // impossible size); an atom claiming more than its parent holds ends the parent's walk,
    // which is what a cut-off download looks like.
    bool Walk(int64_t start, int64_t end, int depth) {
        for (int64_t pos = start; end - pos >= 8;) {
            const char *header = Reader.Peek(pos, 8);
            if (!header)
                return false;
            const uint32_t size32 = tagbytes::UInt32BE(header);
            const uint32_t key = NormalisedKey(header + 4);
            int64_t size = size32, headerLength = 8;
            if (size32 == 1) {
                const char *large = Reader.Peek(pos + 8, 8);
                if (end - pos < 16 || !large)
                    return false;
                const uint64_t size64 = tagbytes::UInt64BE(large);
                if (size64 < 16)
                    return false;
                size = size64 > uint64_t(end - pos) ? end - pos + 1 : int64_t(size64);
                headerLength = 16;
            } else if (size32 == 0) {
                size = end - pos; // runs to the end of its parent, the file at the top
            } else if (size32 < 8) {
                return false;
            }
            if (size > end - pos)
                return true;
            const int64_t payload = pos + headerLength, payloadEnd = pos + size;
            if (!Dispatch(key, payload, payloadEnd, depth))
                return false;
            pos = payloadEnd;
        }
        return true;
    }

private:
    tagbytes::FileWindow &Reader;
    QStringList &Items;
    QByteArray Value; // every item's value bytes in turn, read into the one buffer

    void AddItem(uint32_t key, const QString &value) {
        Items.append(ItemLine(KeyName(key).View(), value));
        Texts.push_back({key, value});
    }

    bool Dispatch(uint32_t key, int64_t payload, int64_t payloadEnd, int depth) {
        if (IsItemKey(key)) {
            ReadItem(key, payload, payloadEnd - payload);
            return true;
        }
        if (key == Key("MVHD")) {
            ReadMovieHeader(payload, payloadEnd - payload);
            return true;
        }
        const bool isMeta = key == Key("META");
        if (!isMeta && !IsContainerKey(key))
            return true; // MDAT, STSD and everything unknown are stepped over
        if (depth + 1 >= TMP4file::kMaxDepth)
            return true; // deeper nesting only comes from damaged or crafted files
        int64_t childStart = payload;
        if (isMeta) {
            // iTunes-style meta is a full box with 4 version/flag bytes; QuickTime-style is not.
            const char *next = Reader.Peek(payload + 4, 4);
            if (!(next && std::memcmp(next, "hdlr", 4) == 0))
                childStart += 4;
        }
        return Walk(childStart, payloadEnd, depth + 1);
    }

    void ReadItem(uint32_t key, int64_t payload, int64_t length) {
        if (length < 16 || key == Key("COVR"))
            return; // too short for a data atom; pictures give no line
        const char *data = Reader.Peek(payload, 16);
        if (!data)
            return;
        const uint32_t dataSize = tagbytes::UInt32BE(data);
        const uint32_t dataType = tagbytes::UInt32BE(data + 8) & 0xFF;
        if (dataSize < 16 || dataSize > length || (dataType != 0 && dataType != 1 && dataType != 21))
            return;
        if (dataSize == 16 || !Reader.Read(payload + 16, dataSize - 16, Value))
            return;
        const QByteArray &value = Value;
        if (dataType == 1) {
            AddItem(key, tagtext::DecodeUtf8(value));
        } else if (dataType == 21) {
            AddItem(key, QString::number(SignedNumber(value)));
        } else if (key == Key("GNRE") || key == Key("GEN")) {
            // The stored number is the ID3v1 genre plus one; outside the list there is no genre.
            const int64_t n = value.size() >= 2 ? tagbytes::UInt16BE(value.constData()) : uint8_t(value[0]);
            if (n >= 1 && n <= 148)
                AddItem(Key("GNRE"), QString::number(n - 1));
        } else if (key == Key("TRKN")) {
            int64_t track = 0, count = 0;
            if (value.size() == 8) {
                track = tagbytes::UInt32BE(value.constData());
                count = tagbytes::UInt16BE(value.constData() + 4);
            } else if (value.size() == 2 || value.size() == 4) {
                track = UnsignedNumber(value);
            } else {
                track = uint8_t(value[0]);
            }
            AddItem(key, QString::number(track));
            Items.append(ItemLine(QLatin1StringView("TrackCount"), QString::number(count)));
        } else {
            AddItem(key, QString::number(UnsignedNumber(value)));
        }
    }

    void ReadMovieHeader(int64_t payload, int64_t length) {
        const char *p = length >= 32 ? Reader.Peek(payload, 32) : nullptr;
        if (!p || (p[0] != 0 && p[0] != 1))
            return;
        const uint32_t timeScale = tagbytes::UInt32BE(p + (p[0] == 0 ? 12 : 20));
        const uint64_t duration = p[0] == 0 ? tagbytes::UInt32BE(p + 16) : tagbytes::UInt64BE(p + 24);
        if (timeScale == 0)
            return;
        Movie.Found = true;
        Movie.Seconds = RoundedQuotient(duration, timeScale);
        Items.append(ItemLine(QLatin1StringView("SECS"), QString::number(Movie.Seconds)));
        Items.append(ItemLine(QLatin1StringView("MM"), QString::number(Movie.Seconds / 60)));
        Items.append(ItemLine(QLatin1StringView("SS"), QString::number(Movie.Seconds % 60)));
        Items.append(QStringLiteral("MS=0"));
    }
};

} // namespace

const std::vector<TMP4file::ItemField> &TMP4file::FieldTable() {
    using T = TMP4file;
    static const std::vector<ItemField> table{
        {"Album", "ALB", &T::Album},
        {"Artist", "ART", &T::Artist},
        {"Year", "DAY", &T::Year},
        {"Genre", "GNRE", &T::Genre, "GEN"},
        {"Title", "NAM", &T::Title},
        {"Comment", "CMT", &T::Comment},
        {"Track", "TRKN", nullptr},
        {"Tempo", "TMPO", &T::Tempo},
        {"Encoder", "TOO", &T::Encoder},
        {"Composer", "WRT", &T::Composer},
        {"Copyright", "CPRT", &T::Copyright},
    };
    return table;
}

QStringList TMP4file::FieldNames() {
    QStringList names;
    for (const ItemField &entry : FieldTable())
        names.append(QLatin1String(entry.Name));
    return names;
}

QString TMP4file::FieldText(const QString &name) const {
    for (const ItemField &entry : FieldTable())
        if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
            return entry.Field ? this->*entry.Field : QString::number(Track);
    return {};
}

void TMP4file::ResetData() {
    Duration = 0;
    Track = 0;
    for (const ItemField &entry : FieldTable())
        if (entry.Field)
            (this->*entry.Field).clear();
    for (QString *text : {&Time, &FileFormat, &Bitrate})
        text->clear();
    FileSize = 0;
    Items.clear();
}

QString TMP4file::ItemValue(const QString &name) const {
    for (const QString &line : Items) {
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0 && tagtext::SameAsciiName(QStringView(line).left(equals), name))
            return line.mid(equals + 1);
    }
    return {};
}

bool TMP4file::ReadFromFile(const QString &fileName) {
    ResetData();
    tagbytes::FileWindow reader(fileName);
    if (!reader.IsOpen())
        return false;
    const char *start = reader.Peek(0, 12, tagbytes::FileWindow::kFirstLook);
    FileSize = reader.Size(); // known from that read for a small file
    if (!start || std::memcmp(start + 4, "ftyp", 4) != 0)
        return false;
    char brand[4]; // copied: the walk moves the window
    std::memcpy(brand, start + 8, sizeof brand);

    AtomWalker walker(reader, Items);
    if (!walker.Walk(0, FileSize, 0)) {
        const int64_t size = FileSize;
        ResetData();
        FileSize = size;
        return false;
    }

    const QByteArrayView brandName(brand, sizeof brand);
    if (brandName == "mp41")
        FileFormat = QStringLiteral("MP4 file format version 1");
    else if (brandName == "mp42")
        FileFormat = QStringLiteral("MP4 file format version 2");
    else if (brandName == "M4A ")
        FileFormat = QStringLiteral("M4A file format");
    if (walker.Movie.Found) {
        const int64_t s = walker.Movie.Seconds;
        Duration = double(s);
        char time[48];
        std::snprintf(time, sizeof time, "%02lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
        Time = QString::fromLatin1(time);
        Bitrate = s <= 0 ? QStringLiteral("NA")
                         : QString::number(std::nearbyint(double(FileSize) / 1000 * 8 / double(s)), 'f', 0);
    }
    // The first value of each item the table reads, or of its fallback item.
    auto firstValue = [&walker](const char *item) -> QString {
        if (!item)
            return {};
        const uint32_t key = Key(item);
        for (const ItemText &text : walker.Texts)
            if (text.Key == key)
                return text.Value;
        return {};
    };
    for (const ItemField &entry : FieldTable()) {
        const QString value = firstValue(entry.Item);
        if (!entry.Field) {
            bool isNumber = false;
            const qlonglong track = value.toLongLong(&isNumber);
            Track =
                isNumber && track >= 0 && track <= std::numeric_limits<int32_t>::max() ? int32_t(track) : 0;
            continue;
        }
        this->*entry.Field = value.isEmpty() && entry.Fallback ? firstValue(entry.Fallback) : value;
    }
    return true;
}
