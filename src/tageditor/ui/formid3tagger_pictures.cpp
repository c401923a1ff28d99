// The tag editor's picture tab: the loaded row's picture read from its tag or chosen by the
// user, given to the selected rows, cleared, or saved as a file of its own.
#include "core/dialogbuttons.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/named.h"
#include "core/ui/showmessage.h"
#include "tageditor/ui/formid3tagger.h"

#include <QBuffer>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {
// Side in pixels of the square picture label, and so the largest size a picture is shown at.
constexpr int kPictureSide = 300;
// On Qt's scale of 0 to 100; used where a picture that is not a JPEG is converted for saving.
constexpr int kJpegQuality = 90;

// Tells a real path from the entries that stand for no choice. This tab writes " " for none, which
// trims to nothing and gives false; "x" gives false too, and "/music/front.jpg" gives true.
bool IsChosenFile(const QString &coverFile) { return !coverFile.trimmed().isEmpty() && coverFile != "x"; }
} // namespace

void TFormID3Tagger::BuildPictureTab() {
    auto *outer = new QVBoxLayout(TabSheet2);
    ScrollBox1 = Named("ScrollBox1", new QScrollArea(TabSheet2));
    ScrollBox1->setWidgetResizable(true);
    // The tab's controls sit in this one widget inside the scroll area, so enabling or disabling
    // ScrollBox1, as ReadCueSheet does, switches all of them together.
    auto *inside = new QWidget(ScrollBox1);
    auto *layout = new QVBoxLayout(inside);
    CB_IncludeCDCover = Named("CB_IncludeCDCover", new QCheckBox("CD Cover:", inside));
    // Disabled until ShowPicture has something to include; ClearShownPicture disables it again.
    CB_IncludeCDCover->setEnabled(false);
    layout->addWidget(CB_IncludeCDCover);
    Image2 = Named("Image2", new QLabel(inside));
    Image2->setFixedSize(kPictureSide, kPictureSide);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setFrameShape(QFrame::Box);
    Image2->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter watches the label's mouse events and calls
    // Image2Click.
    Image2->installEventFilter(this);
    layout->addWidget(Image2);
    auto *buttons = new QHBoxLayout;
    using F = TFormID3Tagger;
    AddTabButtons(inside, buttons,
                  {
                      {&F::SpeedButton1, "Read Image from ID3-Tag", &F::SpeedButton1Click},
                      {&F::SB_SearchCDCover, "Search for CD Cover", &F::SB_SearchCDCoverClick},
                      {&F::SB_OnlineCDCover, "Online", &F::SB_OnlineCDCoverClick},
                      {&F::SB_ClearPicture, "Clear CD Cover", &F::SB_ClearPictureClick},
                      {&F::SB_SavePictureAs, "Save Picture As ...", &F::SB_SavePictureAsClick},
                  });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    ButtonID3Selected_Pictures =
        Named("ButtonID3Selected_Pictures", new QPushButton("Give picture to selection", inside));
    connect(ButtonID3Selected_Pictures, &QPushButton::clicked, this, [this] { ButtonID3Selected_PicturesClick(); });
    layout->addWidget(ButtonID3Selected_Pictures);
    Label2 = Named("Label2", new QLabel(inside));
    Label14 = Named(
        "Label14",
        new QLabel(
            "If you want to save changes to the ID3-TAG picture for the selected song, you have to SAVE "
            "before selecting an other song, otherwise changes will not be saved",
            inside));
    Label14->setWordWrap(true);
    layout->addWidget(Label2);
    layout->addWidget(Label14);
    Button1 = Named("Button1", new QPushButton("Test", inside));
    Button1->setEnabled(false);
    Button1->hide();
    layout->addStretch(1);
    // The scroll area takes ownership of the widget. Its layout is in place by now, which
    // setWidget needs to show the contents properly.
    ScrollBox1->setWidget(inside);
    outer->addWidget(ScrollBox1);
    // Connected to clicked rather than toggled: it fires for the user's clicks but not for
    // setChecked, so ShowPicture and ClearShownPicture can set the box without marking the row as
    // changed.
    connect(CB_IncludeCDCover, &QCheckBox::clicked, this, [this] { CB_IncludeCDCoverClick(); });
}

bool TFormID3Tagger::eventFilter(QObject *watched, QEvent *event) {
    // The event type is tested before the cast, because only a mouse event may be read as a
    // QMouseEvent. A left-button release on the enabled label counts as the click, and returning
    // true ends its handling there.
    if (watched == Image2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && Image2->isEnabled()) {
        Image2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Settings may be null and its folder may be empty; in both cases the "cache" folder below
// ConfigDir is used.
QString TFormID3Tagger::CoverCacheDir() const {
    return Settings && !Settings->CoverCacheDir.isEmpty() ? Settings->CoverCacheDir : Around.ConfigDir + "/cache";
}

// Puts a picture on the tab and remembers it in Shown. The model is not touched: callers record
// the row's file and change marks themselves, which lets loading a row show a picture without
// marking it.
void TFormID3Tagger::ShowPicture(const TaggerPicture &picture, bool include) {
    QPixmap pixmap;
    pixmap.loadFromData(picture.Bytes);
    Shown = picture;
    // Scaled to fit the label with its proportions kept: 600 by 300 pixels become 300 by 150.
    // Shown keeps the original bytes, so saving does not use the reduced picture.
    Image2->setPixmap(pixmap.scaled(Image2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    CB_IncludeCDCover->setEnabled(true);
    CB_IncludeCDCover->setChecked(include);
}

// Resets the tab alone; the row's entries in the model stay, and callers that mean to drop them do
// so themselves.
void TFormID3Tagger::ClearShownPicture() {
    Shown = TaggerPicture{};
    Image2->clear();
    CB_IncludeCDCover->setChecked(false);
    CB_IncludeCDCover->setEnabled(false);
}

void TFormID3Tagger::MarkPictureChange(int row) {
    // The loaded row's picture is written by the next save, as the tab's note promises.
    if (!Model.IsRow(row))
        return;
    // The log line appears only for a row with no change yet. One already marked, say for a new
    // title, gets no line of its own for the cover.
    if (!Model.TagChanged[row])
        LogFmt("> CD Cover changed for " + Model.TaggerSongs[row].FileName.Text());
    Model.TagChanged[row] = true;
}

// Loads the picture for the current row, first from a file given to the row, then from the tag. If
// the given file cannot be read, the tag's picture is used instead. Nothing is marked as changed
// here.
void TFormID3Tagger::SpeedButton1Click() {
    const int r = ListBox1->currentRow();
    const TSong *record = RecordOf(r);
    if (!record)
        return;
    // Set before the picture is looked for, so the tab belongs to this row even when nothing is
    // found.
    PictureRow = r;
    const QString extension = Label16->text();
    // CoverFiles may be shorter than the list; a row past its end is treated as having no chosen
    // file.
    const QString coverFile = r < Model.CoverFiles.size() ? Model.CoverFiles[r] : QString(" ");
    const bool coverChanged = r < static_cast<int>(Model.CoverChanged.size()) && Model.CoverChanged[r];
    if (extension == ".mp3") {
        LogFmt("< " + coverFile);
        LogFmt(coverChanged ? "TRUE" : "FALSE");
    }
    // A picture given to the row is shown in place of the tag's.
    if (IsChosenFile(coverFile)) {
        if (const std::optional<TEmbeddedCover> given = ReadPictureFile(coverFile)) {
            // The third value is false for a picture from a file and true for one from the tag, as
            // in the last call below. The include box follows the row's own CoverChanged mark.
            ShowPicture({given->Bytes, given->MIMEType, false, true, false}, coverChanged);
            return;
        }
    }
    if (extension == ".mp3")
        LogFmt("GETTING FROM FILE ");
    const std::optional<TEmbeddedCover> cover =
        ReadTagPicture(record->FullPath(), record->Artist.Text(), record->Album.Text(), CoverCacheDir());
    if (!cover) {
        // Nothing the tab can show: a picture the file may still hold (a GIF) stays there.
        ClearShownPicture();
        return;
    }
    QPixmap check;
    // Decoded here only as a test and then thrown away. Shown receives the bytes as read, so the
    // picture is not encoded again.
    if (!check.loadFromData(cover->Bytes)) {
        ClearShownPicture();
        // The tag's picture stays in the file: what cannot be shown is not dropped.
        LogFmt("> ERROR on loading JPEG image on file " + record->FullPath());
        LogFmt("> the picture cannot be decoded (" + cover->MIMEType + ")");
        return;
    }
    // The tag already holds this picture, so the include box is ticked, whatever CoverChanged
    // says.
    ShowPicture({cover->Bytes, cover->MIMEType, true, true, false}, true);
}

void TFormID3Tagger::Image2Click() {
    const int r = ListBox1->currentRow();
    if (!Model.IsRow(r))
        return;
    const QString file = ChooseOpenFile ? ChooseOpenFile(Tr("Graphic Files") + " (*.jpg *.jpeg *.png);;" +
                                                         Tr("All Files") + " (*)")
                                        : QString();
    if (file.isEmpty())
        return;
    const std::optional<TEmbeddedCover> chosen = ReadPictureFile(file);
    QPixmap check;
    // The file must both be read and decode as an image, so a text file renamed to .jpg is
    // refused. The row's earlier choice is then dropped along with the shown picture.
    if (!chosen || !check.loadFromData(chosen->Bytes)) {
        ClearShownPicture();
        ShowMessage(Tr("Wrong Picture Format"));
        Model.CoverFiles[r] = " ";
        Model.CoverFile.clear();
        return;
    }
    PictureRow = r;
    ShowPicture({chosen->Bytes, chosen->MIMEType, false, true, false}, true);
    Model.CoverFiles[r] = file;
    Model.CoverChanged[r] = true;
    // CoverFile belongs to no row: it is the picture chosen last, which GivenPictureFile can hand
    // to the whole selection. CoverFiles[r] is the choice of this row.
    Model.CoverFile = file;
    MarkPictureChange(r);
}

void TFormID3Tagger::CB_IncludeCDCoverClick() {
    const int r = ListBox1->currentRow();
    LogFmt("CB_IncludeCDCover");
    LogFmt(CB_IncludeCDCover->isChecked() ? "TRUE" : "FALSE");
    if (!Model.IsRow(r))
        return;
    // The mark follows the box in both directions, and the row is marked for saving either way,
    // since leaving the picture out is a change too. Shown keeps its bytes, so ticking the box
    // again needs no new choice.
    Model.CoverChanged[r] = CB_IncludeCDCover->isChecked();
    MarkPictureChange(r);
}

void TFormID3Tagger::SB_ClearPictureClick() {
    const int r = ListBox1->currentRow();
    // Done before the row test, so the tab is emptied even when no row is current.
    ClearShownPicture();
    if (!Model.IsRow(r))
        return;
    PictureRow = r;
    // These must follow ClearShownPicture, which replaces Shown as a whole and would wipe them.
    // They set a picture the user removed apart from the plain empty state left when none was
    // found.
    Shown.Read = true;
    Shown.Cleared = true;
    Model.CoverFiles[r] = " ";
    Model.CoverChanged[r] = false;
    MarkPictureChange(r);
}

// Looks in the local cover cache and nowhere else. The file name is made from the artist and album
// editors, so text typed there but not yet applied already decides what is found.
void TFormID3Tagger::SB_SearchCDCoverClick() {
    const int r = ListBox1->currentRow();
    if (!Model.IsRow(r))
        return;
    const QString file = CoverCacheFile(CoverCacheDir(), Edit_Artist->text(), Edit_Album->text());
    const std::optional<TEmbeddedCover> cached = QFileInfo(file).isFile() ? ReadPictureFile(file) : std::nullopt;
    if (!cached) {
        // A miss empties the tab and forgets the row's chosen file. Unlike SB_ClearPictureClick,
        // it does not set Shown.Cleared or mark the row.
        ClearShownPicture();
        Model.CoverFiles[r] = " ";
        Model.CoverChanged[r] = false;
        return;
    }
    PictureRow = r;
    ShowPicture({cached->Bytes, cached->MIMEType, false, true, false}, true);
    Model.CoverFile = file;
    Model.CoverFiles[r] = file;
    Model.CoverChanged[r] = true;
    MarkPictureChange(r);
}

// Returns a file that other rows can refer to by path, or an empty string when there is none. A
// picture chosen from a file is given by its own path; any other shown picture is first written to
// a temporary file.
QString TFormID3Tagger::GivenPictureFile() {
    if (!Shown.FromTag && IsChosenFile(Model.CoverFile))
        return Model.CoverFile;
    if (Shown.Bytes.isEmpty())
        return {};
    // The tag's own picture has no file: a private copy is given, which lives as long as
    // the program's temporary folder.
    const QString folder = TCoverExtractor::TempDir();
    if (folder.isEmpty())
        return {};
    // The X's are replaced by characters that make the name unique, so an earlier copy still named
    // by some row is not overwritten. An unknown picture type gives a name without an extension.
    QTemporaryFile copy(folder + "/given-XXXXXX" + TCoverExtractor::ExtensionForMime(Shown.MIMEType).value_or(""));
    // The temporary file would otherwise be deleted when this method returns, while the rows still
    // keep its path for the save.
    copy.setAutoRemove(false);
    // A short write or a failed flush gives no path at all, so a partly written picture is not
    // handed to the rows.
    if (!copy.open() || copy.write(Shown.Bytes) != Shown.Bytes.size() || !copy.flush())
        return {};
    Model.CoverFile = copy.fileName();
    return Model.CoverFile;
}

void TFormID3Tagger::ButtonID3Selected_PicturesClick() {
    const QString file = GivenPictureFile();
    if (file.isEmpty())
        return;
    // Notes whether the row shown on the tab is among those given the picture. Once true it stays
    // true for the rest of the loop, wherever that row stands in the selection.
    bool loadedRowGiven = false;
    for (int row : SelectedRows()) {
        Model.CoverChanged[row] = true;
        Model.CoverFiles[row] = file;
        LogFmt("> CD Cover changed for " + Model.TaggerSongs[row].FileName.Text());
        // Marked, so the next save writes the picture into every row given it, not only
        // into the loaded one.
        Model.TagChanged[row] = true;
        loadedRowGiven = loadedRowGiven || row == PictureRow;
    }
    // The loaded row is saved with the picture the tab shows: the tab shows the given one,
    // or the row would keep its own (none, when another row's picture was chosen earlier).
    if (loadedRowGiven)
        if (const std::optional<TEmbeddedCover> given = ReadPictureFile(file))
            ShowPicture({given->Bytes, given->MIMEType, false, true, false}, true);
}

// Saves the picture in Shown, whether it came from the tag or from a file. Neither the row nor its
// marks are changed.
void TFormID3Tagger::SB_SavePictureAsClick() {
    if (Shown.Bytes.isEmpty()) {
        ShowMessage(Tr("Nothing to save") + " ...");
        return;
    }
    const QString file = ChooseSaveFile ? ChooseSaveFile(".jpg", Tr("JPEG Files") + " (*.jpg *.jpeg)") : QString();
    if (file.isEmpty())
        return;
    // An existing file is overwritten only after a YES. Any other answer, or no dialog to ask
    // with, cancels the save.
    if (QFileInfo::exists(file) &&
        (!Around.Dialog || Around.Dialog->ShowWith(Tr("WARNING"), file, Tr("already exists"), Tr("OVERWRITE ?"),
                                                   Btns{kModalNo, Tr("NO"), kModalYes, Tr("YES")},
                                                   false) != kModalYes)) {
        ShowMessage(Tr("Saving has been cancelled"));
        return;
    }
    // A JPEG is written as it is; another picture is turned into one.
    QByteArray jpeg = Shown.Bytes;
    // The type is compared exactly: "image/jpeg" keeps its bytes without loss, while "image/png"
    // is decoded and encoded anew.
    if (Shown.MIMEType != "image/jpeg") {
        jpeg.clear();
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // Bytes that do not decode give a null image, whose save returns false. Emptying the array
        // drops any partial output and lets the test below report the failure.
        if (!QImage::fromData(Shown.Bytes).save(&buffer, "JPEG", kJpegQuality))
            jpeg.clear();
    }
    // The old file is replaced only once the new one is complete.
    if (jpeg.isEmpty() || !WritePictureFile(file, jpeg)) {
        ShowMessage(Tr("The picture could not be saved") + " " + file);
        return;
    }
    ShowMessage(Tr("CD Cover saved as") + " " + file);
}

void TFormID3Tagger::SB_OnlineCDCoverClick() { ShowMessage(Tr(kWorkInProgress)); }

// Sets the texts of the three tabs in the current language. It uses their widgets directly, so the
// tabs must have been built before.
void TFormID3Tagger::TranslateTabs() {
    CB_IncludeLyric->setText(Tr("Include Lyric in ID3 Tag"));
    const std::pair<QWidget *, const char *> hints[] = {
        {SB_OpenLyric, "Open Lyric"},
        {SB_Empty_Lyric, "Clear Lyric"},
        {SB_SaveLyricLocalStorage, "Save Lyric"},
        {SB_ReloadLyric, "Reload Lyric from cache.  If Lyric is not found in cache, Lyric get cleared."},
        {SB_SaveAsLyric, "Save Lyric as ..."},
        {SB_ReloadLyric1, "Reload Lyric from the Internet"},
        {SpeedButton2, "Don't save lyric for selected"},
        {SpeedButton3, "Save lyric for selected"},
        {SB_SaveCUE, "Save CUE Sheet"},
        {SpeedButton8, "Add Track"},
        {SpeedButton9, "Remove Track"},
        {SB_PlayFromCue, "Play Song from CUE point selected"},
        {SpeedButton11, "Set CUE point for selected song"},
        {SB_Stop2, "Stop Playback"},
        {SpeedButton1, "Read Image from ID3-Tag"},
        {SB_SearchCDCover, "Search for CD Cover"},
        {SB_ClearPicture, "Clear CD Cover"},
        {SB_SavePictureAs, "Save Picture As ..."},
    };
    for (const auto &[widget, text] : hints)
        widget->setToolTip(Tr(text));
    Label3->setText(Tr("If you uncheck this option, the lyric will not be saved in the ID3-Tag (Only "
                       "MP3/FLAC/APE/OGG/OPUS supported).  Existing Lyrics in the ID3-Tag will be removed."));
    Label4->setText(Tr("Save changes in the Lyric before chosing another song, otherwise you will lose the changes."));
    Label14->setText(Tr("If you want to save changes to the ID3-TAG picture for the selected song, you have to SAVE "
                        "before selecting an other song, otherwise changes will not be saved"));
    CB_IncludeCDCover->setText(Tr("CD Cover") + ":");
    // Only the buttons with full-text captions are listed; those with short captions keep them and
    // are explained by their hints.
    const std::pair<QToolButton *, const char *> captions[] = {{SpeedButton1, "Read Image from ID3-Tag"},
                                                                {SB_SearchCDCover, "Search for CD Cover"},
                                                                {SB_ClearPicture, "Clear CD Cover"},
                                                                {SB_SavePictureAs, "Save Picture As ..."}};
    for (const auto &[button, text] : captions)
        button->setText(Tr(text));
    ButtonID3Selected_Pictures->setText(Tr("Give picture to selection"));
    // The index is looked up from the page itself, so the captions stay right if the order of the
    // tabs changes.
    PageControl2->setTabText(PageControl2->indexOf(TabSheet2), Tr("Pictures"));
    PageControl2->setTabText(PageControl2->indexOf(TabSheet3), Tr("CUE Sheet"));
    PageControl2->setTabText(PageControl2->indexOf(TabSheet4), Tr("Lyrics"));
    // Text already there is left alone, because it tells whether the loaded song has a sheet;
    // ReadCueSheet sets it in the current language.
    if (Label_CUE->text().isEmpty())
        Label_CUE->setText(Tr("No CUE Sheet found"));
}
