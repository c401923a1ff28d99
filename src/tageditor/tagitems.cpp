/*
 * Translates a TTagItem into its names and into the matching member of a TSong, so that callers
 * can read, write, clear or copy a field without naming it. The names come from a table indexed by
 * the item's value; the text fields are reached through one switch, which the get, set, clear and
 * copy functions share. The track number is an integer outside that switch, so those functions
 * handle it separately, except the setter, which refuses it.
 */
#include "tageditor/tagitems.h"

namespace {
struct ItemNames {
    const char *Display, *Field;
};
// Rows are looked up by enum value, so their order must follow TTagItem: row 7 is the track
// because taTrack is 7.
constexpr std::array<ItemNames, kBoundTagItems> kNames = {{
    {"ARTIST", "Artist"},
    {"ORCHESTRA", "Orchestra"},
    {"CONDUCTOR", "Conductor"},
    {"INTERPRETED", "Interpreter / Remixer"},
    {"GROUP TITLE", "Group Title"},
    {"TITLE", "Title"},
    {"SUB TITLE", "Sub Title"},
    {"TRACK", "Track"},
    {"ALBUM", "Album"},
    {"YEAR", "Year"},
    {"GENRE", "Genre"},
    {"ENCODER", "Encoded by"},
    {"COMMENT", "Comment"},
    {"COMPOSER", "Composer"},
    {"ORIGINAL ARTIST", "Orig. Artist"},
    {"ORIGINAL TITLE", "Orig. Title"},
    {"ORIGINAL YEAR", "Year"},
    {"COPYRIGHT", "Copyright"},
}};

// Calls f with the text field of an item; the fields differ in their capacity, so each
// has its own type.
template <typename Song, typename F> bool WithTextField(Song &song, TTagItem item, F &&f) {
    switch (item) {
    case taArtiest: f(song.Artist); return true;
    case taOrchestra: f(song.Orchestra); return true;
    case taConductor: f(song.Conductor); return true;
    case taInterpreted: f(song.Interpreted); return true;
    case taGroupTitel: f(song.GroupTitle); return true;
    case taTitel: f(song.Title); return true;
    case taSubTitel: f(song.SubTitle); return true;
    case taCD: f(song.Album); return true;
    case taJaartal: f(song.Year); return true;
    case taGenre: f(song.Genre); return true;
    case taEncoder: f(song.Encoder); return true;
    case taComment: f(song.Comment); return true;
    case taComposer: f(song.Composer); return true;
    case taOrigArtiest: f(song.OrigArtist); return true;
    case taOrigTitle: f(song.OrigTitle); return true;
    case taOrigYear: f(song.OrigYear); return true;
    case taCopyright: f(song.Copyright); return true;
    // taTrack and the items from taBestandsnaam on end here, without f being called.
    default: return false;
    }
}
} // namespace

QString TagDisplayName(TTagItem item) {
    return item >= 0 && item < kBoundTagItems ? QString(kNames[item].Display) : QString();
}

QString TagFieldName(TTagItem item) {
    return item >= 0 && item < kBoundTagItems ? QString(kNames[item].Field) : QString();
}

bool IsNumberLikeItem(TTagItem item) { return item == taTrack || item == taJaartal || item == taOrigYear; }

QString TagFieldText(const TSong &song, TTagItem item) {
    if (item == taTrack)
        return song.Track == 0 ? QString() : QString::number(song.Track);
    QString text;
    WithTextField(song, item, [&text](const auto &field) { text = field.Text(); });
    return text;
}

bool SetTagFieldText(TSong &song, TTagItem item, const QString &value) {
    return WithTextField(song, item, [&value](auto &field) { field.Set(value); });
}

void ClearTagFields(TSong &song) {
    // kBindingOrder also holds taTrack, for which SetTagFieldText does nothing; the number is
    // reset after the loop.
    for (TTagItem item : kBindingOrder)
        SetTagFieldText(song, item, QString());
    song.Track = 0;
}

void CopyTagFields(const TSong &from, TSong &to) {
    for (TTagItem item : kBindingOrder)
        WithTextField(from, item, [&to, item](const auto &field) {
            // The outer call fixes the source field's type and the inner one the target's. Data
            // and size are handed over directly, without the detour through QString that
            // SetTagFieldText takes.
            WithTextField(to, item, [&field](auto &target) { target.SetRaw(field.Data(), field.Size()); });
        });
    to.Track = from.Track;
}
