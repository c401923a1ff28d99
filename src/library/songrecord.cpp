/*
 * Converts songs to and from the fixed-size database record and checks what was read. Encoding and
 * decoding both go by the SongOffset table through the small Put and Get helpers, so the two field
 * lists must stay in step. Decoding clamps what would not fit a field or its range, but leaves
 * play count, trim positions and fade as stored; RepairSongRecord corrects those afterwards and
 * reports them as a mask that SongRepairNames turns into words. HasValidLocation is a separate
 * test of the folder and file name.
 */
#include "library/songrecord.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace {

// Takes up to N + 1 bytes at the offset, with no terminator. An artist of 118 bytes fills 512 to
// 630, and the next field starts at 631, so changing a capacity means moving the offsets after it.
template <std::size_t N> void PutText(char *out, std::size_t offset, const ShortText<N> &text) {
    out[offset] = static_cast<char>(text.Size());
    std::memcpy(out + offset + 1, text.Data(), text.Size());
}

template <std::size_t N> void GetText(const char *in, std::size_t offset, ShortText<N> &text) {
    // The length goes through unsigned char because a plain char may be signed: a length of 200
    // would turn negative and then into a huge size. SetRaw cuts it to the field's capacity.
    text.SetRaw(in + offset + 1, static_cast<unsigned char>(in[offset]));
}

// Shifting makes the byte order the same on every machine: 1000 is stored as E8 03 00 00.
void PutInt32(char *out, std::size_t offset, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

int32_t GetInt32(const char *in, std::size_t offset) {
    uint32_t bits = 0;
    // Without the unsigned char step, a byte such as E8 could be sign-extended and set all the
    // higher bits.
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(static_cast<unsigned char>(in[offset + i])) << (8 * i);
    return static_cast<int32_t>(bits);
}

uint8_t GetByte(const char *in, std::size_t offset) {
    return static_cast<unsigned char>(in[offset]);
}
bool GetBool(const char *in, std::size_t offset) {
    return in[offset] != 0;
}

} // namespace

// Joins the stored bytes without going through QString, so bytes that are not valid UTF-8 stay
// distinct in the key instead of becoming replacement characters.
QByteArray TSong::PathKey() const {
    QByteArray key;
    key.reserve(static_cast<qsizetype>(Path.Size() + FileName.Size()));
    key.append(Path.Data(), static_cast<qsizetype>(Path.Size()));
    key.append(FileName.Data(), static_cast<qsizetype>(FileName.Size()));
    return key;
}

// "/m/a.mp3" becomes "/m/" and "a.mp3". Without a slash lastIndexOf gives -1, so the folder is
// empty and the whole text is the file name. Each part is cut separately at 255 bytes.
void TSong::SetFullPath(const QString &fullPath) {
    const qsizetype slash = fullPath.lastIndexOf('/');
    Path = fullPath.left(slash + 1);
    FileName = fullPath.mid(slash + 1);
}

void EncodeSongRecord(const TSong &s, char *out) {
    namespace O = SongOffset;
    // Clearing first zeroes the unused tail of each text and the gaps at 2771 and 2783, so equal
    // stored fields give equal bytes. The buffer must hold kSongRecordSize bytes.
    std::memset(out, 0, kSongRecordSize);
    PutText(out, O::FileName, s.FileName);
    PutText(out, O::Path, s.Path);
    PutText(out, O::Artist, s.Artist);
    PutText(out, O::Orchestra, s.Orchestra);
    PutText(out, O::Conductor, s.Conductor);
    PutText(out, O::Interpreted, s.Interpreted);
    PutText(out, O::GroupTitle, s.GroupTitle);
    PutText(out, O::Title, s.Title);
    PutText(out, O::SubTitle, s.SubTitle);
    out[O::Track] = static_cast<char>(s.Track);
    PutText(out, O::Album, s.Album);
    PutText(out, O::Year, s.Year);
    PutText(out, O::Genre, s.Genre);
    PutText(out, O::Encoder, s.Encoder);
    PutText(out, O::TotalTracks, s.TotalTracks);
    PutText(out, O::Comment, s.Comment);
    PutText(out, O::Composer, s.Composer);
    PutText(out, O::OrigArtist, s.OrigArtist);
    PutText(out, O::OrigTitle, s.OrigTitle);
    PutText(out, O::OrigYear, s.OrigYear);
    PutText(out, O::Copyright, s.Copyright);
    PutText(out, O::Software, s.Software);
    out[O::CustomEQ] = s.CustomEQ ? 1 : 0;
    out[O::EQPreset] = static_cast<char>(s.EQPreset);
    for (std::size_t i = 0; i < s.EQBands.size(); ++i)
        out[O::EQBands + i] = static_cast<char>(s.EQBands[i]);
    out[O::PreVolume] = static_cast<char>(s.PreVolume);
    out[O::Fade] = static_cast<char>(s.Fade);
    out[O::Rating] = static_cast<char>(s.Rating);
    PutInt32(out, O::PlayCount, s.PlayCount);
    out[O::Deleted] = s.Deleted ? 1 : 0;
    out[O::TrimStart] = s.TrimStart ? 1 : 0;
    out[O::TrimEnd] = s.TrimEnd ? 1 : 0;
    PutInt32(out, O::StartAt, s.StartAt);
    PutInt32(out, O::EndAt, s.EndAt);
    out[O::Mono] = s.Mono ? 1 : 0;
    out[O::TagsChanged] = s.TagsChanged ? 1 : 0;
    out[O::FileChanged] = s.FileChanged ? 1 : 0;
}

SongRecordBytes EncodeSongRecord(const TSong &song) {
    SongRecordBytes bytes;
    EncodeSongRecord(song, bytes.data());
    return bytes;
}

// Sets every member of the song, the two unstored flags at the end included, so an object can be
// reused for record after record without keeping anything from the last one. The input must hold a
// full record.
void DecodeSongRecord(const char *in, TSong &s) {
    namespace O = SongOffset;
    GetText(in, O::FileName, s.FileName);
    GetText(in, O::Path, s.Path);
    GetText(in, O::Artist, s.Artist);
    GetText(in, O::Orchestra, s.Orchestra);
    GetText(in, O::Conductor, s.Conductor);
    GetText(in, O::Interpreted, s.Interpreted);
    GetText(in, O::GroupTitle, s.GroupTitle);
    GetText(in, O::Title, s.Title);
    GetText(in, O::SubTitle, s.SubTitle);
    s.Track = GetByte(in, O::Track);
    GetText(in, O::Album, s.Album);
    GetText(in, O::Year, s.Year);
    GetText(in, O::Genre, s.Genre);
    GetText(in, O::Encoder, s.Encoder);
    GetText(in, O::TotalTracks, s.TotalTracks);
    GetText(in, O::Comment, s.Comment);
    GetText(in, O::Composer, s.Composer);
    GetText(in, O::OrigArtist, s.OrigArtist);
    GetText(in, O::OrigTitle, s.OrigTitle);
    GetText(in, O::OrigYear, s.OrigYear);
    GetText(in, O::Copyright, s.Copyright);
    GetText(in, O::Software, s.Software);
    s.CustomEQ = GetBool(in, O::CustomEQ);
    s.EQPreset = static_cast<int8_t>(in[O::EQPreset]);
    // The byte is made signed before clamping: F0 is -16 and becomes -15, whereas read as 240 it
    // would become 15.
    for (std::size_t i = 0; i < s.EQBands.size(); ++i)
        s.EQBands[i] = static_cast<int8_t>(std::clamp<int>(static_cast<int8_t>(in[O::EQBands + i]), -15, 15));
    s.PreVolume = std::min<uint8_t>(GetByte(in, O::PreVolume), 200);
    s.Fade = GetByte(in, O::Fade);
    s.Rating = std::min<uint8_t>(GetByte(in, O::Rating), 5);
    s.PlayCount = GetInt32(in, O::PlayCount);
    s.Deleted = GetBool(in, O::Deleted);
    s.TrimStart = GetBool(in, O::TrimStart);
    s.TrimEnd = GetBool(in, O::TrimEnd);
    s.StartAt = GetInt32(in, O::StartAt);
    s.EndAt = GetInt32(in, O::EndAt);
    s.Mono = GetBool(in, O::Mono);
    s.TagsChanged = GetBool(in, O::TagsChanged);
    s.FileChanged = GetBool(in, O::FileChanged);
    s.External = false;
    s.ReadAgain = false;
}

TSong DecodeSongRecord(const char *bytes) {
    TSong song;
    DecodeSongRecord(bytes, song);
    return song;
}

// Works on the song in place, each check on its own, so several bits can be set: a start of -5
// with a fade of 7 returns 2 + 8 = 10. Both limits are themselves allowed values.
unsigned RepairSongRecord(TSong &s) {
    unsigned repairs = RepairedNothing;
    if (s.PlayCount < 0 || s.PlayCount > kMaxPlayCount) {
        s.PlayCount = 0;
        repairs |= RepairedPlayCount;
    }
    if (s.StartAt < 0 || s.StartAt > kMaxTrimSeconds) {
        s.StartAt = 0;
        // The switch goes off with the position, so trimming does not stay on with a value that
        // was thrown away.
        s.TrimStart = false;
        repairs |= RepairedStartTrim;
    }
    if (s.EndAt < 0 || s.EndAt > kMaxTrimSeconds) {
        s.EndAt = 0;
        s.TrimEnd = false;
        repairs |= RepairedEndTrim;
    }
    if (s.Fade != 0 && s.Fade != 255) {
        s.Fade = 255;
        repairs |= RepairedFade;
    }
    return repairs;
}

// Names follow the order of the checks here: mask 10 gives "start trim, fade", and 0 gives an
// empty text.
QString SongRepairNames(unsigned repairs) {
    QStringList names;
    if (repairs & RepairedPlayCount)
        names << "play count";
    if (repairs & RepairedStartTrim)
        names << "start trim";
    if (repairs & RepairedEndTrim)
        names << "end trim";
    if (repairs & RepairedFade)
        names << "fade";
    return names.join(", ");
}

// The size test must come before front() and back(), which are undefined on an empty view. The
// root folder "/" passes, its one character being both first and last.
bool HasValidLocation(const TSong &song) {
    const std::string_view name = song.FileName.View(), path = song.Path.View();
    return !name.empty() && name.find('/') == std::string_view::npos && path.size() >= 1 &&
           path.front() == '/' && path.back() == '/';
}
