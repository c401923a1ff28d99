/*
 * Carries the edits of the details window into a song record and, when tags are to be written,
 * into the song's file. SaveSongDetails sets the order: sound settings first, then the comparison,
 * the question, the playback values, and the tag texts last. Those texts are built on a copy that
 * replaces the record only when no file write is needed or the write went through. Comparison and
 * store share one field table and the same fade and time conversions, so a field added to the
 * table takes part in both.
 */
#include "tageditor/detailssave.h"

#include "library/songdetails.h"
#include "playback/timetext.h"

#include <algorithm>
#include <utility>

namespace {

// The edited texts beside the fields they are stored in, in the window's order.
// `Song` is TSong or const TSong: the same table serves the comparison and the store.
template <typename Song, typename Visit> void ForEachTagText(Song &song, const TDetailsEdits &e, Visit visit) {
    visit(song.Artist, e.Artist);
    visit(song.Title, e.Title);
    visit(song.SubTitle, e.SubTitle);
    visit(song.GroupTitle, e.GroupTitle);
    visit(song.OrigTitle, e.OrigTitle);
    visit(song.Album, e.Album);
    visit(song.Year, e.Year);
    visit(song.OrigYear, e.OrigYear);
    visit(song.Comment, e.Comment);
    visit(song.Genre, e.Genre);
    visit(song.TotalTracks, e.TotalTracks);
    visit(song.Composer, e.Composer);
    visit(song.OrigArtist, e.OrigArtist);
    visit(song.Copyright, e.Copyright);
    visit(song.Orchestra, e.Orchestra);
    visit(song.Conductor, e.Conductor);
    visit(song.Interpreted, e.Remixer);
}

uint8_t FadeByte(bool noFade) { return noFade ? 0 : 255; }

// The clamp runs on 64 bits before the narrowing, so a negative time becomes 0 and a huge one
// kMaxTrimSeconds instead of wrapping.
int32_t TrimSeconds(const QString &text) {
    return int32_t(std::clamp<int64_t>(TimeToSec(text), 0, kMaxTrimSeconds));
}

} // namespace

void StoreSoundSettings(TSong &song, const TDetailsEdits &edits) {
    song.CustomEQ = edits.CustomEQ;
    // Clamped as int before the cast: 300 is stored as 9, where a bare cast to int8_t would give
    // 44.
    song.EQPreset = int8_t(std::clamp(edits.EQPreset, 0, 9));
    for (std::size_t b = 0; b < song.EQBands.size(); ++b)
        song.EQBands[b] = int8_t(std::clamp(edits.EQBands[b], -15, 15));
    song.PreVolume = uint8_t(std::clamp(edits.PreVolume, 0, 200));
}

// Times are compared as seconds after TrimSeconds, so two spellings of the same second are no
// change.
bool DetailsDiffer(const TSong &song, const TDetailsEdits &edits) {
    bool differs = song.Fade != FadeByte(edits.NoFade);
    // The running `differs ||` keeps a difference once found; a later equal field cannot reset it.
    ForEachTagText(song, edits, [&differs](const auto &field, const QString &text) {
        differs = differs || field.Text() != text;
    });
    return differs || NumberOf(edits.Track) != song.Track || edits.Mono != song.Mono ||
           edits.TrimStart != song.TrimStart || edits.TrimEnd != song.TrimEnd ||
           TrimSeconds(edits.StartAt) != song.StartAt || TrimSeconds(edits.EndAt) != song.EndAt;
}

void ApplyTagEdits(TSong &song, const TDetailsEdits &edits) {
    ForEachTagText(song, edits, [](auto &field, const QString &text) { field = text; });
    song.Track = TrackByte(NumberOf(edits.Track));
}

void ApplyPlaybackEdits(TSong &song, const TDetailsEdits &edits) {
    song.Fade = FadeByte(edits.NoFade);
    song.Mono = edits.Mono;
    song.TrimStart = edits.TrimStart;
    song.TrimEnd = edits.TrimEnd;
    song.StartAt = TrimSeconds(edits.StartAt);
    song.EndAt = TrimSeconds(edits.EndAt);
}

DetailsSaveResult SaveSongDetails(TSong &record, const TDetailsEdits &edits, bool writeTags, bool &songsChanged,
                                  const DetailsSavePorts &ports) {
    // The sound settings count for the database like any edit, but ask nothing.
    const TSong before = record;
    // Stored before any question, so these settings stay even when the user declines. The flag is
    // only ever raised here, which keeps a true the caller passed in.
    StoreSoundSettings(record, edits);
    if (!(record == before))
        songsChanged = true;
    if (!DetailsDiffer(record, edits))
        return DetailsSaveResult::Unchanged;
    // Without an AskSave port the answer counts as no.
    if (!ports.AskSave || !ports.AskSave())
        return DetailsSaveResult::Declined;
    auto tr = [&ports](const QString &text) { return ports.Tr ? ports.Tr(text) : text; };
    auto tell = [&ports](const QString &text) {
        if (ports.Tell)
            ports.Tell(text);
    };
    songsChanged = true;
    // This goes into the record itself before the copy is taken, so mono, fade and trims survive a
    // failed tag write, and record and copy then differ only by what ApplyTagEdits changes.
    ApplyPlaybackEdits(record, edits);
    TSong edited = record;
    ApplyTagEdits(edited, edits);
    if (!writeTags) {
        record = std::move(edited);
        return DetailsSaveResult::Saved;
    }
    const QString path = record.FullPath();
    if (TagWriterFor(path) == TagWriter::None) {
        record = std::move(edited);
        tell(tr("Changing ID3 tags only for MP3, FLAC, APE, OGG and OPUS files"));
        return DetailsSaveResult::Unsupported;
    }
    // Only the fields the user changed reach the file: the record holds cut texts, and the
    // file's own values of every other field stay as they are.
    TagSaveRequest request;
    // The record must still hold the old texts here; moving the copy in earlier would leave no
    // change to find.
    request.Edited = ChangedTags(record, edited);
    // A WriteTags port gets the path and the edited song but not the list of changed fields.
    const TagSaveOutcome outcome =
        ports.WriteTags ? ports.WriteTags(path, edited) : SaveSongTags(path, edited, request);
    // The edited copy is dropped, so the record keeps its old texts and track number; songsChanged
    // stays true because the playback values are already in.
    if (outcome.Result != TagSaveResult::Written) {
        tell(tr("The tags could not be written into the file, the song keeps its old tag information:") + "\n" +
             path + (outcome.Error.isEmpty() ? QString() : ": " + outcome.Error));
        return DetailsSaveResult::WriteFailed;
    }
    record = std::move(edited);
    return DetailsSaveResult::TagsWritten;
}
