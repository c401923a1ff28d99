/*
 * Builds the dialog that edits one library song's file name and main fields, fills it from the
 * record and hands the edited values to SaveRenamedSong. The constructor creates the widgets with
 * English captions; FormShow then reloads the fields and translates most captions each time the
 * program shows the dialog. Saving gathers the widgets into a RenameSongEdit, reports the result
 * through Saved and only then tells the user. Song and Around have to be set before showing,
 * because FormShow reads both.
 */
#include "tageditor/ui/formrenamesong.h"
#include "core/ui/named.h"

#include "core/ui/showmessage.h"
#include "tageditor/tagsave.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TFormRenameSong::TFormRenameSong(QWidget *parent) : QDialog(parent) {
    setObjectName("FormRenameSong");
    setWindowTitle("Rename File");
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Takes the member pointer by reference so that the new line edit lands in it. Captions keeps
    // the bare character pointer, so a caption must outlive the dialog, as a string literal does.
    auto row = [this, form](QLineEdit *&edit, const char *caption) {
        edit = new QLineEdit(this);
        auto *label = new QLabel(QString(caption) + ":", this);
        Captions.emplace_back(label, caption);
        form->addRow(label, edit);
        return label;
    };
    LB_File = row(Edit1, "New Filename");
    LB_DBInfo = Named("LB_DBInfo", new QLabel("Database Information:", this));
    form->addRow(LB_DBInfo);
    row(EditArtist, "Artist");
    row(EditTitle, "Title");
    row(EditAlbum, "Album");
    row(EditYear, "Year");
    row(EditComment, "Comment");
    CB_Genre = Named("CB_Genre", new QComboBox(this));
    // SB_RevertClick fills the genre with setEditText, which has an effect only on an editable
    // box.
    CB_Genre->setEditable(true);
    auto *genre = new QLabel("Genre:", this);
    // This row is built by hand because the helper makes line edits only; the entry in Captions
    // lets FormShow translate its label too.
    Captions.emplace_back(genre, "Genre");
    form->addRow(genre, CB_Genre);
    // The record holds tracks up to 255; a smaller range would change a song it only shows.
    SE_track = Named("SE_track", new QSpinBox(this));
    SE_track->setRange(0, 255);
    LB_Track = Named("LB_Track", new QLabel("Track:", this));
    form->addRow(LB_Track, SE_track);
    row(Edit7, "Composer");
    row(Edit8, "Copyright");
    row(Edit2, "Original artist");
    outer->addLayout(form);
    CB_id3 = Named("CB_id3", new QCheckBox("Save database information as ID3-Tag", this));
    outer->addWidget(CB_id3);
    auto *buttons = new QHBoxLayout;
    SB_Save = Named("SB_Save", new QPushButton("Save", this));
    SB_Revert = Named("SB_Revert", new QPushButton("Revert", this));
    SB_Cancel = Named("SB_Cancel", new QPushButton("Cancel", this));
    buttons->addStretch(1);
    for (QPushButton *button : {SB_Save, SB_Revert, SB_Cancel})
        buttons->addWidget(button);
    outer->addLayout(buttons);
    connect(SB_Save, &QPushButton::clicked, this, [this] { SB_SaveClick(); });
    connect(SB_Revert, &QPushButton::clicked, this, [this] { SB_RevertClick(); });
    connect(SB_Cancel, &QPushButton::clicked, this, [this] { SB_CancelClick(); });
}

void TFormRenameSong::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Reloading then would throw away what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void TFormRenameSong::FormShow() {
    SB_RevertClick();
    setWindowTitle(Tr("Rename File"));
    // Translates from the stored English caption, not from the label's present text, so showing
    // the dialog again never translates a translation.
    for (const auto &[label, caption] : Captions)
        label->setText(Tr(caption) + ":");
    LB_DBInfo->setText(Tr("Database Information") + ":");
    CB_id3->setText(Tr("Save database information as ID3-Tag"));
    SB_Save->setText(Tr("Save"));
    SB_Revert->setText(Tr("Revert"));
    SB_Cancel->setText(Tr("Cancel"));
    // Without a song the test stops before the pointer is used. If no tag writer fits the file
    // name, the box is unticked and locked, so WriteTags reaches the save as false.
    const bool withTags = Song && TagWriterFor(Song->FileName.Text()) != TagWriter::None;
    CB_id3->setChecked(withTags);
    CB_id3->setEnabled(withTags);
}

void TFormRenameSong::SB_RevertClick() {
    // Without a song the fields keep their present contents.
    if (!Song)
        return;
    Edit1->setText(Song->FileName.Text());
    EditArtist->setText(Song->Artist.Text());
    EditTitle->setText(Song->Title.Text());
    EditAlbum->setText(Song->Album.Text());
    EditYear->setText(Song->Year.Text());
    EditComment->setText(Song->Comment.Text());
    CB_Genre->setEditText(Song->Genre.Text());
    SE_track->setValue(Song->Track);
    Edit7->setText(Song->Composer.Text());
    Edit8->setText(Song->Copyright.Text());
    Edit2->setText(Song->OrigArtist.Text());
}

void TFormRenameSong::SB_SaveClick() {
    if (!Song) {
        reject();
        return;
    }
    RenameSongEdit edit;
    edit.FileName = Edit1->text();
    edit.Artist = EditArtist->text();
    edit.Title = EditTitle->text();
    edit.Album = EditAlbum->text();
    edit.Year = EditYear->text();
    edit.Comment = EditComment->text();
    edit.Genre = CB_Genre->currentText();
    edit.Track = SE_track->value();
    edit.Composer = Edit7->text();
    edit.Copyright = Edit8->text();
    edit.OrigArtist = Edit2->text();
    edit.WriteTags = CB_id3->isChecked();
    const RenameSongResult result = SaveRenamedSong(*Song, edit);
    // The dialog disappears before the message boxes open; accept() at the end sets the result
    // that exec() returns.
    hide();
    // The music database follows the new name before any box waits for the user: a crash
    // while it is open would otherwise cost the song its rating and play count.
    if (Saved)
        Saved(result);
    // The rename and the tags are reported separately, so one save can show two boxes. With
    // neither a rename nor a refusal text, the first box is left out.
    if (result.Renamed)
        ShowMessage(Tr("Song successfully renamed."));
    else if (!result.RenameRefused.isEmpty())
        ShowMessage(Tr("The file could not be renamed") + ": " + result.RenameRefused);
    if (result.TagsTried && result.Tags == TagSaveResult::Unsupported)
        ShowMessage(Tr("Changing ID3 tags only for MP3, FLAC, APE and OGG files"));
    else if (result.TagsTried && result.Tags == TagSaveResult::Failed)
        ShowMessage(Tr("The tags could not be written") + ": " + result.Log.join(" ").trimmed());
    accept();
}

void TFormRenameSong::SB_CancelClick() { reject(); }

#include "moc_formrenamesong.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
