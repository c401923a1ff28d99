/*
 * Connects the library's menus and lists to the tag editor, the mask dialog and the rename dialog,
 * and carries their results back. Row numbers from the outside are checked against the library
 * before a record is touched; then the dialog runs modally and its changes go out through the
 * callbacks the frame fills. The tag editor works on a model loaded from the records, whose change
 * marks are carried back after it closes, while the rename dialog gets a pointer to the record
 * itself. Song details are saved here without opening one of these forms.
 */
#include "tageditor/ui/tageditorwindow.h"

#include "core/debuglog.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "tageditor/detailssave.h"
#include "tageditor/taggermodel.h"
#include "tageditor/ui/formfilltagfromfile.h"
#include "tageditor/ui/formid3tagger.h"
#include "tageditor/ui/formrenamesong.h"

#include <QDialog>

// Both arguments are kept as references, so they must outlive this object, and later changes to
// the count are seen here at once.
TagEditorWindow::TagEditorWindow(std::vector<TSong> &songs, const int &songCount, QObject *parent)
    : QObject(parent), Songs(songs), SongCount(songCount) {
    ShowModal = [](QDialog &dialog) { return dialog.exec(); };
}

// The forms are the frame's to delete, in the order CreateForms made them.
TagEditorWindow::~TagEditorWindow() = default;

void TagEditorWindow::LinkForms() {
    if (FormID3Tagger) {
        FormID3Tagger->MaskDialog = FormFillTagFromFile;
        FormID3Tagger->Around = Around;
        FormID3Tagger->LibrarySongs = &Songs;
        // These wrappers look up the callback when it is called, so the frame may fill or replace
        // it after linking. The test is needed because calling an empty std::function throws.
        FormID3Tagger->SongsChanged = [this] {
            if (SongsChanged)
                SongsChanged();
        };
        FormID3Tagger->FilesMoved = [this] {
            if (FilesMoved)
                FilesMoved();
        };
        FormID3Tagger->PlayFile = [this](const QString &file) {
            if (PlayFile)
                PlayFile(file);
        };
        FormID3Tagger->StopPlaying = [this] {
            if (StopPlaying)
                StopPlaying();
        };
        FormID3Tagger->ShowModal = [this](QDialog &dialog) { return ShowModal(dialog); };
    }
    if (FormFillTagFromFile) {
        FormFillTagFromFile->Tagger = FormID3Tagger;
        FormFillTagFromFile->Around = Around;
    }
}

void TagEditorWindow::MI_SGALL_TaggerClick(const std::vector<std::optional<int>> &rowNumbers) {
    OpenTagger(rowNumbers);
}

void TagEditorWindow::MenuItem97Click(const std::vector<std::optional<int>> &rowNumbers) { OpenTagger(rowNumbers); }

void TagEditorWindow::OpenTagger(const std::vector<std::optional<int>> &rowNumbers) {
    if (!FormID3Tagger)
        return;
    LinkForms();
    TFormID3Tagger &tagger = *FormID3Tagger;
    tagger.ListBox1->clear();
    tagger.Model.Clear();
    // The limit is the smaller of the count and the vector's size, so an accepted number is valid
    // for both: with a count of 120 and 100 records, it is 100.
    const WorkListChoice choice = ChooseWorkSongs(rowNumbers, std::min<int>(SongCount, Songs.size()));
    for (const QString &line : choice.Skipped)
        DebugLog("Tag editor: " + line);
    if (!choice.Songs.empty()) {
        // Marks the lists have not used yet are used first, so clearing them loses nothing.
        bool pendingTags = false, pendingFiles = false;
        // The marks of all chosen songs are merged into one refresh: one song with changed tags
        // and another with a changed file give a single RefreshLists(true, true).
        for (int number : choice.Songs) {
            pendingTags |= Songs[number].TagsChanged;
            pendingFiles |= Songs[number].FileChanged;
        }
        if ((pendingTags || pendingFiles) && RefreshLists)
            RefreshLists(pendingTags, pendingFiles);
        for (int number : choice.Songs)
            Songs[number].TagsChanged = Songs[number].FileChanged = false;
        // Load runs after the marks are cleared, so changes from before this session are not
        // reported again when the editor closes.
        tagger.Model.Load(Songs, choice.Songs);
        for (const TSong &copy : tagger.Model.TaggerSongs)
            tagger.ListBox1->addItem(copy.FileName.Text());
        tagger.Memo1->clear();
        tagger.LogFmt("# " + QString::number(choice.Songs.size()) + " " + Around.Tr("songs added"));
        for (const QString &line : choice.Skipped)
            tagger.LogFmt(line);
    }
    // The editor opens even when no song was chosen, then with an empty list.
    ShowModal(tagger);
    // Has to run before the model's songs and numbers are cleared below, since it reads the marks
    // from the model.
    const CarriedMarks marks = CarryMarksBack(tagger.Model, Songs);
    if ((marks.TagsChanged || marks.FilesChanged) && RefreshLists)
        RefreshLists(marks.TagsChanged, marks.FilesChanged);
    tagger.Model.TaggerSongs.clear();
    tagger.Model.TaggerSongNumbers.clear();
}

void TagEditorWindow::MI_TagCDFromCoverClick(std::optional<int> coverSong, const TagCDLists &lists) {
    // A cover without a number counts as song 0, so it is turned away only when the library is
    // empty.
    const int n = coverSong.value_or(0);
    if (n < 0 || n >= std::min<int>(SongCount, Songs.size())) {
        DebugLog(QString("Tag CD: the cover names no song of the library (%1)").arg(n));
        return;
    }
    const QString album = Songs[n].Album.Text();
    const QString artist = Songs[n].Artist.Text();
    // A missing SelectAlbum gives -1, the same as an album not found. Index 3 lists the album's
    // songs; 0 and -1 both lead to the artist's songs.
    const int albumIndex = lists.SelectAlbum ? lists.SelectAlbum(album) : -1;
    // The first album entry is no album of its own (the songs without one): the artist's
    // songs are taken instead.
    if (albumIndex > 0) {
        if (lists.ListAlbumSongs)
            lists.ListAlbumSongs(artist);
    } else if (lists.ListArtistSongs) {
        lists.ListArtistSongs(artist);
    }
    // Read only after the calls above, which fill the grid. If it has no rows, the editor is not
    // opened.
    const std::vector<std::optional<int>> rows =
        lists.SongGridNumbers ? lists.SongGridNumbers() : std::vector<std::optional<int>>{};
    if (!rows.empty())
        MI_SGALL_TaggerClick(rows);
}

void TagEditorWindow::MI_SGALL_RenameClick(std::optional<int> song, int &selectedSong) {
    OpenRename(song, selectedSong);
}

void TagEditorWindow::MenuItem69Click(std::optional<int> song, int &selectedSong) { OpenRename(song, selectedSong); }

void TagEditorWindow::OpenRename(std::optional<int> song, int &selectedSong) {
    if (!song || *song < 0 || *song >= std::min<int>(SongCount, Songs.size())) {
        DebugLog("Rename item: the row names no song of the library");
        return;
    }
    // Set only once the number has passed the check, so a rejected row leaves the previous
    // selection alone.
    selectedSong = *song;
    if (!FormRenameSong)
        return;
    // Points into the vector, so Songs must not be resized while the dialog is open. The pointer
    // is taken back after ShowModal, so the form does not hold on to a record between openings.
    FormRenameSong->Song = &Songs[*song];
    FormRenameSong->Around = Around;
    const int number = *song;
    // Runs inside the dialog's save, before its message boxes. An edit of fields alone calls
    // SongsChanged and redraws the rows, but FilesMoved needs an actual rename.
    FormRenameSong->Saved = [this, number](const RenameSongResult &result) {
        if ((result.Renamed || result.FieldsChanged) && SongsChanged)
            SongsChanged();
        if (result.Renamed && FilesMoved)
            FilesMoved();
        // The new name stays in the song's folder: its rows are written again, the folder
        // tree stays as it is.
        if ((result.Renamed || result.FieldsChanged) && UpdateArtistGrids)
            UpdateArtistGrids(number);
    };
    ShowModal(*FormRenameSong);
    FormRenameSong->Song = nullptr;
}

void TagEditorWindow::SaveSongDetails(int song, const TDetailsEdits &edits, bool writeTags) {
    if (song < 0 || song >= std::min<int>(SongCount, Songs.size())) {
        DebugLog(QString("Song details: no song of the library to save (%1)").arg(song));
        return;
    }
    DetailsSavePorts ports;
    ports.Tr = [this](const QString &text) { return Around.Tr(text); };
    // Without a dialog to ask with, the answer is no.
    ports.AskSave = [this] {
        return Around.Dialog && Around.Dialog->ShowWith(Around.Tr("Save changes?"),
                                                        Around.Tr("Some information about the song has changed."),
                                                        "", Around.Tr("Do you want to save these changes?"),
                                                        Around.Tr("YES"), Around.Tr("NO"), false);
    };
    ports.Tell = [](const QString &text) { ShowMessage(text); };
    bool changed = false;
    // The leading :: selects the free function instead of this method, which has the same name.
    const DetailsSaveResult result = ::SaveSongDetails(Songs[size_t(song)], edits, writeTags, changed, ports);
    // The database follows `changed` and not the result, because the two are reported separately.
    // The rows are redrawn only if the result is neither Unchanged nor Declined.
    if (changed && SongsChanged)
        SongsChanged();
    if (result != DetailsSaveResult::Unchanged && result != DetailsSaveResult::Declined && UpdateArtistGrids)
        UpdateArtistGrids(song);
}

#include "moc_tageditorwindow.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
