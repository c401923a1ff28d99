// songsearch.h — the search dialog's search: a piece of text looked for in the chosen tag
// fields of every song, the fields joined into one text so a match may cross from one into
// the next.
#pragma once
#include "library/songrecord.h"

#include <QByteArray>
#include <array>
#include <vector>

// The fields the dialog offers, in the order they are joined.
enum SearchField {
    kSearchArtist, kSearchTitle, kSearchAlbum, kSearchGenre, kSearchYear, kSearchFileName, kSearchComment,
    kSearchComposer, kSearchOrchestra, kSearchConductor, kSearchInterpreted, kSearchGroupTitle,
    kSearchSubTitle, kSearchOrigArtist, kSearchOrigTitle, kSearchOrigYear, kSearchFieldCount
};
using SearchFieldTicks = std::array<bool, kSearchFieldCount>;
// Every field but the comments, as the dialog starts.
SearchFieldTicks DefaultSearchFields();

struct SongQuery {
    QByteArray Needle; // UTF-8
    SearchFieldTicks Fields = DefaultSearchFields();
    bool CaseSensitive = false;
};

// " " followed by each ticked field and a space, except after the original year (the last).
QByteArray SearchHaystack(const TSong &song, const SearchFieldTicks &fields);
// Without case sensitivity the needle and the fields compare with their case folded, in
// every alphabet, as the artist and album lists merge names. An empty needle matches nothing.
bool SongMatches(const TSong &song, const SongQuery &query);
// The matching songs of 0..songCount-1 that are not deleted, in order.
std::vector<int> SearchSongs(const std::vector<TSong> &songs, int songCount, const SongQuery &query);
