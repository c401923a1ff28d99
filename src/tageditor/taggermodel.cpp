/*
 * Holds the tag editor's working copies of songs and carries out its edits on them in memory; no
 * file is touched here. Load fills the copies, then Begin sizes the per-row marks to match, and
 * the tools change copies and set marks. Rows index the copies, their song numbers and the marks
 * alike, while a song number leads from a row back to its library record. ChooseWorkSongs prepares
 * the numbers before a load, and CarryMarksBack passes the copies' change flags to the library
 * afterwards.
 */
#include "tageditor/taggermodel.h"

#include <QRegularExpression>
#include <algorithm>
#include <set>

namespace {
// A track text as the editor reads it: a decimal number, 0 when the text is none. A number
// outside 0..255 gives no value: the record would keep only its low 8 bits.
std::optional<int> TrackFromText(const QString &text) {
    // The pattern decides what counts as a number: "12a" or an empty text gives 0, while "-3",
    // "256" or a number too long for 64 bits matches and is then turned down below.
    static const QRegularExpression number("^[+-]?[0-9]+$");
    if (!number.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > kMaxTrackNumber)
        return std::nullopt;
    return static_cast<int>(value);
}

CaseConversion ConversionOf(TagOperation operation) {
    switch (operation) {
    case opCapsFirstWord: return CaseConversion::FirstWord;
    case opCapsEachWord: return CaseConversion::EachWord;
    case opLowerAll: return CaseConversion::LowerAll;
    // NewValue handles the three other operations itself, so of the named operations only
    // opCapsAll arrives here.
    default: return CaseConversion::CapsAll;
    }
}

// Every old mark is overwritten, not just the added ones, so nothing carries over from an earlier
// list.
template <typename T> void Resize(std::vector<T> &marks, int rows, T value) { marks.assign(rows + 1, value); }
} // namespace

void TaggerModel::Emit(const QString &line) const {
    if (Log)
        Log(line);
}

void TaggerModel::Load(const std::vector<TSong> &songs, const std::vector<int> &numbers) {
    Clear();
    for (int number : numbers) {
        // A number outside the library is dropped, so there can be fewer rows than numbers. Both
        // lists below grow together, which keeps a row and its song number at the same index.
        if (number < 0 || number >= static_cast<int>(songs.size()))
            continue;
        TSong copy = songs[number];
        // The copy starts with clear flags so that CarryMarksBack does not report a change the
        // record already had before it was loaded.
        copy.TagsChanged = false;
        copy.FileChanged = false;
        TaggerSongs.push_back(copy);
        TaggerSongNumbers.push_back(number);
    }
}

// The mark lists become empty here and stay so until Begin, which is why the methods below check
// their size before they set a mark. The log receiver, word lists and renumber counter are kept.
void TaggerModel::Clear() {
    TaggerSongs.clear();
    TaggerSongNumbers.clear();
    TagChanged.clear();
    FileNameChanged.clear();
    IncludeLyric.clear();
    CoverChanged.clear();
    CoverFiles.clear();
    CurrentRow = -1;
    LyricChanged = false;
    CoverFile.clear();
}

// Takes its sizes from the loaded rows, so it must run after Load.
void TaggerModel::Begin(bool saveLyricsInTag) {
    const int rows = RowCount();
    Resize(TagChanged, rows, false);
    Resize(FileNameChanged, rows, false);
    Resize(IncludeLyric, rows, saveLyricsInTag);
    Resize(CoverChanged, rows, false);
    // PictureForOtherRow trims this text and takes an empty result as no picture given.
    CoverFiles = QStringList(rows, " ");
    CurrentRow = -1;
    LyricChanged = false;
}

QString TaggerModel::OperationWord(TagOperation operation, int oldTrack, const QString &newText) {
    switch (operation) {
    case opSetFromEditor: return "changed";
    case opClear: return "cleared";
    case opCapsAll: return "All caps";
    case opCapsFirstWord: return "First word upcase first";
    case opCapsEachWord: return "Each word upcase first";
    case opRenumber: return QString("renumbered %1 -> %2").arg(oldTrack).arg(newText);
    case opLowerAll: return "All lowercase";
    }
    return {};
}

// Gives the text to store but changes no song. Every branch returns a value, which ApplyToSong
// relies on when it reads it without a test. Renumbering has a side effect: each call uses up a
// number, so call this once per row.
std::optional<QString> TaggerModel::NewValue(int row, TTagItem item, TagOperation operation,
                                             const QString &editorText) {
    switch (operation) {
    case opSetFromEditor: return editorText;
    case opClear: return QString();
    case opRenumber: return QString::number(++RenumberCounter);
    default:
        if (IsNumberLikeItem(item))
            return QString();
        return ConvertCase(TagFieldText(TaggerSongs[row], item), ConversionOf(operation), WordLists);
    }
}

// The track takes its own path because it is stored as a number and can be refused; the other
// items are texts, which are cut to fit. On both paths a row is marked and logged only when the
// stored value really changes.
ApplyResult TaggerModel::ApplyToSong(int row, TTagItem item, TagOperation operation, const QString &editorText) {
    if (!IsRow(row) || item < 0 || item >= kBoundTagItems)
        return ApplyResult::NoRow;
    TSong &song = TaggerSongs[row];
    const std::optional<QString> value = NewValue(row, item, operation, editorText);
    const QString fileName = song.FileName.Text();
    if (item == taTrack) {
        const std::optional<int> track = TrackFromText(value.value_or(QString()));
        if (!track) {
            Emit(QString("> TRACK TAG not changed for %1: %2 is no track number (0 to %3)")
                     .arg(fileName, *value)
                     .arg(kMaxTrackNumber));
            // The renumber counter has moved on by now: a run that reaches 256 refuses that row
            // and tries 257 on the next.
            return ApplyResult::Refused;
        }
        if (*track == song.Track)
            return ApplyResult::Unchanged;
        // Kept for the log line, which shows a renumbering as "3 -> 7" and needs the number from
        // before the assignment.
        const int oldTrack = song.Track;
        song.Track = static_cast<uint8_t>(*track);
        // Without a Begin the list has no element for the row; the copy still changes, only
        // unmarked.
        if (row < static_cast<int>(TagChanged.size()))
            TagChanged[row] = true;
        Emit("> " + TagDisplayName(item) + " TAG " + OperationWord(operation, oldTrack, *value) + " for " + fileName);
        return ApplyResult::Changed;
    }
    // Compared as it would be stored: a value longer than the field is cut first, so that
    // applying it again finds it equal.
    TSong stored = song;
    SetTagFieldText(stored, item, *value);
    if (TagFieldText(stored, item).toUtf8() == TagFieldText(song, item).toUtf8())
        return ApplyResult::Unchanged;
    SetTagFieldText(song, item, *value);
    if (row < static_cast<int>(TagChanged.size()))
        TagChanged[row] = true;
    Emit("> " + TagDisplayName(item) + " TAG " + OperationWord(operation) + " for " + fileName);
    return ApplyResult::Changed;
}

// The order of the rows decides the numbers when renumbering: rows 4, 2, 7 with a start of 1 get
// tracks 1, 2, 3.
void TaggerModel::ApplyToSelection(const std::vector<int> &rows, TTagItem item, TagOperation operation,
                                   const QString &editorText) {
    for (int row : rows)
        ApplyToSong(row, item, operation, editorText);
}

void TaggerModel::ClearInSelection(const std::vector<int> &rows, TTagItem item) {
    ApplyToSelection(rows, item, opClear);
}

// Call this before applying opRenumber to a selection. The counter is set one below the start
// because NewValue adds one before use: "5" stores 4 and the first row gets 5, and a text that is
// no number stores 0 and the first row gets 1.
void TaggerModel::StartRenumber(const QString &trackText) {
    bool ok = false;
    const int first = trackText.trimmed().toInt(&ok);
    RenumberCounter = (ok ? first : 1) - 1;
}

// Unlike opClear through ApplyToSong, this marks and logs a row even when its fields were empty
// already.
void TaggerModel::ClearAll(const std::vector<int> &rows) {
    for (int row : rows) {
        if (!IsRow(row))
            continue;
        ClearTagFields(TaggerSongs[row]);
        Emit("> ALL ID3 TAGS cleared for " + TaggerSongs[row].FileName.Text());
        if (row < static_cast<int>(TagChanged.size()))
            TagChanged[row] = true;
    }
}

// Gives null when the row does not exist or its song number no longer fits the library. The
// pointer leads into the caller's vector, so it holds only until that vector is changed.
const TSong *TaggerModel::LibraryRecord(int row, const std::vector<TSong> &library) const {
    if (!IsRow(row))
        return nullptr;
    const int number = TaggerSongNumbers[row];
    return number >= 0 && number < static_cast<int>(library.size()) ? &library[number] : nullptr;
}

void TaggerModel::Reload(const std::vector<int> &rows, const std::vector<TSong> &library) {
    for (int row : rows) {
        const TSong *record = LibraryRecord(row, library);
        if (!record)
            continue;
        CopyTagFields(*record, TaggerSongs[row]);
        // The tag fields equal the record again, so earlier edits no longer count as pending.
        if (row < static_cast<int>(TagChanged.size()))
            TagChanged[row] = false;
        Emit("> ID3 TAG has been reset for " + record->FileName.Text());
    }
}

void TaggerModel::MarkForResave(const std::vector<int> &rows) {
    for (int row : rows)
        if (IsRow(row) && row < static_cast<int>(TagChanged.size()))
            TagChanged[row] = true;
}

// Only the marks go; the edited texts stay in the copies until the next Load or Clear.
void TaggerModel::DiscardMarks() {
    std::fill(TagChanged.begin(), TagChanged.end(), false);
    std::fill(FileNameChanged.begin(), FileNameChanged.end(), false);
}

// Looks at the tag and file name marks alone, each within its own list's size.
bool TaggerModel::HasPendingChanges() const {
    for (int row = 0; row < RowCount(); ++row)
        if ((row < static_cast<int>(TagChanged.size()) && TagChanged[row]) ||
            (row < static_cast<int>(FileNameChanged.size()) && FileNameChanged[row]))
            return true;
    return false;
}

void TaggerModel::FillFromFileNames(const std::vector<int> &rows, const QString &mask) {
    for (int row : rows) {
        if (!IsRow(row))
            continue;
        TSong &song = TaggerSongs[row];
        const QString fileName = song.FileName.Text();
        const FileNameFields found = DecodeFromFilename(NameWithoutExtension(fileName), mask);
        const std::pair<TTagItem, const QString *> texts[] = {
            {taArtiest, &found.Artist},       {taCD, &found.Album},          {taTitel, &found.Title},
            {taJaartal, &found.Year},         {taGenre, &found.Genre},       {taCopyright, &found.Copyright},
            {taComment, &found.Comment},      {taComposer, &found.Composer}, {taOrigArtiest, &found.OrigArtist}};
        // A field the mask did not find comes back empty and leaves the copy's text as it was.
        for (const auto &[item, value] : texts)
            if (!value->isEmpty())
                SetTagFieldText(song, item, *value);
        // A found track of 300 is logged and the old one kept, 12 is stored, and 0 leaves the
        // track alone.
        if (found.Track > kMaxTrackNumber)
            Emit(QString("> TRACK TAG not changed for %1: %2 is no track number (0 to %3)")
                     .arg(fileName)
                     .arg(found.Track)
                     .arg(kMaxTrackNumber));
        else if (found.Track > 0)
            song.Track = static_cast<uint8_t>(found.Track);
        if (row < static_cast<int>(TagChanged.size()))
            TagChanged[row] = true;
        Emit("> TAGS changed for " + fileName);
    }
}

// Plans new names in the copies only; the library records keep the present folder and name, and
// the log lines compare against them.
void TaggerModel::RenameFromMask(const std::vector<int> &rows, const QString &mask, const MaskFolders &folders,
                                 const std::vector<TSong> &library) {
    for (int row : rows) {
        if (!IsRow(row))
            continue;
        TSong &song = TaggerSongs[row];
        const TSong *record = LibraryRecord(row, library);
        // The copy's folder may already be the target of an earlier mask. Starting from the record
        // keeps a relative folder from nesting: "Rock" applied twice to a file in /music gives
        // /music/Rock both times, not /music/Rock/Rock.
        const QString ownFolder = record ? record->Path.Text() : song.Path.Text();
        const QString built = DecodeToFilename(mask, song, folders) + FileExtension(song.FileName.Text());
        const RenameTarget target = PlanRenameTarget(built, ownFolder);
        if (!target.Error.isEmpty()) {
            Emit(QString("> RENAME refused for %1: %2").arg(song.FileName.Text(), target.Error));
            continue;
        }
        // Must be worked out before the copy's name and folder are overwritten below.
        const bool differs = target.FileName != song.FileName.Text() || target.Folder != song.Path.Text();
        if (row < static_cast<int>(FileNameChanged.size()) && differs)
            FileNameChanged[row] = true;
        song.FileName = target.FileName;
        song.Path = target.Folder;
        // A mark from an earlier mask counts too, so applying the same mask again logs the planned
        // change again. When a later mask leads back to the record's own folder and name, the mark
        // stays but no line is logged.
        const bool marked = row < static_cast<int>(FileNameChanged.size()) ? FileNameChanged[row] : differs;
        if (!marked || !record)
            continue;
        const bool folderDiffers = record->Path.Text() != target.Folder;
        const bool nameDiffers = record->FileName.Text() != target.FileName;
        if (folderDiffers && nameDiffers)
            Emit(QString("> PATH+FILENAME changed for %1 to %2").arg(record->FullPath(), song.FullPath()));
        else if (folderDiffers)
            Emit(QString("> PATH changed for %1 from %2 to %3")
                     .arg(record->FileName.Text(), record->Path.Text(), target.Folder));
        else if (nameDiffers)
            Emit(QString("> FILENAME changed for %1 to %2").arg(record->FileName.Text(), target.FileName));
    }
}

QString TaggerModel::NoSongSelectedError(const QString &editorText, TTagItem item) {
    // A quote inside the text is doubled, so it's becomes 'it''s'.
    auto quoted = [](QString text) { return "'" + text.replace("'", "''") + "'"; };
    // Both texts go in with one arg call: chained calls would also replace a "%2" the user had
    // typed.
    return QString("Can't apply %1 to the %2 tag because there is no song selected")
        .arg(quoted(editorText), quoted(TagDisplayName(item)));
}

// Keeps the order in which songs first appear. With 10 songs and the numbers 3, none, 3, 12, the
// choice is song 3 alone, with log lines for rows 2 and 4; the repeated 3 is dropped without a
// line.
WorkListChoice ChooseWorkSongs(const std::vector<std::optional<int>> &rowNumbers, int songCount) {
    WorkListChoice choice;
    std::set<int> taken;
    for (std::size_t k = 0; k < rowNumbers.size(); ++k) {
        const std::optional<int> &number = rowNumbers[k];
        if (!number || *number < 0 || *number >= songCount) {
            choice.Skipped << QString("# row %1 of the choice left out: it names no song of the library").arg(k + 1);
            continue;
        }
        if (taken.insert(*number).second)
            choice.Songs.push_back(*number);
    }
    return choice;
}

// Goes by the flags on the copies, not by the model's per-row marks. Flags in the library are only
// ever set here, so one already set on a record stays.
CarriedMarks CarryMarksBack(const TaggerModel &model, std::vector<TSong> &library) {
    CarriedMarks marks;
    for (int k = 0; k < model.RowCount(); ++k) {
        const int number = model.TaggerSongNumbers[k];
        if (number < 0 || number >= static_cast<int>(library.size()))
            continue;
        const TSong &copy = model.TaggerSongs[k];
        if (copy.TagsChanged) {
            library[number].TagsChanged = true;
            marks.TagsChanged = true;
        }
        if (copy.FileChanged) {
            library[number].FileChanged = true;
            marks.FilesChanged = true;
        }
    }
    return marks;
}
