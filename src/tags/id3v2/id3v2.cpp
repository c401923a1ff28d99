#include "tags/id3v2/id3v2.h"

#include "tags/common/bytes.h"
#include "tags/common/filewindow.h"
#include "tags/common/safereplace.h"
#include "tags/common/textencoding.h"
#include "tags/id3v2/id3v2frames.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <limits>

using id3v2::Frame;
using id3v2::TagHeader;
using tagtext::TrimControl;

namespace {

using FieldFrame = TID3v2::FieldFrame;
using FrameUse = TID3v2::FrameUse;

// Texts are read whole up to this bound; a larger frame is not decoded (a save still
// carries it, or replaces it when its field is set).
constexpr int64_t kMaxTextFrame = 16 * 1024 * 1024;
constexpr int64_t kMaxSyncSafe = 0x0FFFFFFF;
constexpr int64_t kMaxCoverBytes = 809999;

// A bounded view into `bytes`: positions past the end give an empty view.
QByteArrayView Slice(const QByteArray &bytes, qsizetype from, qsizetype count = -1) {
    from = std::clamp<qsizetype>(from, 0, bytes.size());
    const qsizetype left = bytes.size() - from;
    return QByteArrayView(bytes).sliced(from, count < 0 || count > left ? left : count);
}

// A row's ids as IdKey numbers: its saved id, and its version 2.2 id or 0.
struct RowKeys {
    uint32_t Saved = 0, V22 = 0;
    explicit RowKeys(const FieldFrame &row) : Saved(id3v2::IdKey(row.Id)), V22(id3v2::IdKey(row.AlsoV22)) {}
    bool Match(const Frame &frame) const { return frame.SavedKey == Saved || (V22 && frame.StoredKey == V22); }
};

const FieldFrame *RowNamed(const QString &name) {
    for (const FieldFrame &row : TID3v2::FrameTable())
        if (row.Field && name.compare(QLatin1String(row.Name), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

// Where a terminated string that starts at `from` ends: the first 00 for one-byte
// encodings, the first 00 00 at an even distance from `from` for UTF-16. -1 when none.
qsizetype FindTerminator(const QByteArray &bytes, qsizetype from, int encoding) {
    if (encoding == 1 || encoding == 2) {
        for (qsizetype i = from; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == 0 && bytes[i + 1] == 0)
                return i;
        return -1;
    }
    return bytes.indexOf('\0', from);
}
int TerminatorLength(int encoding) {
    return encoding == 1 || encoding == 2 ? 2 : 1;
}

QString DecodeText(QByteArrayView bytes, int encoding) {
    switch (encoding) {
    case 0:
        return tagtext::DecodeLatin1(bytes);
    case 1:
        return tagtext::DecodeUtf16(bytes, false);
    case 2:
        return tagtext::DecodeUtf16(bytes, true);
    default:
        return tagtext::DecodeUtf8(bytes);
    }
}

// COMM and USLT (language, description, text) and WXXX (description, URL).
struct DescribedText {
    QString Description, Text;
};
std::optional<DescribedText> ParseDescribed(const QByteArray &content, bool hasLanguage) {
    const qsizetype start = hasLanguage ? 4 : 1;
    if (content.size() <= start || static_cast<uint8_t>(content[0]) > 3)
        return std::nullopt;
    const int encoding = content[0];
    const qsizetype end = FindTerminator(content, start, encoding);
    if (end < 0)
        return DescribedText{TrimControl(DecodeText(Slice(content, start), encoding)), {}};
    DescribedText result;
    result.Description = TrimControl(DecodeText(Slice(content, start, end - start), encoding));
    const QByteArrayView rest = Slice(content, end + TerminatorLength(encoding));
    // URLs are always ISO-8859-1, whatever the description's encoding.
    result.Text = TrimControl(hasLanguage ? DecodeText(rest, encoding) : tagtext::DecodeLatin1(rest));
    return result;
}

// Which COMM, USLT or WXXX frames the class edits: for comments and lyrics, those without
// a description (others belong to other programs, like iTunes' iTunNORM), else the first
// one not made by iTunes; for links, the first. `Chosen` is the one read into the field.
struct Selection {
    int Chosen = -1;
    // Frame indexes; a tag has few such frames, so a list is searched faster than a hash
    // is built.
    using Indexes = std::vector<int>;
    Indexes Edited;
    Indexes Choosable; // every frame the reader would take once those before it are gone
    // The old frames a save drops for a new value: a cleared field takes with it every frame
    // that would otherwise be read in its place.
    bool Replaces(const QString &value, int index) const {
        const Indexes &replaced = value.isEmpty() ? Choosable : Edited;
        return std::find(replaced.begin(), replaced.end(), index) != replaced.end();
    }
};
Selection SelectDescribed(const std::vector<Frame> &frames, const TagHeader &header, const char *savedId) {
    Selection selection;
    const uint32_t savedKey = id3v2::IdKey(savedId);
    const bool hasLanguage = savedKey != id3v2::IdKey("WXXX");
    int fallback = -1;
    for (int i = 0; i < int(frames.size()); ++i) {
        if (frames[i].SavedKey != savedKey)
            continue;
        const auto content = id3v2::FrameContent(frames[i], header);
        const auto parsed = content ? ParseDescribed(*content, hasLanguage) : std::nullopt;
        if (!parsed)
            continue;
        if (!hasLanguage) {
            if (selection.Chosen < 0)
                selection.Chosen = i;
            selection.Choosable.push_back(i);
            continue;
        }
        if (parsed->Description.isEmpty()) {
            if (selection.Chosen < 0)
                selection.Chosen = i;
            selection.Edited.push_back(i);
            selection.Choosable.push_back(i);
        } else if (!parsed->Description.startsWith(QLatin1StringView("iTun"))) {
            if (fallback < 0)
                fallback = i;
            selection.Choosable.push_back(i);
        }
    }
    if (selection.Chosen < 0)
        selection.Chosen = fallback;
    if (selection.Chosen >= 0 && std::find(selection.Edited.begin(), selection.Edited.end(), selection.Chosen) ==
                                     selection.Edited.end())
        selection.Edited.push_back(selection.Chosen);
    return selection;
}

QString DescribedTextOf(const std::vector<Frame> &frames, const TagHeader &header, int index,
                        bool hasLanguage) {
    if (index < 0)
        return {};
    const auto content = id3v2::FrameContent(frames[index], header);
    const auto parsed = content ? ParseDescribed(*content, hasLanguage) : std::nullopt;
    return parsed ? parsed->Text : QString();
}

QString LinkDescription(const std::vector<Frame> &frames, const TagHeader &header, const char *id) {
    const int index = SelectDescribed(frames, header, id).Chosen;
    const auto content = index >= 0 ? id3v2::FrameContent(frames[index], header) : std::nullopt;
    const auto parsed = content ? ParseDescribed(*content, false) : std::nullopt;
    return parsed ? parsed->Description : QString();
}

// The content of the first frame of a row that holds anything: the one its field is read from.
std::optional<QByteArray> RowContent(const std::vector<Frame> &frames, const TagHeader &header,
                                     const FieldFrame &row) {
    const RowKeys keys(row);
    for (const Frame &frame : frames) {
        if (!keys.Match(frame))
            continue;
        const auto content = id3v2::FrameContent(frame, header);
        if (content && !content->isEmpty())
            return content;
    }
    return std::nullopt;
}

QString RowText(const std::vector<Frame> &frames, const TagHeader &header, const FieldFrame &row) {
    const auto content = RowContent(frames, header, row);
    return content ? TID3v2::DecodeFrameText(*content) : QString();
}

// A version 2.2 PIC body names its format in 3 letters where APIC has a MIME type.
std::optional<QByteArray> PictureFromPic(const QByteArray &content) {
    if (content.size() < 5)
        return std::nullopt;
    return content.left(1) + id3v2::MimeOfPicFormat(Slice(content, 1, 3)) + '\0' + content.mid(4);
}

// What tells an APIC body's picture from the others of the tag: its picture type (front
// cover, back cover, ...) and its description, which no two APIC frames may share.
struct PictureKey {
    uint8_t Type = 0;
    QString Description;
};
std::optional<PictureKey> PictureKeyOf(const QByteArray &content) {
    if (content.size() < 2 || static_cast<uint8_t>(content[0]) > 3)
        return std::nullopt;
    const int encoding = content[0];
    const qsizetype mimeEnd = content.indexOf('\0', 1);
    if (mimeEnd < 0 || mimeEnd + 1 >= content.size() || Slice(content, 1, mimeEnd - 1) == "-->")
        return std::nullopt; // cut short, or a link to a picture elsewhere
    PictureKey key;
    key.Type = static_cast<uint8_t>(content[mimeEnd + 1]);
    const qsizetype start = mimeEnd + 2;
    const qsizetype end = FindTerminator(content, start, encoding);
    key.Description = DecodeText(end < 0 ? Slice(content, start) : Slice(content, start, end - start), encoding);
    return key;
}

// The picture key of an old frame, a 2.2 PIC read as the APIC a save makes of it; nothing
// for a frame whose body cannot be read (compressed, encrypted, cut short).
std::optional<PictureKey> OldPictureKey(const Frame &frame, const TagHeader &header) {
    if (!frame.Loaded || frame.SavedId != "APIC")
        return std::nullopt;
    auto content = id3v2::FrameContent(frame, header);
    if (content && frame.Id == "PIC")
        content = PictureFromPic(*content);
    return content ? PictureKeyOf(*content) : std::nullopt;
}

// Percent-encodes what ISO-8859-1 URLs cannot hold, instead of losing it.
QByteArray UrlBytes(const QString &url) {
    QByteArray out;
    for (const char c : url.toUtf8()) {
        if (static_cast<uint8_t>(c) >= 0x80)
            out += '%' + QByteArray::number(static_cast<uint8_t>(c), 16).toUpper();
        else
            out += c;
    }
    return out;
}

} // namespace

void TID3v2::ResetData() {
    Exists = false;
    Version = 0;
    Size = 0;
    Track = 0;
    for (const FieldFrame &row : FrameTable())
        if (row.Field)
            (this->*row.Field).clear();
    PictureMimeType.clear();
    Picture.clear();
    PictureEdit = PictureChange::Keep;
}

const std::vector<FieldFrame> &TID3v2::FrameTable() {
    using T = TID3v2;
    static const std::vector<FieldFrame> table{
        {"TIT2", "Title", &T::Title},
        {"TPE1", "Artist", &T::Artist},
        {"TALB", "Album", &T::Album},
        {"TRCK", "Track", &T::TrackText, FrameUse::Track},
        {"TYER", "Year", &T::Year, FrameUse::ReadOnly},
        {"TCON", "Genre", &T::Genre, FrameUse::Text, &T::GenreFromText},
        {"COMM", "Comment", &T::Comment, FrameUse::Described},
        {"TCOM", "Composer", &T::Composer},
        {"TENC", "Encoder", &T::Encoder},
        {"TCOP", "Copyright", &T::Copyright},
        {"TLAN", "Language", &T::Language, FrameUse::KeptWhileEmpty},
        {"WXXX", "Link", &T::Link, FrameUse::Link},
        // A 2.2 TOR (original release) also stands in for the recording time.
        {"TDRC", "Year", &T::Year, FrameUse::Text, nullptr, "TOR"},
        {"TOPE", "OrigArtist", &T::OrigArtist},
        {"TIT1", "GroupTitle", &T::GroupTitle},
        {"TOAL", "OrigTitle", &T::OrigTitle},
        {"TSSE", "Software", &T::Software},
        {"TSIZ", "SizeText", &T::SizeText, FrameUse::ReadOnly},
        {"USLT", "Lyrics", &T::Lyrics, FrameUse::Described},
        {"TIT3", "SubTitle", &T::SubTitle},
        {"TORY", "OrigYear", &T::OrigYear, FrameUse::ReadOnly},
        {"TPE2", "Orchestra", &T::Orchestra},
        {"TPE3", "Conductor", &T::Conductor},
        {"TPE4", "Interpreted", &T::Interpreted},
        {"APIC", "Picture", nullptr, FrameUse::Picture},
        {"TDOR", "OrigYear", &T::OrigYear},
    };
    return table;
}

QStringList TID3v2::FieldNames() {
    QStringList names;
    for (const FieldFrame &row : FrameTable())
        if (row.Field && !names.contains(QLatin1String(row.Name)))
            names.append(QLatin1String(row.Name));
    return names;
}

QString TID3v2::FieldText(const QString &name) const {
    const FieldFrame *row = RowNamed(name);
    if (!row)
        return {};
    return row->Use == FrameUse::Track ? QString::number(Track) : this->*row->Field;
}

bool TID3v2::SetFieldText(const QString &name, const QString &value) {
    const FieldFrame *row = RowNamed(name);
    bool saved = false;
    for (const FieldFrame &other : FrameTable())
        saved = saved || (row && other.Field == row->Field && other.Use != FrameUse::ReadOnly);
    if (!saved)
        return false;
    this->*row->Field = TrimControl(value);
    if (row->Use == FrameUse::Track)
        SetTrack(TrackFromText(value));
    return true;
}

QString TID3v2::DecodeFrameText(const QByteArray &content) {
    if (content.isEmpty())
        return {};
    const auto encoding = static_cast<uint8_t>(content[0]);
    if (encoding > 3) // no encoding byte at all: some writers store bare text
        return TrimControl(tagtext::DecodeUtf8(content));
    // Version 2.4 frames may hold several values, each ended by a terminator. Nearly every
    // frame holds one, which is then the text itself, with no list to join.
    QString joined;
    qsizetype start = 1;
    while (start < content.size()) {
        qsizetype end = FindTerminator(content, start, encoding);
        if (end < 0)
            end = content.size();
        const QString value = TrimControl(DecodeText(Slice(content, start, end - start), encoding));
        if (joined.isEmpty()) {
            joined = value;
        } else if (!value.isEmpty()) {
            // Appended in place: a "/" + value of its own would be one more string per value.
            joined += u'/';
            joined += value;
        }
        start = end + TerminatorLength(encoding);
    }
    return joined;
}

int TID3v2::TrackFromText(const QString &text) {
    const QStringView trimmed = TrimControl(QStringView(text));
    const QStringView number = TrimControl(trimmed.left(trimmed.indexOf(u'/')));
    if (number.isEmpty())
        return 0;
    for (const QChar c : number)
        if (!c.isDigit() || c.unicode() > '9')
            return 0;
    bool ok = false;
    const int value = number.toInt(&ok);
    return ok ? value : 0;
}

QString TID3v2::GenreFromText(const QString &text) {
    QString rest = TrimControl(text);
    QString firstNumber, firstWord;
    // Version 2.3 references: "(13)", "(RX)" remix, "(CR)" cover, and "((" for a literal "(".
    while (rest.startsWith('(') && !rest.startsWith(QLatin1StringView("(("))) {
        const qsizetype close = rest.indexOf(')');
        if (close < 0)
            break;
        const QString reference = rest.mid(1, close - 1);
        bool isNumber = !reference.isEmpty();
        for (const QChar c : reference)
            isNumber = isNumber && c >= '0' && c <= '9';
        if (!isNumber && reference != "RX" && reference != "CR")
            break;
        if (isNumber && firstNumber.isEmpty())
            firstNumber = QString::number(reference.toInt());
        if (!isNumber && firstWord.isEmpty())
            firstWord = reference == "RX" ? "Remix" : "Cover";
        rest = rest.mid(close + 1);
    }
    if (rest.startsWith(QLatin1StringView("((")))
        rest.remove(0, 1);
    rest = TrimControl(rest);
    if (!rest.isEmpty())
        return rest;
    return !firstNumber.isEmpty() ? firstNumber : firstWord;
}

bool TID3v2::ReadFromFile(const QString &fileName) {
    ResetData();
    // One read of the file's first bytes holds the frames of most tags; frames past a large
    // picture come through small windows of their own.
    tagbytes::FileWindow file(fileName);
    if (!file.IsOpen())
        return false;
    const char *start = file.Peek(0, id3v2::kTagHeaderSize, tagbytes::FileWindow::kFirstLook);
    if (!start)
        return false;
    // Read before asking for the size, which closes a device and empties the window.
    const auto header = id3v2::ParseTagHeader(QByteArrayView(start, id3v2::kTagHeaderSize));
    FileSize = file.Size();
    if (!header)
        return true;
    Exists = true;
    Version = header->Version;
    Size = id3v2::TagSizeOf(*header, FileSize);
    if (Size == 0 || !id3v2::HasReadableFrames(*header))
        return true;

    static const std::vector<RowKeys> textRows = [] {
        std::vector<RowKeys> rows;
        for (const FieldFrame &row : FrameTable())
            if (row.Use != FrameUse::Picture)
                rows.emplace_back(row);
        return rows;
    }();
    auto wanted = [](const Frame &frame) {
        return std::any_of(textRows.begin(), textRows.end(), [&frame](const RowKeys &row) { return row.Match(frame); });
    };
    const id3v2::FileReader read = [&file](int64_t offset, int64_t count, QByteArray &out) {
        return file.Read(offset, count, out, tagbytes::FileWindow::kAfterSkip);
    };
    const std::vector<Frame> frames = id3v2::WalkFrames(read, *header, wanted, kMaxTextFrame);
    for (const FieldFrame &row : FrameTable()) {
        if (row.Use == FrameUse::Picture || !(this->*row.Field).isEmpty())
            continue;
        QString &field = this->*row.Field;
        if (row.Use == FrameUse::Described || row.Use == FrameUse::Link) {
            const bool hasLanguage = row.Use == FrameUse::Described;
            field = DescribedTextOf(frames, *header, SelectDescribed(frames, *header, row.Id).Chosen,
                                    hasLanguage);
            continue;
        }
        const QString text = RowText(frames, *header, row);
        field = row.ReadAs ? row.ReadAs(text) : text;
        if (row.Use == FrameUse::Track)
            Track = TrackFromText(field);
    }
    if (Encoder.startsWith(QLatin1StringView("iTunes")))
        Software = "iTunes";
    return true;
}

bool TID3v2::SaveToFile(const QString &fileName) {
    // One open and one read for the tag and the audio after it of most files.
    tagbytes::FileWindow in(fileName);
    const char *start = in.IsOpen() ? in.Peek(0, id3v2::kTagHeaderSize) : nullptr;
    if (!start)
        return false;
    // Read before asking for the size, which closes a device and empties the window.
    const auto header = id3v2::ParseTagHeader(QByteArrayView(start, id3v2::kTagHeaderSize));
    const int64_t fileSize = in.Size();

    // The old tag: where the audio starts, and the frames to carry over.
    int64_t audioStart = 0;
    TagHeader old;
    // Every frame is carried over, so the whole tag is read at once: a read and a seek per
    // frame header and per frame would cost far more. The frames' payloads point into it.
    QByteArray tag;
    std::vector<Frame> oldFrames;
    if (header) {
        audioStart = id3v2::TagSizeOf(*header, fileSize);
        if (audioStart > 0) {
            old = *header;
            // A tag that does not read whole is not saved over, for its frames would be lost.
            if (!in.Read(0, audioStart, tag))
                return false;
            const id3v2::FileReader read = [&tag](int64_t offset, int64_t count, QByteArray &out) {
                if (offset < 0 || count < 0 || offset + count > tag.size())
                    return false;
                out = QByteArray::fromRawData(tag.constData() + offset, qsizetype(count));
                return true;
            };
            oldFrames = id3v2::WalkFrames(
                read, old, [](const Frame &) { return true; }, std::numeric_limits<int64_t>::max());
        }
    }

    // The new tag's header first, its size filled in once the frames are there.
    QByteArray body(id3v2::kTagHeaderSize, '\0');
    body.reserve(id3v2::kTagHeaderSize + tag.size() + Picture.size() + 1024);
    bool fits = true;
    auto addHeader = [&](QByteArrayView id, uint16_t flags, qsizetype payloadSize) {
        if (payloadSize > kMaxSyncSafe || id.size() != 4) {
            fits = false;
            return false;
        }
        char head[10];
        std::memcpy(head, id.data(), 4);
        const uint32_t size = uint32_t(payloadSize);
        head[4] = char(size >> 21 & 0x7F);
        head[5] = char(size >> 14 & 0x7F);
        head[6] = char(size >> 7 & 0x7F);
        head[7] = char(size & 0x7F);
        head[8] = char(flags >> 8);
        head[9] = char(flags);
        body.append(head, sizeof head);
        return true;
    };
    auto addFrame = [&](QByteArrayView id, uint16_t flags, const QByteArray &payload) {
        if (addHeader(id, flags, payload.size()))
            body.append(payload);
    };
    auto addText = [&](const char *id, const QByteArray &bytes) {
        if (!bytes.isEmpty() && addHeader(id, 0, bytes.size() + 1))
            body.append('\x03').append(bytes);
    };
    auto utf8 = [](const QString &text) { return text.toUtf8(); };
    // A field that still reads as the old frame gives it keeps that frame's bytes: written
    // again as UTF-8 it could read differently (a byte-order mark at its start, a zero byte
    // in a text of unknown encoding), and a save changes only what it was asked to change.
    // The field's frames are read in table order while they give an empty text, as the
    // reader does.
    auto addField = [&](const FieldFrame &row) {
        const QString &value = this->*row.Field;
        for (const FieldFrame &source : FrameTable()) {
            if (source.Field != row.Field)
                continue;
            const auto content = RowContent(oldFrames, old, source);
            const QString text = content ? DecodeFrameText(*content) : QString();
            if (text.isEmpty())
                continue;
            if (!value.isEmpty() && (row.ReadAs ? row.ReadAs(text) : text) == value)
                return addFrame(row.Id, 0, *content);
            break;
        }
        addText(row.Id, utf8(value));
    };

    // The track text as it was ("5/12") survives while the number stays the same; while it
    // is the old frame's text, that frame's bytes are kept, as for the other fields: a text
    // of unknown encoding written again as UTF-8 could read as several values.
    QString trackText;
    std::optional<QByteArray> keptTrack;
    // Comments, lyrics and links that read as before keep all their old frames as they
    // stand, so the same frame is chosen again: the one read may be a described frame with
    // an empty text, and dropping it would let another frame's text take its place.
    struct DescribedEdit {
        QByteArray Id;
        Selection Frames;
        bool Kept = false;
        const QString *Value = nullptr;
    };
    std::vector<DescribedEdit> described;
    for (const FieldFrame &row : FrameTable()) {
        if (row.Use == FrameUse::Track) {
            // A track that is no number ("A1") is kept while nobody set the track: the
            // setter empties the text of a track set to none.
            const QString oldText = RowText(oldFrames, old, row);
            trackText = TrackFromText(TrackText) == Track              ? TrimControl(TrackText)
                        : Track > 0 && TrackFromText(oldText) == Track ? oldText
                        : Track > 0                                     ? QString::number(Track)
                                                                        : QString();
            if (!trackText.isEmpty() && trackText == oldText)
                keptTrack = RowContent(oldFrames, old, row);
        }
        if (row.Use == FrameUse::Described || row.Use == FrameUse::Link) {
            DescribedEdit edit{row.Id, SelectDescribed(oldFrames, old, row.Id), false, &(this->*row.Field)};
            edit.Kept = *edit.Value ==
                        DescribedTextOf(oldFrames, old, edit.Frames.Chosen, row.Use == FrameUse::Described);
            described.push_back(edit);
        }
    }
    auto describedEdit = [&](const QByteArray &id) -> const DescribedEdit & {
        return *std::find_if(described.begin(), described.end(),
                             [&](const DescribedEdit &e) { return e.Id == id; });
    };

    // A picture change takes out only the pictures it stands for, as in FLAC: a new picture
    // those of its type, a cleared one those of the type the picture tab shows (the tag's
    // first picture). The back cover the user never saw stays.
    std::optional<PictureKey> changedPicture;
    if (PictureEdit == PictureChange::Replace)
        changedPicture = PictureKeyOf(QByteArray(1, '\x03') + Picture);
    for (int i = 0; i < int(oldFrames.size()) && PictureEdit == PictureChange::Remove && !changedPicture; ++i)
        changedPicture = OldPictureKey(oldFrames[i], old);
    auto pictureReplaced = [&](int index) {
        const std::optional<PictureKey> key = changedPicture ? OldPictureKey(oldFrames[index], old) : std::nullopt;
        return key && key->Type == changedPicture->Type;
    };
    // No two pictures may share a description: the new one's is made its own when a picture
    // that stays carries it.
    QByteArray newPicture = Picture;
    if (PictureEdit == PictureChange::Replace && changedPicture) {
        QStringList kept;
        for (int i = 0; i < int(oldFrames.size()); ++i)
            if (const auto key = OldPictureKey(oldFrames[i], old); key && key->Type != changedPicture->Type)
                kept << key->Description;
        QString description = changedPicture->Description;
        for (int n = 2; kept.contains(description); ++n)
            description = changedPicture->Description + QString(" (%1)").arg(n);
        const qsizetype start = Picture.indexOf('\0') + 2; // after the MIME type and the picture type
        const qsizetype end = Picture.indexOf('\0', start);
        if (description != changedPicture->Description && start >= 2 && end >= start)
            newPicture = Picture.left(start) + description.toUtf8() + Picture.mid(end);
    }

    for (const FieldFrame &row : FrameTable()) {
        switch (row.Use) {
        case FrameUse::Text:
        case FrameUse::KeptWhileEmpty:
            addField(row);
            break;
        case FrameUse::ReadOnly:
            break;
        case FrameUse::Track:
            if (keptTrack)
                addFrame(row.Id, 0, *keptTrack);
            else
                addText(row.Id, utf8(trackText));
            break;
        case FrameUse::Described:
            if (!(this->*row.Field).isEmpty() && !describedEdit(row.Id).Kept)
                addText(row.Id, "eng" + QByteArray(1, '\0') + utf8(this->*row.Field));
            break;
        case FrameUse::Link: // the replaced link's description stays with it
            if (!(this->*row.Field).isEmpty() && !describedEdit(row.Id).Kept)
                addText(row.Id,
                        utf8(LinkDescription(oldFrames, old, row.Id)) + '\0' + UrlBytes(this->*row.Field));
            break;
        case FrameUse::Picture:
            if (PictureEdit == PictureChange::Replace)
                addText(row.Id, newPicture);
            break;
        }
    }

    // Whether an old frame gives way to what the fields wrote.
    auto replaced = [&](int index, const QByteArray &id) {
        for (const FieldFrame &row : FrameTable()) {
            if (id != row.Id)
                continue;
            switch (row.Use) {
            case FrameUse::Text:
            case FrameUse::ReadOnly:
            case FrameUse::Track:
                return true;
            case FrameUse::KeptWhileEmpty:
                return !(this->*row.Field).isEmpty();
            case FrameUse::Described:
            case FrameUse::Link: {
                const DescribedEdit &edit = describedEdit(row.Id);
                return !edit.Kept && edit.Frames.Replaces(*edit.Value, index);
            }
            case FrameUse::Picture:
                return pictureReplaced(index);
            }
        }
        return false;
    };

    // Everything else of the old tag goes through unchanged, converted only where 2.4 needs it.
    for (int i = 0; i < int(oldFrames.size()); ++i) {
        const Frame &frame = oldFrames[i];
        const QByteArray id = frame.Dropped ? QByteArray() : frame.SavedId;
        if (id.isEmpty() || replaced(i, id))
            continue;
        if (old.Version == 4) {
            if (!frame.Loaded)
                continue;
            // Compressed or encrypted bodies go through as they are; only the unsynchronisation,
            // which the new tag does not use, is undone.
            const bool unsynchronised =
                (frame.Flags & id3v2::kV24Unsynchronised) || (old.Flags & id3v2::kTagUnsynchronised);
            addFrame(id, frame.Flags & ~id3v2::kV24Unsynchronised,
                     unsynchronised ? id3v2::UndoUnsynchronisation(frame.Payload) : frame.Payload);
            continue;
        }
        auto content = id3v2::FrameContent(frame, old); // compressed and encrypted 2.3 frames are dropped
        if (content && frame.Id == "PIC")
            content = PictureFromPic(*content);
        if (content)
            addFrame(id, 0, *content);
    }
    const qsizetype bodySize = body.size() - id3v2::kTagHeaderSize;
    if (!fits || bodySize > kMaxSyncSafe)
        return false;
    const QByteArray size = tagbytes::IntToSyncSafe(uint32_t(bodySize));
    body.replace(0, id3v2::kTagHeaderSize, QByteArray("ID3\x04\x00\x00", 6) + size);
    return tagbytes::ReplaceFileSafely(fileName, [&](QIODevice &out) {
        return out.write(body) == body.size() && in.CopyTo(audioStart, fileSize - audioStart, out);
    });
}

int TID3v2::LoadCoverFromFile(const QString &imageFileName) {
    Picture.clear();
    PictureMimeType.clear();
    PictureEdit = PictureChange::Keep;
    QFile file(imageFileName);
    if (!QFileInfo(imageFileName).isFile() || !file.open(QIODevice::ReadOnly))
        return 2;
    if (file.size() > kMaxCoverBytes)
        return 1;
    const QByteArray image = file.readAll();
    if (image.size() != file.size())
        return 2;
    // The content decides, not the file name: names lie and differ in case.
    QString mime;
    if (image.startsWith("\xFF\xD8\xFF"))
        mime = "image/jpeg";
    else if (image.startsWith("\x89PNG"))
        mime = "image/png";
    else if (image.startsWith("GIF8"))
        mime = "image/gif";
    else if (image.startsWith("BM"))
        mime = "image/bmp";
    else
        mime = "application/octet-stream";
    PictureMimeType = mime;
    Picture = mime.toLatin1() + '\0' + '\x03' + "CD Cover" + '\0' + image;
    PictureEdit = PictureChange::Replace;
    return 0;
}

void TID3v2::ClearPicture() {
    Picture.clear();
    PictureMimeType.clear();
    PictureEdit = PictureChange::Remove;
}

void TID3v2::SetGroupTitle(const QString &value) {
    GroupTitle = TrimControl(value);
}
void TID3v2::SetTitle(const QString &value) {
    Title = TrimControl(value);
}
void TID3v2::SetSubTitle(const QString &value) {
    SubTitle = TrimControl(value);
}
void TID3v2::SetArtist(const QString &value) {
    Artist = TrimControl(value);
}
void TID3v2::SetAlbum(const QString &value) {
    Album = TrimControl(value);
}
void TID3v2::SetOrigTitle(const QString &value) {
    OrigTitle = TrimControl(value);
}
void TID3v2::SetTrack(int value) {
    Track = std::max(0, value);
    // No track clears the text, which a save would otherwise keep for a track that is no
    // number ("A1").
    if (Track == 0)
        TrackText.clear();
}
void TID3v2::SetYear(const QString &value) {
    Year = TrimControl(value);
}
void TID3v2::SetOrigYear(const QString &value) {
    OrigYear = TrimControl(value);
}
void TID3v2::SetGenre(const QString &value) {
    Genre = TrimControl(value);
}
void TID3v2::SetComment(const QString &value) {
    Comment = TrimControl(value);
}
void TID3v2::SetComposer(const QString &value) {
    Composer = TrimControl(value);
}
void TID3v2::SetEncoder(const QString &value) {
    Encoder = TrimControl(value);
}
void TID3v2::SetCopyright(const QString &value) {
    Copyright = TrimControl(value);
}
void TID3v2::SetLink(const QString &value) {
    Link = TrimControl(value);
}
void TID3v2::SetOrigArtist(const QString &value) {
    OrigArtist = TrimControl(value);
}
void TID3v2::SetSoftware(const QString &value) {
    Software = TrimControl(value);
}
void TID3v2::SetLyrics(const QString &value) {
    Lyrics = TrimControl(value);
}
void TID3v2::SetOrchestra(const QString &value) {
    Orchestra = TrimControl(value);
}
void TID3v2::SetConductor(const QString &value) {
    Conductor = TrimControl(value);
}
void TID3v2::SetInterpreted(const QString &value) {
    Interpreted = TrimControl(value);
}
