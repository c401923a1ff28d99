// The tag editor's CUE sheet tab: the sheet beside a single song's file read into the grid,
// written back under a name of its own, and the song played from the tab.
#include "core/ui/named.h"
#include "core/ui/showmessage.h"
#include "tageditor/cuesheet.h"
#include "tageditor/tagmasks.h"
#include "tageditor/ui/formid3tagger.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {
// Column positions in StringGridCue. The header labels in BuildCueTab stand in this same order,
// and both ReadCueSheet and SB_SaveCUEClick address cells through these names, so a moved column
// has to change here and in the labels together.
enum CueColumn { cueNumber = 0, cueArtist = 1, cueTitle = 2, cueTime = 3 };

// A grid cell has no item until one is set, so item() can return null. Such a cell reads as empty
// text, which lets a row with blank cells still be saved.
QString CellText(const QTableWidget *grid, int row, int col) {
    const QTableWidgetItem *item = grid->item(row, col);
    return item ? item->text() : QString();
}
} // namespace

void TFormID3Tagger::BuildCueTab() {
    auto *layout = new QVBoxLayout(TabSheet3);
    Label_CUE = Named("Label_CUE", new QLabel("No CUE Sheet found", TabSheet3));
    layout->addWidget(Label_CUE);
    auto *albumRow = new QHBoxLayout;
    albumRow->addWidget(new QLabel("Album:", TabSheet3));
    Edit_AlbumCUE = Named("Edit_AlbumCUE", new QLineEdit(TabSheet3));
    albumRow->addWidget(Edit_AlbumCUE, 1);
    layout->addLayout(albumRow);
    StringGridCue = Named("StringGridCue", new QTableWidget(0, 4, TabSheet3));
    StringGridCue->setHorizontalHeaderLabels({"#", "Artist", "Title", "Time"});
    StringGridCue->verticalHeader()->hide();
    layout->addWidget(StringGridCue, 1);
    auto *buttons = new QHBoxLayout;
    using F = TFormID3Tagger;
    AddTabButtons(TabSheet3, buttons,
                  {
                      {&F::SB_OpenCUE, "Open", &F::SB_OpenCUEClick},
                      {&F::SB_SaveCUE, "Save", &F::SB_SaveCUEClick},
                      {&F::SB_HelpCUE, "?", nullptr},
                      {&F::SpeedButton8, "+", &F::SpeedButton8Click},
                      {&F::SpeedButton9, "-", &F::SpeedButton9Click},
                      {&F::SB_PlayFromCue, "Play", &F::SB_PlayFromCueClick},
                      {&F::SpeedButton11, "Set", &F::SpeedButton11Click},
                      {&F::SB_Stop2, "Stop", &F::SB_Stop2Click},
                  });
    SB_OpenCUE->setEnabled(false);
    SB_HelpCUE->setEnabled(false);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    auto *wip = new QLabel("WORK IN PROGRESS - INCOMPLETE", TabSheet3);
    wip->setStyleSheet("color: red");
    layout->addWidget(wip);
}

// Fills the tab for the list's current row. The sheet is looked for beside the library record's
// path and name, which describe the file on disk, so a new name typed into the file editor does
// not change where the sheet is sought.
void TFormID3Tagger::ReadCueSheet() {
    // A sheet belongs to one song: with several rows the tab keeps what it shows.
    if (ListBox1->count() > 1)
        return;
    static const QStringList withPictures = {".mp3", ".flac", ".opus", ".ogg"};
    // The match is exact, dot and case included: ".mp3" enables the picture tab's scroll area and
    // all it holds, while ".MP3" or "mp3" would disable it. It is set before the record is looked
    // up, so a row without a record gets it too.
    ScrollBox1->setEnabled(withPictures.contains(Label16->text()));
    const TSong *record = RecordOf(ListBox1->currentRow());
    if (!record)
        return;
    const QString file = CueFileFor(record->Path.Text(), record->FileName.Text());
    TCueSheet sheet;
    // A sheet that exists but cannot be read is treated like a missing one: the track rows and the
    // album are emptied, so that those of the song loaded before do not stay behind.
    if (!QFileInfo(file).isFile() || !ReadCueFile(file, sheet)) {
        LogFmt("   No CUE Sheet found ...");
        Label_CUE->setText(Tr("No CUE Sheet found"));
        StringGridCue->setRowCount(0);
        Edit_AlbumCUE->clear();
        return;
    }
    LogFmt("   CUE Sheet found ...");
    Label_CUE->setText(Tr("CUE Sheet found"));
    // Tested before any editor is filled, so a sheet over the limit leaves year, genre, album and
    // grid as they were.
    if (sheet.TooManyTracks) {
        LogFmt(QString("   NOTE: the CUE Sheet has more than %1 tracks and is not read").arg(kMaxCueTracks));
        ShowMessage(Tr("The CUE Sheet has too many tracks to be shown") + " (" + QString::number(kMaxCueTracks) + ")");
        return;
    }
    // The editors show the sheet's values; they reach the song only when applied.
    Filling = true;
    // The flag, not the text, decides: a sheet that gives no year leaves the year already in the
    // editor instead of blanking it. The genre below follows the same rule.
    if (sheet.HasYear)
        Edit_Year->setText(sheet.Year);
    if (sheet.HasGenre)
        Edit_Genre->setText(sheet.Genre);
    Filling = false;
    // A sheet without tracks leaves the rows of the sheet read before.
    if (!sheet.Tracks.empty()) {
        // The rows must exist before the loop, since setItem ignores a position outside the grid.
        StringGridCue->setRowCount(static_cast<int>(sheet.Tracks.size()));
        // The number shown is the track's position, not a value from the sheet: index 0 appears as
        // "1", index 11 as "12".
        for (int t = 0; t < static_cast<int>(sheet.Tracks.size()); ++t) {
            const TCueTrack &track = sheet.Tracks[size_t(t)];
            const std::pair<int, QString> cells[] = {
                {cueNumber, QString::number(t + 1)}, {cueArtist, track.Performer}, {cueTitle, track.Title},
                {cueTime, track.Time}};
            // The grid takes ownership of each new item and deletes the one it replaces, so
            // reading another sheet over the old rows leaks nothing.
            for (const auto &[col, text] : cells)
                StringGridCue->setItem(t, col, new QTableWidgetItem(text));
        }
    }
    Edit_AlbumCUE->setText(sheet.Album);
    StringGridCue->resizeColumnsToContents();
}

// Builds the sheet from three places: genre, year and performer from the song's field editors, the
// album from this tab's own editor, and the tracks from the grid. Without a track row or a library
// record nothing is written.
void TFormID3Tagger::SB_SaveCUEClick() {
    const TSong *record = RecordOf(ListBox1->currentRow());
    if (StringGridCue->rowCount() < 1 || !record)
        return;
    TCueWriteInput input;
    input.Genre = Edit_Genre->text();
    input.Year = Edit_Year->text();
    // ProductSite may be unset, and calling an empty std::function throws, hence the test. An
    // empty site leaves out the angle brackets as well.
    const QString site = Around.ProductSite ? Around.ProductSite() : QString();
    input.Comment = site.isEmpty() ? QString("Vyk Music Player") : "Vyk Music Player <" + site + ">";
    input.Performer = Edit_Artist->text();
    input.Album = Edit_AlbumCUE->text();
    // The audio file as it is named on disk, its extension's case kept.
    input.AudioFile = Edit_File->text() + FileExtension(record->FileName.Text());
    // The number column is not passed on; the order of the rows alone carries the numbering.
    for (int t = 0; t < StringGridCue->rowCount(); ++t)
        input.Tracks.push_back({CellText(StringGridCue, t, cueArtist), CellText(StringGridCue, t, cueTitle),
                                CellText(StringGridCue, t, cueTime)});
    // The target comes from CueWriteFileFor and not from CueFileFor, the function ReadCueSheet
    // looks up its sheet with. Keep the two apart when changing either path.
    const QString file = CueWriteFileFor(record->Path.Text(), record->FileName.Text());
    if (!WriteCueFile(file, FormatCueSheet(input))) {
        LogFmt("> NOTE: saving the CUE Sheet failed: " + file);
        ShowMessage(Tr("The CUE Sheet could not be saved") + " " + file);
        return;
    }
    LogFmt("> Saved CUE changes ...");
}

void TFormID3Tagger::SB_OpenCUEClick() { ShowMessage(Tr(kWorkInProgress)); }

void TFormID3Tagger::SpeedButton8Click() { ShowMessage(Tr(kWorkInProgress)); }

void TFormID3Tagger::SpeedButton9Click() { ShowMessage(Tr(kWorkInProgress)); }

void TFormID3Tagger::SpeedButton11Click() { ShowMessage(Tr(kWorkInProgress)); }

void TFormID3Tagger::SB_PlayFromCueClick() {
    // The song plays from its start through the player's own single-file play, so the
    // player knows what plays and a later play never opens a second deck beside it.
    const TSong *record = RecordOf(ListBox1->currentRow());
    // Tested before anything is stopped, so a click with nothing to play leaves the current
    // playback running.
    if (!record || !PlayFile)
        return;
    if (StopPlaying)
        StopPlaying();
    PlayFile(record->FullPath());
}

void TFormID3Tagger::SB_Stop2Click() {
    if (StopPlaying)
        StopPlaying();
}
