// detailssave.h — the save of the song details window when it closes: the sound settings
// stored at once, the edits compared with the song record, and after a "YES" the record
// rewritten and the file's tags written with the writer of its type.
#pragma once
#include "library/detailsedits.h"
#include "library/songrecord.h"
#include "tageditor/tagsave.h"

#include <QString>
#include <functional>

// Copies the equaliser switch, the preset, the ten bands (band 1 from the first bar) and
// the pre-volume into the record, each clamped to its stored range.
void StoreSoundSettings(TSong &song, const TDetailsEdits &edits);
// Whether any edit of the window differs from the record (the sound settings not counted).
bool DetailsDiffer(const TSong &song, const TDetailsEdits &edits);
// Stores the edited tag texts and the track number, each text cut to its field.
void ApplyTagEdits(TSong &song, const TDetailsEdits &edits);
// Stores what only the library keeps: mono, the trims and the no-fade switch.
void ApplyPlaybackEdits(TSong &song, const TDetailsEdits &edits);

enum class DetailsSaveResult {
    Unchanged,   // nothing differed: only the sound settings were stored
    Declined,    // the user kept the record as it was
    Saved,       // the record was saved, the file left alone ("Save info as ID3-tag" off)
    TagsWritten, // the record was saved and the file's tags written
    Unsupported, // the record was saved; the file's type takes no tags from here
    WriteFailed, // the file could not be written: the record keeps the file's tag texts
};

struct DetailsSavePorts {
    // "Save changes?": true for YES.
    std::function<bool()> AskSave;
    // A notice for the user (the unsupported type, a failed write).
    std::function<void(const QString &text)> Tell;
    std::function<QString(const QString &)> Tr;
    // The writer of the file's type; empty: SaveSongTags, which keeps the file's pictures,
    // lyrics, link and every frame this window does not show.
    std::function<TagSaveOutcome(const QString &path, const TSong &song)> WriteTags;
};

// The close of the window for `record`. The file is written before the record takes the
// new tag texts, so the record never holds texts its file was refused; a failed write is
// told. `songsChanged` is set whenever the record changed, the sound settings included.
DetailsSaveResult SaveSongDetails(TSong &record, const TDetailsEdits &edits, bool writeTags, bool &songsChanged,
                                  const DetailsSavePorts &ports);
