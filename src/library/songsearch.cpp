/*
 * Joins the ticked fields of a song into one text and looks for the needle in it as plain bytes.
 * Without case sensitivity both sides go through the same folding, so they stay comparable.
 * SearchSongs folds the needle once for the whole run, SongMatches at each call.
 */
#include "library/songsearch.h"

#include <algorithm>

namespace {
// The text with its case folded as the artist and album lists fold names, in place. Text of
// plain ASCII, nearly every song's, needs no round trip through characters.
void FoldCase(QByteArray &text) {
    // A byte with its top bit set belongs to a multi-byte UTF-8 character, which needs Unicode
    // folding. ASCII letters come out the same either way, so an ASCII needle still meets a
    // haystack folded here.
    if (std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) {
        text = QString::fromUtf8(text).toCaseFolded().toUtf8();
        return;
    }
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
}

template <std::size_t N> void Append(QByteArray &haystack, const ShortText<N> &field) {
    haystack.append(field.Data(), static_cast<qsizetype>(field.Size()));
}
} // namespace

SearchFieldTicks DefaultSearchFields() {
    SearchFieldTicks ticks;
    ticks.fill(true);
    ticks[kSearchComment] = false;
    return ticks;
}

QByteArray SearchHaystack(const TSong &song, const SearchFieldTicks &fields) {
    QByteArray haystack(" ");
    const auto add = [&](SearchField field, const auto &text) {
        if (!fields[field])
            return;
        Append(haystack, text);
        // The space keeps neighbouring fields apart: artist "Ann" and title "Sun" give " Ann Sun
        // ", which "ann sun" matches. An empty ticked field still adds its space, so the gap there
        // is two wide.
        if (field != kSearchOrigYear)
            haystack.append(' ');
    };
    add(kSearchArtist, song.Artist);
    add(kSearchTitle, song.Title);
    add(kSearchAlbum, song.Album);
    add(kSearchGenre, song.Genre);
    add(kSearchYear, song.Year);
    add(kSearchFileName, song.FileName);
    add(kSearchComment, song.Comment);
    add(kSearchComposer, song.Composer);
    add(kSearchOrchestra, song.Orchestra);
    add(kSearchConductor, song.Conductor);
    add(kSearchInterpreted, song.Interpreted);
    add(kSearchGroupTitle, song.GroupTitle);
    add(kSearchSubTitle, song.SubTitle);
    add(kSearchOrigArtist, song.OrigArtist);
    add(kSearchOrigTitle, song.OrigTitle);
    add(kSearchOrigYear, song.OrigYear);
    return haystack;
}

namespace {
bool Matches(const TSong &song, const SongQuery &query, const QByteArray &needle) {
    QByteArray haystack = SearchHaystack(song, query.Fields);
    if (!query.CaseSensitive)
        FoldCase(haystack);
    return haystack.contains(needle);
}
QByteArray NeedleOf(const SongQuery &query) {
    QByteArray needle = query.Needle;
    if (!query.CaseSensitive)
        FoldCase(needle);
    return needle;
}
} // namespace

bool SongMatches(const TSong &song, const SongQuery &query) {
    return !query.Needle.isEmpty() && Matches(song, query, NeedleOf(query));
}

std::vector<int> SearchSongs(const std::vector<TSong> &songs, int songCount, const SongQuery &query) {
    std::vector<int> found;
    // contains() finds an empty needle in any text, so without this return every song not deleted
    // would be listed.
    if (query.Needle.isEmpty())
        return found;
    const QByteArray needle = NeedleOf(query);
    const int count = std::clamp(songCount, 0, static_cast<int>(songs.size()));
    for (int i = 0; i < count; ++i) {
        const TSong &song = songs[static_cast<std::size_t>(i)];
        if (!song.Deleted && Matches(song, query, needle))
            found.push_back(i);
    }
    return found;
}
