// tagitems.h — the tag editor's editable song fields: their names, captions, limits and the
// order in which the window binds its editors to them.
#pragma once
#include "library/songrecord.h"

#include <QString>
#include <array>

// Values 0 to 17 are bound to editors; the later values are declared and used nowhere.
enum TTagItem {
    taArtiest = 0,
    taOrchestra,
    taConductor,
    taInterpreted,
    taGroupTitel,
    taTitel,
    taSubTitel,
    taTrack,
    taCD,
    taJaartal,
    taGenre,
    taEncoder,
    taComment,
    taComposer,
    taOrigArtiest,
    taOrigTitle,
    taOrigYear,
    taCopyright,
    taBestandsnaam,
    taPad,
    taAantalTracks,
    taSoftware,
    taEQ,
    taEQSettings,
    taPreVolume,
    taFadeSettings,
    taBeoordeling,
    taaantalafspelen,
    taLyric,
};

inline constexpr int kBoundTagItems = 18;

// The name a field carries in log lines and error texts ("ARTIST").
QString TagDisplayName(TTagItem item);
// The caption of a field in the selection items of the field menu ("Artist"); FieldNames.
QString TagFieldName(TTagItem item);

// The editors in the order the window binds them; a binding's index is its place here.
inline constexpr std::array<TTagItem, kBoundTagItems> kBindingOrder = {
    taGroupTitel, taTitel,    taSubTitel, taArtiest, taOrigArtiest, taOrigYear,
    taOrigTitle,  taCD,       taGenre,    taComment, taCopyright,   taEncoder,
    taJaartal,    taComposer, taOrchestra, taConductor, taInterpreted, taTrack};

// The fields that hold numbers or dates take no case tools.
bool IsNumberLikeItem(TTagItem item);

// The text of a song's field (the track as decimal text, empty for 0).
QString TagFieldText(const TSong &song, TTagItem item);
// Stores a text into a text field, cut at a whole character within the field's byte limit.
// Not for taTrack. Returns false for an item that has no text field.
bool SetTagFieldText(TSong &song, TTagItem item, const QString &value);

// The 17 text fields and the track number that "Clear All" and "Reload" deal with.
void ClearTagFields(TSong &song);
void CopyTagFields(const TSong &from, TSong &to);
