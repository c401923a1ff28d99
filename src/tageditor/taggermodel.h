// taggermodel.h — the tag editor's work list: copies of the chosen songs, their marks, and
// the field operations every tool of the editor goes through. No window is involved.
#pragma once
#include "library/songrecord.h"
#include "tageditor/casetools.h"
#include "tageditor/tagitems.h"
#include "tageditor/tagmasks.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The operations of ApplyToSong; each log line names the operation by its word.
enum TagOperation {
    opSetFromEditor = 0,
    opClear = 1,
    opCapsAll = 2,
    opCapsFirstWord = 3,
    opCapsEachWord = 4,
    opRenumber = 5,
    opLowerAll = 6,
};

enum class ApplyResult { Unchanged, Changed, Refused, NoRow };

// The highest track number a song record holds; a larger one is refused, never wrapped.
inline constexpr int kMaxTrackNumber = 255;

class TaggerModel {
public:
    // The work copies (one per row of the editor's list, in row order) and the song number
    // each was copied from.
    std::vector<TSong> TaggerSongs;
    std::vector<int> TaggerSongNumbers;
    // Per-row marks, one element more than there are rows.
    std::vector<bool> TagChanged, FileNameChanged, IncludeLyric, CoverChanged;
    QStringList CoverFiles; // one line per row, " " when no picture was chosen
    int CurrentRow = -1;    // the row the editors show; -1 when none
    bool LyricChanged = false;
    QString CoverFile;
    int RenumberCounter = 0;
    TaggerWordLists WordLists;

    // Receives each log line as it is made (the editor's log window).
    std::function<void(const QString &line)> Log;

    int RowCount() const { return static_cast<int>(TaggerSongs.size()); }
    bool IsRow(int row) const { return row >= 0 && row < RowCount(); }

    // Fills the work list with copies of the given songs, their change flags cleared.
    void Load(const std::vector<TSong> &songs, const std::vector<int> &numbers);
    // Empties the work list and every mark.
    void Clear();
    // The start of an opening: every mark cleared, no row shown, the lyrics flag given.
    void Begin(bool saveLyricsInTag);

    // The one way a field of a copy changes through an editor or a tool. `editorText` is the
    // bound editor's text for opSetFromEditor. Equal values mark and log nothing.
    ApplyResult ApplyToSong(int row, TTagItem item, TagOperation operation, const QString &editorText = {});
    // Runs ApplyToSong for each of the rows, in the order given.
    void ApplyToSelection(const std::vector<int> &rows, TTagItem item, TagOperation operation,
                          const QString &editorText = {});
    void ClearInSelection(const std::vector<int> &rows, TTagItem item);

    // The renumber tool starts from the track editor's text (1 when it is not a number).
    void StartRenumber(const QString &trackText);

    // "Clear All": the 17 text fields and the track of each row emptied.
    void ClearAll(const std::vector<int> &rows);
    // "Reload ID3 Information": the tag fields back from the library records; the file name,
    // the folder and their rename mark stay.
    void Reload(const std::vector<int> &rows, const std::vector<TSong> &library);
    // The resave button: the rows' tags are written again on the next save.
    void MarkForResave(const std::vector<int> &rows);
    // The close without saving: no mark is kept for the next opening.
    void DiscardMarks();
    bool HasPendingChanges() const;

    // Fill Tags: each row's file name (without extension) parsed by the mask; every field
    // the parse found replaces the copy's, and the row is marked even when none was found.
    void FillFromFileNames(const std::vector<int> &rows, const QString &mask);
    // Rename Files: a new folder and file name for each row from the mask. A relative
    // folder resolves against the folder the file is in (its library record); a target that
    // does not fit is refused with a log line.
    void RenameFromMask(const std::vector<int> &rows, const QString &mask, const MaskFolders &folders,
                        const std::vector<TSong> &library);

    // The error of an editor whose editing ended while no row is shown.
    static QString NoSongSelectedError(const QString &editorText, TTagItem item);
    // The word a log line gives an operation.
    static QString OperationWord(TagOperation operation, int oldTrack = 0, const QString &newText = {});

private:
    void Emit(const QString &line) const;
    std::optional<QString> NewValue(int row, TTagItem item, TagOperation operation, const QString &editorText);
    const TSong *LibraryRecord(int row, const std::vector<TSong> &library) const;
};

// What an opener hands over: the song numbers the chosen rows carry (none for a row whose
// number cell is not a number), checked against the library and each taken once.
struct WorkListChoice {
    std::vector<int> Songs;
    QStringList Skipped; // log lines for the rows left out
};
WorkListChoice ChooseWorkSongs(const std::vector<std::optional<int>> &rowNumbers, int songCount);

// Marks the library records whose copies were saved (tags written, files renamed) and says
// which of the two happened, for the one refresh of the lists.
struct CarriedMarks {
    bool TagsChanged = false, FilesChanged = false;
};
CarriedMarks CarryMarksBack(const TaggerModel &model, std::vector<TSong> &library);
