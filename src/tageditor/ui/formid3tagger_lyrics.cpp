// The tag editor's lyrics tab: the loaded row's lyrics from its tag or the lyrics store, the
// include flags, and the store's save, delete, save-as and reload.
#include "core/dialogbuttons.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/named.h"
#include "core/ui/showmessage.h"
#include "tageditor/taggerlyrics.h"
#include "tageditor/tagsave.h"
#include "tageditor/ui/formid3tagger.h"

#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Shows and edits the lyrics of one song, moving text between the editor, the song's tag, a store
// file found by artist and title, and files the user picks. LoadLyrics prefers the tag and falls
// back on the store when the tag's text is short. Edits mark the row in Model.TagChanged for the
// next tag save, while the store is written by SaveLyricsToStore. LyricsRow records whose text the
// editor holds. Filling is raised while loading code sets the widgets, because their change
// signals would otherwise count as user edits.
void TFormID3Tagger::BuildLyricsTab() {
    auto *layout = new QVBoxLayout(TabSheet4);
    auto *buttons = new QHBoxLayout;
    CB_IncludeLyric = Named("CB_IncludeLyric", new QCheckBox("Include Lyric in ID3 Tag", TabSheet4));
    CB_IncludeLyric->setChecked(true);
    buttons->addWidget(CB_IncludeLyric);
    // The short captions of the tool bar; the full text is the hint (see TranslateTabs).
    using F = TFormID3Tagger;
    AddTabButtons(TabSheet4, buttons,
                  {
                      {&F::SB_OpenLyric, "Open", &F::SB_OpenLyricClick},
                      {&F::SB_Empty_Lyric, "Clear", &F::SB_Empty_LyricClick},
                      {&F::SB_SaveLyricLocalStorage, "Save", &F::SB_SaveLyricLocalStorageClick},
                      {&F::SB_ReloadLyric, "Reload", &F::SB_ReloadLyricClick},
                      {&F::SB_SaveAsLyric, "Save as", &F::SB_SaveAsLyricClick},
                      {&F::SB_ReloadLyric1, "Internet", &F::SB_ReloadLyric1Click},
                      {&F::SB_ReloadLyricFromTag, "L", &F::SB_ReloadLyricFromTagClick},
                      {&F::SpeedButton2, "-", &F::SpeedButton2Click},
                      {&F::SpeedButton3, "+", &F::SpeedButton3Click},
                  });
    SB_SaveLyricLocalStorage->setEnabled(false);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    Memo2 = Named("Memo2", new QPlainTextEdit(TabSheet4));
    layout->addWidget(Memo2, 1);
    Label3 =
        Named("Label3",
              new QLabel("If you uncheck this option, the lyric will not be saved in the ID3-Tag (Only "
                         "MP3/FLAC/APE/OGG/OPUS supported).  Existing Lyrics in the ID3-Tag will be removed.",
                         TabSheet4));
    Label4 = Named(
        "Label4",
        new QLabel(
            "Save changes in the Lyric before chosing another song, otherwise you will lose the changes.",
            TabSheet4));
    for (QLabel *note : {Label3, Label4}) {
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    // Connected after setChecked(true) above, so building the tab does not run the handlers. Both
    // signals also fire when code changes the widget, which is why the handlers test Filling.
    connect(Memo2, &QPlainTextEdit::textChanged, this, [this] { Memo2Change(); });
    connect(CB_IncludeLyric, &QCheckBox::toggled, this, [this] { CB_IncludeLyricClick(); });
}

// The path follows what the artist and title editors hold at this moment, so editing either one
// points to another store file. Without a resolver the path is empty.
QString TFormID3Tagger::LyricsStoreFile() const {
    return Around.LyricsStoreFile ? Around.LyricsStoreFile(Edit_Artist->text(), Edit_title->text()) : QString();
}

void TFormID3Tagger::LoadLyrics() {
    const int r = ListBox1->currentRow();
    if (!Model.IsRow(r))
        return;
    // IncludeLyric can be shorter than the list; a row past its end counts as not included.
    const bool include = r < static_cast<int>(Model.IncludeLyric.size()) && Model.IncludeLyric[r];
    Filling = true;
    CB_IncludeLyric->setChecked(include);
    Filling = false;
    // While a save is running the tag is not read. An included row takes its text from the store,
    // and for another row the editor is left as it is.
    if (Saver.Saving()) {
        if (include)
            LoadLyricsFromStore();
        return;
    }
    // This call may switch IncludeLyric[r] on, so the test further down reads the flag again
    // instead of using include. With one line in the tag and twenty in the store, the store's text
    // wins; with one line in the tag and none in the store, the tag's line stays.
    LoadLyricsFromTag();
    Model.LyricChanged = false;
    // Short tag lyrics give way to the store's, but only to lyrics the store has: a missing
    // store file must not empty the editor and so remove the tag's lyrics on the next save.
    if (r < static_cast<int>(Model.IncludeLyric.size()) && Model.IncludeLyric[r] &&
        LyricsLineCount(Memo2->toPlainText()) < 2 && LyricsLineCount(ReadLyricsStore(LyricsStoreFile()).value_or("")) > 0)
        LoadLyricsFromStore();
}

void TFormID3Tagger::LoadLyricsFromTag() {
    const int r = ListBox1->currentRow();
    if (!Model.IsRow(r))
        return;
    // Loading never clears a mark: edits of this row made by the tools are still to be saved.
    Model.LyricChanged = false;
    SB_SaveLyricLocalStorage->setEnabled(false);
    const TSong *record = RecordOf(r);
    // Read from the path in the library record, where the file is on disk. A row without a record
    // counts as having no lyrics.
    const QString lyrics = record ? ReadLyricsFromFile(record->FullPath()) : QString();
    Filling = true;
    // Fewer than two characters count as no lyrics: the editor is emptied and the include flag
    // stays as it was. From two characters on, the flag is switched on, in the check box and in
    // the model alike.
    if (lyrics.size() < 2) {
        Memo2->clear();
    } else {
        CB_IncludeLyric->setChecked(true);
        if (r < static_cast<int>(Model.IncludeLyric.size()))
            Model.IncludeLyric[r] = true;
        Memo2->setPlainText(lyrics);
    }
    Filling = false;
    LyricsRow = r;
}

void TFormID3Tagger::LoadLyricsFromStore() {
    const int r = ListBox1->currentRow();
    if (!Model.IsRow(r))
        return;
    // A missing store file is shown as an empty editor, so calling this replaces the text there
    // even when nothing is stored.
    const std::optional<QString> stored = ReadLyricsStore(LyricsStoreFile());
    Filling = true;
    Memo2->setPlainText(stored.value_or(QString()));
    Filling = false;
    LyricsRow = r;
    // Stored text put in the editor still has to reach the tag, so the row is marked for the next
    // save. An empty result marks nothing, and during a save the marks are left alone.
    if (LyricsLineCount(Memo2->toPlainText()) >= 1 && !Saver.Saving()) {
        Model.LyricChanged = true;
        Model.TagChanged[r] = true;
        LogFmt("> LYRICS Changed for " + Model.TaggerSongs[r].FileName.Text());
    }
}

void TFormID3Tagger::SaveLyricsToStore() {
    const QString file = LyricsStoreFile();
    // With text in the editor the store file is written. An empty editor is taken as a wish to
    // delete the stored lyrics, which needs a YES; without a dialog to ask with, the file is kept.
    if (LyricsLineCount(Memo2->toPlainText()) > 0) {
        // An empty path means there is no store file for this song and is reported like a failed
        // write.
        if (file.isEmpty() || !WriteLyricsStore(file, Memo2->toPlainText()))
            ShowMessage(Tr("The lyrics could not be saved") + " " + file);
    } else if (Around.Dialog &&
               Around.Dialog->ShowWith(Tr("WARNING"), Tr("No text available."), "", Tr("DELETE EXISTING LYRICS?"),
                                       Btns{kModalNo, Tr("NO"), kModalYes, Tr("YES")}, false) == kModalYes) {
        // Only the second button deletes; a box closed otherwise keeps the file.
        if (!DeleteLyricsStore(file))
            ShowMessage(Tr("The lyrics could not be deleted") + " " + file);
    }
    SB_SaveLyricLocalStorage->setEnabled(false);
    Model.LyricChanged = false;
}

void TFormID3Tagger::Memo2Change() {
    const int r = Model.CurrentRow;
    // The window filling the editor is no edit of the user's.
    if (Filling || !Model.IsRow(r))
        return;
    SB_SaveLyricLocalStorage->setEnabled(true);
    // LyricChanged is still false at the first edit only, so typing ten characters gives one log
    // line, not ten.
    if (!Model.LyricChanged)
        LogFmt("> LYRIC TAG changed for " + Model.TaggerSongs[r].FileName.Text());
    Model.TagChanged[r] = true;
    Model.LyricChanged = true;
    LyricsRow = r;
}

// Switching the flag is itself a change of the tag, so the row is marked even though the text is
// untouched. The size test keeps a row beyond the end of IncludeLyric from being written.
void TFormID3Tagger::CB_IncludeLyricClick() {
    const int r = Model.CurrentRow;
    if (Filling || !Model.IsRow(r) || r >= static_cast<int>(Model.IncludeLyric.size()))
        return;
    Model.IncludeLyric[r] = CB_IncludeLyric->isChecked();
    Model.TagChanged[r] = true;
    LogFmt("> INCLUDE LYRIC TAG changed for " + Model.TaggerSongs[r].FileName.Text());
}

void TFormID3Tagger::SB_OpenLyricClick() {
    const QString file = ChooseOpenFile ? ChooseOpenFile(Tr("All Files") + " (*);;" + Tr("Text Files") +
                                                         " (*.txt *.lrc);;" + Tr("Graphic Files") +
                                                         " (*.jpg *.jpeg *.png);;" + Tr("CUE Files") + " (*.cue)")
                                        : QString();
    if (file.isEmpty())
        return;
    const std::optional<QString> text = ReadLyricsStore(file);
    if (!text) {
        ShowMessage(Tr("The file could not be read") + " " + file);
        return;
    }
    // Filling is not raised here on purpose of the effect: the text change runs Memo2Change, which
    // marks the row for saving. The two lines below also hold when Memo2Change returns early
    // because there is no valid row.
    Memo2->setPlainText(*text);
    SB_SaveLyricLocalStorage->setEnabled(true);
    Model.LyricChanged = true;
}

void TFormID3Tagger::SB_Empty_LyricClick() {
    Memo2->clear();
    Model.LyricChanged = true;
    SB_SaveLyricLocalStorage->setEnabled(true);
    // If the box was ticked, this runs CB_IncludeLyricClick, which clears the flag and marks the
    // row. An already unticked box sends no signal, so the flag is also cleared directly below.
    CB_IncludeLyric->setChecked(false);
    if (const int r = Model.CurrentRow; Model.IsRow(r) && r < static_cast<int>(Model.IncludeLyric.size()))
        Model.IncludeLyric[r] = false;
}

void TFormID3Tagger::SB_SaveLyricLocalStorageClick() { SaveLyricsToStore(); }

void TFormID3Tagger::SB_ReloadLyricClick() {
    LoadLyricsFromStore();
    // LoadLyricsFromStore does not touch the save button. It is enabled here from two lines on;
    // with one line or none it keeps its state.
    if (LyricsLineCount(Memo2->toPlainText()) >= 2)
        SB_SaveLyricLocalStorage->setEnabled(true);
}

void TFormID3Tagger::SB_SaveAsLyricClick() {
    if (LyricsLineCount(Memo2->toPlainText()) == 0) {
        ShowMessage(Tr("Nothing to save") + " ...");
        return;
    }
    const QString file = ChooseSaveFile ? ChooseSaveFile(".lrc", Tr("All Files") + " (*);;" + Tr("JPEG Files") +
                                                                     " (*.jpg);;" + Tr("Lyrics") + " (*.lrc *.lyr *.txt)")
                                        : QString();
    // This writes a separate file, not the store, so LyricChanged and the save button stay as they
    // are. A cancelled dialog gives an empty name and ends without a message.
    if (!file.isEmpty() && !WriteLyricsStore(file, Memo2->toPlainText()))
        ShowMessage(Tr("The lyrics could not be saved") + " " + file);
}

void TFormID3Tagger::SB_ReloadLyric1Click() { ShowMessage(Tr(kWorkInProgress)); }

// Puts the tag's text back over whatever the editor holds; unlike LoadLyrics, it does not fall
// back on the store.
void TFormID3Tagger::SB_ReloadLyricFromTagClick() { LoadLyricsFromTag(); }

// Takes the selected rows out of lyrics saving. The choice is kept twice: in IncludeLyric, where
// the row must be within range, and in LyricsLeftOut, which takes any row number.
void TFormID3Tagger::SpeedButton2Click() {
    for (int row : SelectedRows()) {
        if (row < static_cast<int>(Model.IncludeLyric.size()))
            Model.IncludeLyric[row] = false;
        LyricsLeftOut.insert(row);
    }
    // The box is unticked under Filling, or CB_IncludeLyricClick would mark the current row as
    // changed.
    Filling = true;
    CB_IncludeLyric->setChecked(false);
    Filling = false;
}

// Reverses SpeedButton2Click for the selected rows. Removing a row that was not in LyricsLeftOut
// does nothing.
void TFormID3Tagger::SpeedButton3Click() {
    for (int row : SelectedRows()) {
        if (row < static_cast<int>(Model.IncludeLyric.size()))
            Model.IncludeLyric[row] = true;
        LyricsLeftOut.remove(row);
    }
    Filling = true;
    CB_IncludeLyric->setChecked(true);
    Filling = false;
}
