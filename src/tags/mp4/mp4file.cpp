#include "tags/mp4/mp4file.h"

#include "tags/common/bytes.h"
#include "tags/common/filewindow.h"
#include "tags/common/textencoding.h"

#include <cmath>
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

QString KeyName(uint32_t key) {
    QString name;
    for (int shift = 24; shift >= 0; shift -= 8)
        if (const char c = char(key >> shift))
            name += QChar(c);
    return name;
}

bool IsItemKey(uint32_t key) {
    static constexpr uint32_t kItems[] = {Key("AART"), Key("AKID"), Key("ALB"),  Key("APID"), Key("ATID"),
                                          Key("ART"),  Key("CMT"),  Key("CNID"), Key("COVR"), Key("CPIL"),
                                          Key("CPRT"), Key("DAY"),  Key("DISK"), Key("GEID"), Key("GEN"),
                                          Key("GNRE"), Key("GRP"),  Key("NAM"),  Key("PLID"), Key("RTNG"),
                                          Key("TMPO"), Key("TOO"),  Key("TRKN"), Key("WRT")};
    for (uint32_t item : kItems)
        if (item == key)
            return true;
    return false;
}

bool IsContainerKey(uint32_t key) {
    static constexpr uint32_t kContainers[] = {Key("ILST"), Key("MDIA"), Key("MINF"), Key("MOOV"),
                                               Key("STBL"), Key("TRAK"), Key("UDTA")};
    for (uint32_t container : kContainers)
        if (container == key)
            return true;
    return false;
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
    AtomWalker(tagbytes::FileWindow &reader, QStringList &items) : Reader(reader), Items(items) {}
    MovieTime Movie;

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
            if (!(next && QByteArray(next, 4) == "hdlr"))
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
        const QString name = KeyName(key);
        QByteArray value;
        if (dataSize == 16 || !Reader.Read(payload + 16, dataSize - 16, value))
            return;
        if (dataType == 1) {
            Items.append(name + '=' + tagtext::DecodeUtf8(value));
        } else if (dataType == 21) {
            Items.append(name + '=' + QString::number(SignedNumber(value)));
        } else if (key == Key("GNRE") || key == Key("GEN")) {
            // The stored number is the ID3v1 genre plus one; outside the list there is no genre.
            const int64_t n = value.size() >= 2 ? tagbytes::UInt16BE(value.constData()) : uint8_t(value[0]);
            if (n >= 1 && n <= 148)
                Items.append("GNRE=" + QString::number(n - 1));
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
            Items.append("TRKN=" + QString::number(track));
            Items.append("TrackCount=" + QString::number(count));
        } else {
            Items.append(name + '=' + QString::number(UnsignedNumber(value)));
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
        Items.append("SECS=" + QString::number(Movie.Seconds));
        Items.append("MM=" + QString::number(Movie.Seconds / 60));
        Items.append("SS=" + QString::number(Movie.Seconds % 60));
        Items.append("MS=0");
    }
};

template <typename Text> bool AsciiEqualIgnoringCase(QStringView a, Text b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x -= 32;
        if (y >= u'a' && y <= u'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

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
        if (equals >= 0 && AsciiEqualIgnoringCase(QStringView(line).left(equals), name))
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
    if (!start || QByteArray(start + 4, 4) != "ftyp")
        return false;
    const QByteArray brand(start + 8, 4);

    AtomWalker walker(reader, Items);
    if (!walker.Walk(0, FileSize, 0)) {
        const int64_t size = FileSize;
        ResetData();
        FileSize = size;
        return false;
    }

    if (brand == "mp41")
        FileFormat = "MP4 file format version 1";
    else if (brand == "mp42")
        FileFormat = "MP4 file format version 2";
    else if (brand == "M4A ")
        FileFormat = "M4A file format";
    if (walker.Movie.Found) {
        const int64_t s = walker.Movie.Seconds;
        Duration = double(s);
        Time = QString::asprintf("%02lld:%02lld", static_cast<long long>(s / 60),
                                 static_cast<long long>(s % 60));
        Bitrate = s <= 0 ? QString("NA")
                         : QString::number(std::nearbyint(double(FileSize) / 1000 * 8 / double(s)), 'f', 0);
    }
    // The first line of each name the table reads (item, fallback), found in one pass over the lines.
    const std::vector<ItemField> &table = FieldTable();
    static const std::vector<QLatin1StringView> names = [&table] {
        std::vector<QLatin1StringView> list;
        for (const ItemField &entry : table)
            list.insert(list.end(), {QLatin1StringView(entry.Item), QLatin1StringView(entry.Fallback)});
        return list;
    }();
    std::vector<QStringView> first(names.size());
    std::vector<uint8_t> found(names.size()); // bytes, not bits: tested once per line and name
    for (const QString &line : Items) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QStringView name = QStringView(line).left(equals);
        for (size_t i = 0; i < names.size(); ++i) {
            if (!found[i] && !names[i].isEmpty() && AsciiEqualIgnoringCase(name, names[i])) {
                first[i] = QStringView(line).sliced(equals + 1);
                found[i] = true;
            }
        }
    }
    for (size_t i = 0; i < table.size(); ++i) {
        const ItemField &entry = table[i];
        const QString value = first[2 * i].toString();
        if (!entry.Field) {
            bool isNumber = false;
            const qlonglong track = value.toLongLong(&isNumber);
            Track =
                isNumber && track >= 0 && track <= std::numeric_limits<int32_t>::max() ? int32_t(track) : 0;
            continue;
        }
        this->*entry.Field = value.isEmpty() && entry.Fallback ? first[2 * i + 1].toString() : value;
    }
    return true;
}
