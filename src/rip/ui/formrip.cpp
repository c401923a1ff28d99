/*
 * Lets the user choose and retitle the tracks of a disc, then drives the rip loop over the ticked
 * rows and shows its progress. Prepare fills the labels and the grid, and must come before the
 * window is shown, because FormShow reads them for the cover and the bars. SpeedButton2Click
 * checks the choices and starts Loop, whose signals copy the edited texts into State.CDTracks,
 * mark finished rows and end in LoopFinished. Running is the lock they share: while it is set,
 * editing and closing are refused. Grid row 0 holds the headings, so grid row r belongs to
 * CDTracks[r - 1].
 */
#include "rip/ui/formrip.h"
#include "core/ui/named.h"

#include "core/settings.h"
#include "core/slugs.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "rip/encodecommand.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton *Button(const QString &caption, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setText(caption);
    return button;
}

// Plain text is forced because these labels show disc and user texts; with Qt's automatic
// detection a title containing something like "<b>" could be drawn as formatting instead of as
// written.
QLabel *Label(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The rip grid's column of each label editor, and the editor's label.
constexpr int kEditorColumn[4] = {2, 4, 6, 5};
} // namespace

// Build runs last because it already calls Tr for the legend and the two menus, so Translate has
// to be in place by then.
TFormRip::TFormRip(RipState &state, TSettings &settings, Translator translate, QWidget *parent)
    : QDialog(parent), State(state), Settings(settings), Translate(std::move(translate)) {
    setWindowTitle("Rip CD/DVD");
    setModal(true);
    Build();
}

// Without a translator the text comes back unchanged, so the window also works untranslated.
QString TFormRip::Tr(const QString &text) const {
    return Translate ? Translate(text) : text;
}

// Creates and wires the widgets once. Most captions stay empty here and are set by FormShow; the
// legend and the menu entries are translated here, at construction only.
void TFormRip::Build() {
    // It is in no layout, so nothing sizes it until FormShow stretches it over the window and
    // lowers it behind the rest.
    Image1 = Named("Image1", new QLabel(this)); // the main window's background behind everything
    Image1->setScaledContents(true);
    auto *outer = new QVBoxLayout(this);
    // Everything that must be locked during a rip is a child of Controls, so SetRunning can
    // disable it with one call. The progress bars and the two bottom buttons belong to the window
    // itself, which keeps Cancel usable while a rip runs.
    Controls = Named("Controls", new QWidget(this));
    outer->addWidget(Controls, 1);
    auto *layout = new QVBoxLayout(Controls);

    auto *top = new QHBoxLayout;
    auto *labels = new QGridLayout;
    LB_Artist = Named("LB_Artist", Label({}, Controls));
    LB_Album = Named("LB_Album", Label({}, Controls));
    QFont big = LB_Artist->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    LB_Artist->setFont(big);
    LB_Album->setFont(big);
    LB_Released = Named("LB_Released", Label({}, Controls));
    LB_Year = Named("LB_Year", Label({}, Controls));
    LB_Genre2 = Named("LB_Genre2", Label({}, Controls));
    LB_Genre = Named("LB_Genre", Label({}, Controls));
    Label18 = Named("Label18", Label({}, Controls));
    LB_cddb = Named("LB_cddb", Label({}, Controls));
    Edit1 = Named("Edit1", new QLineEdit(Controls));
    Edit2 = Named("Edit2", new QLineEdit(Controls));
    Edit3 = Named("Edit3", new QLineEdit(Controls));
    Edit4 = Named("Edit4", new QLineEdit(Controls));
    labels->addWidget(LB_Artist, 0, 0, 1, 2);
    // Each editor shares the layout cell of the label it edits and lies over it while shown. It
    // starts hidden, and LabelClick brings it up.
    labels->addWidget(Edit1, 0, 0, 1, 2);
    labels->addWidget(LB_Album, 1, 0, 1, 2);
    labels->addWidget(Edit2, 1, 0, 1, 2);
    labels->addWidget(LB_Released, 2, 0);
    labels->addWidget(LB_Year, 2, 1);
    labels->addWidget(Edit4, 2, 1);
    labels->addWidget(LB_Genre2, 3, 0);
    labels->addWidget(LB_Genre, 3, 1);
    labels->addWidget(Edit3, 3, 1);
    labels->addWidget(Label18, 4, 0);
    labels->addWidget(LB_cddb, 4, 1);
    CB_Various = Named("CB_Various", new QCheckBox(Controls));
    SB_SearchCDCover = Named("SB_SearchCDCover", Button({}, Controls));
    CB_NoFade = Named("CB_NoFade", new QCheckBox(Controls));
    CB_CopyCDCover = Named("CB_CopyCDCover", new QCheckBox(Controls));
    CB_Include = Named("CB_Include", new QCheckBox(Controls));
    CheckBox1 = Named("CheckBox1", new QCheckBox(Controls));
    CB_MakePDF = Named("CB_MakePDF", new QCheckBox(Controls));
    CheckBox1->setEnabled(false);
    CB_MakePDF->setEnabled(false);
    labels->addWidget(CB_Various, 5, 0, 1, 2);
    labels->addWidget(CB_NoFade, 6, 0, 1, 2);
    labels->addWidget(CB_CopyCDCover, 7, 0, 1, 2);
    labels->addWidget(CB_Include, 8, 0, 1, 2);
    labels->addWidget(CheckBox1, 9, 0, 1, 2);
    labels->addWidget(CB_MakePDF, 10, 0, 1, 2);
    labels->addWidget(SB_SearchCDCover, 11, 0, 1, 2);
    top->addLayout(labels, 1);
    Image2 = Named("Image2", new QLabel(Controls));
    Image2->setFixedSize(200, 200);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setFrameShape(QFrame::Box);
    top->addWidget(Image2);
    layout->addLayout(top);

    StringGrid1 = Named("StringGrid1", new TStringGrid(kRipGridColumns, Controls));
    StringGrid1->Grid()->SetCheckColumn(0); // "1" rip, "0" skip, "2" ripped
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(StringGrid1, 1);

    auto *encoder = new QHBoxLayout;
    LB_Encodewith = Named("LB_Encodewith", Label({}, Controls));
    CB_Encoder = Named("CB_Encoder", new QComboBox(Controls));
    // The position in this list is the encoder number: it is stored in Settings.Encoder, compared
    // with kEncoderLame and kEncoderFlac, and indexes the texts in CB_EncoderSelect. Reordering
    // the items means changing all of these.
    CB_Encoder->addItems({"Lame", "Flac", "OGG", "AAC", "Opus"});
    Label3 = Named("Label3", Label({}, Controls));
    encoder->addWidget(LB_Encodewith);
    encoder->addWidget(CB_Encoder);
    encoder->addWidget(Label3, 1);
    layout->addLayout(encoder);

    auto *patterns = new QGridLayout;
    RB_Artist = Named("RB_Artist", new QRadioButton(Controls));
    RB_Varia = Named("RB_Varia", new QRadioButton(Controls));
    EditRipArtist = Named("EditRipArtist", new QLineEdit(Controls));
    EditRipVarious = Named("EditRipVarious", new QLineEdit(Controls));
    SpeedButton3 = Named("SpeedButton3", Button("<", Controls));
    SpeedButton4 = Named("SpeedButton4", Button("<", Controls));
    patterns->addWidget(RB_Artist, 0, 0);
    patterns->addWidget(EditRipArtist, 0, 1);
    patterns->addWidget(SpeedButton3, 0, 2);
    patterns->addWidget(RB_Varia, 1, 0);
    patterns->addWidget(EditRipVarious, 1, 1);
    patterns->addWidget(SpeedButton4, 1, 2);
    layout->addLayout(patterns);

    auto *legend = new QHBoxLayout;
    for (const auto &[placeholder, meaning] : {std::pair{"%a", "Artist"},
                                               {"%t", "Title"},
                                               {"%l", "Title Album"},
                                               {"%n", "Track Number"},
                                               {"%1", "First letter of the Artist"}})
        legend->addWidget(Label(QString(placeholder) + ": " + Tr(meaning), Controls));
    legend->addStretch();
    layout->addLayout(legend);

    ProgressBarRip = Named("ProgressBarRip", new QProgressBar(this));
    ProgressBarTracks = Named("ProgressBarTracks", new QProgressBar(this));
    // Only a starting value: FormShow sets the maximum to the number of tracks, and
    // SpeedButton2Click to the number of rows to be ripped.
    ProgressBarTracks->setMaximum(99);
    outer->addWidget(ProgressBarRip);
    outer->addWidget(ProgressBarTracks);
    auto *buttons = new QHBoxLayout;
    SpeedButton1 = Named("SpeedButton1", Button({}, this));
    SpeedButton2 = Named("SpeedButton2", Button({}, this));
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    outer->addLayout(buttons);

    PopupMenu1 = Named("PopupMenu1", new QMenu(this));
    PopupMenu1->addAction(Tr("Load new CD Cover"), this, &TFormRip::Image2Click)
        ->setObjectName("MI_NewCDCover");
    PopupMenu1->addAction(Tr("Clear CD Cover"), this, &TFormRip::MI_ClearCoverClick)
        ->setObjectName("MI_ClearCover");
    // The right button opens the menu through this policy, while the left button is handled by
    // eventFilter and goes straight to the file chooser.
    Image2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Image2->mapToGlobal(at)); });

    // The four texts the CD grid has go through its own commands; the credits are this grid's only.
    struct Fill {
        const char *Caption, *Name, *Label;
        int CDColumn, RipColumn;
    };
    // A zero CDColumn marks a credit. "Fill in Year" has CDColumn 5 and asks for
    // FillInFromCDGrid(5); "Fill in Composer" has 0 and a label, so it asks for
    // FillInCredit("Composer:", 7), 7 being the Composer column of this grid.
    static const Fill fills[] = {{"Fill in Artist", "MI_FillArtist", nullptr, 1, 0},
                                 {"Fill in Album", "MI_FillAlbum", nullptr, 3, 0},
                                 {"Fill in Year", "MI_FillYear", nullptr, 5, 0},
                                 {"Fill in Genre", "MI_FillGenre", nullptr, 6, 0},
                                 {"Fill in Composer", "MI_FillComposer", "Composer:", 0, 7},
                                 {"Fill in Original Artist", "MI_FillOrigArtist", "Original Artist:", 0, 8},
                                 {"Fill in Copyright", "MI_FillCopyRight", "Copyright:", 0, 9},
                                 {"Fill in Comment", "MI_FillComment", "Comment:", 0, 10}};
    PopupMenu2 = Named("PopupMenu2", new QMenu(this));
    for (const Fill &fill : fills)
        PopupMenu2
            ->addAction(Tr(fill.Caption), this,
                        [this, fill] {
                            if (fill.CDColumn && Ports.FillInFromCDGrid)
                                Ports.FillInFromCDGrid(fill.CDColumn);
                            else if (fill.Label && Ports.FillInCredit)
                                Ports.FillInCredit(fill.Label, fill.RipColumn);
                            // Runs whichever port was called, as the new texts may be wider than
                            // the columns.
                            FitColumns();
                        })
            ->setObjectName(fill.Name);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(StringGrid1->viewport()->mapToGlobal(at)); });

    connect(SpeedButton1, &QToolButton::clicked, this, &TFormRip::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormRip::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormRip::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFormRip::SpeedButton4Click);
    connect(SB_SearchCDCover, &QToolButton::clicked, this, &TFormRip::SB_SearchCDCoverClick);
    // activated fires only when the user picks an item, not when setCurrentIndex is called, which
    // is why FormShow calls CB_EncoderSelect itself.
    connect(CB_Encoder, &QComboBox::activated, this, [this] {
        CB_EncoderSelect();
        CB_EncoderChange();
    });
    connect(StringGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // The first column is the rip choice: a click switches a row between rip and skip.
        if (index.column() != 0 || Running)
            return;
        // Model rows start at 0 below the headings while Cells counts the heading as row 0, hence
        // the 1 added here and taken off again in EditCell.
        const int row = index.row() + 1;
        const QString now = StringGrid1->Cells(0, row);
        // Anything other than "1" becomes "1", so clicking a row already marked "2" ticks it for
        // another rip.
        StringGrid1->SetCells(0, row, now == "1" ? "0" : "1");
    });
    // Column 0 is left out because it holds the rip mark, which is switched by a click and never
    // typed.
    connect(StringGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() > 0)
            EditCell(index.column(), index.row() + 1);
    });
    // QLabel has no clicked signal, so the clicks on these labels are caught in eventFilter.
    for (QLabel *label : {LB_Artist, LB_Album, LB_Genre, LB_Year, Image2})
        label->installEventFilter(this);
    for (int e = 0; e < 4; ++e) {
        QLineEdit *edit = Editor(e);
        edit->hide();
        edit->installEventFilter(this);
        // Return commits through this connection. EditDone hides the editor, and the
        // editingFinished that follows from Return or from the lost focus then finds it hidden and
        // does nothing.
        connect(edit, &QLineEdit::returnPressed, this, [this, e] { EditDone(e); });
        if (e < 3) // leaving the year's editor does not finish it
            connect(edit, &QLineEdit::editingFinished, this, [this, e] {
                if (!Editor(e)->isHidden())
                    EditDone(e);
            });
    }
    resize(900, 700);
}

// The editor numbers are 0 artist, 1 album, 2 genre and 3 year. Editor, EditorLabel and
// kEditorColumn share this order and must change together.
QLineEdit *TFormRip::Editor(int editor) const {
    QLineEdit *const edits[4] = {Edit1, Edit2, Edit3, Edit4};
    return edits[editor];
}

QLabel *TFormRip::EditorLabel(int editor) const {
    QLabel *const labels[4] = {LB_Artist, LB_Album, LB_Genre, LB_Year};
    return labels[editor];
}

// Loads a disc before the window is shown: titles the labels from the first track, decides whether
// the disc is a compilation and copies the CD grid into the rip grid.
void TFormRip::Prepare(const QVector<QStringList> &cdGrid, const QString &cddbId) {
    // The CD grid's row 0 is its heading, so 13 rows mean 12 tracks. The cap keeps r - 1 inside
    // the kCDTrackRecords entries of CDTracks.
    const int rows = std::min<int>(cdGrid.size(), kCDTrackRecords + 1);
    // One artist differing from the first track's is enough to make the disc a compilation, which
    // preselects the various folder and keeps EditDone from overwriting the rows' artists.
    IsCompilation = false;
    for (int r = 1; r < rows; ++r)
        if (State.CDTracks[size_t(r - 1)].Artist != State.CDTracks[0].Artist)
            IsCompilation = true;
    RB_Varia->setChecked(IsCompilation);
    RB_Artist->setChecked(!IsCompilation);
    CB_Various->setChecked(IsCompilation);
    LB_Artist->setText(IsCompilation ? Tr("Various artists") : State.CDTracks[0].Artist);
    LB_Album->setText(State.CDTracks[0].Album);
    LB_Year->setText(State.CDTracks[0].Year);
    LB_Genre->setText(State.CDTracks[0].Genre);
    LB_cddb->setText(cddbId);

    // At least the heading row is kept, even for an empty CD grid.
    StringGrid1->SetRowCount(std::max(rows, 1));
    // value() gives an empty text for a missing row or column, so a short CD row leaves blank
    // cells instead of failing.
    auto cell = [&cdGrid](int col, int row) { return cdGrid.value(row).value(col); };
    for (int r = 1; r < rows; ++r) {
        // A data track would become a silent file of no length: it starts unticked.
        StringGrid1->SetCells(0, r, cell(4, r) == "00:00" || State.IsDataRow(r) ? "0" : "1");
        // Source column in the CD grid for rip columns 1 to 6. CD column 4, the length tested
        // above, has no place here, so rip column 4 (Album) comes from CD column 3 and rip column
        // 5 (Year) from CD column 5.
        const int from[] = {0, 1, 2, 3, 5, 6};
        for (int c = 1; c <= 6; ++c)
            StringGrid1->SetCells(c, r, cell(from[c - 1], r));
        for (int c = 7; c <= 9; ++c)
            StringGrid1->SetCells(c, r, {});
    }
}

// Called by showEvent before the base class handles the event. It brings the captions, cover,
// folder patterns, bars and encoder up to date from the labels, the grid and Settings.
void TFormRip::FormShow() {
    if (!Background.isNull())
        Image1->setPixmap(Background);
    Image1->setGeometry(rect());
    Image1->lower();

    // The cached cover's name is built from the label texts Prepare has set, with the spaces taken
    // out of the artist before conversion. An edited label therefore leads to another file name
    // the next time this runs.
    const QString cached = ConfigDir + "/cache/" + ConvertArtist(LB_Artist->text().remove(' '), true) + "-" +
                           ConvertAlbum(LB_Album->text()) + ".jpg";
    QPixmap cover;
    // The file must both exist and load as an image; otherwise the placeholder is shown. A cached
    // cover makes the copy box available but does not tick it, unlike a cover chosen through
    // LoadCover.
    if (!ConfigDir.isEmpty() && QFileInfo::exists(cached) && cover.load(cached)) {
        Image2->setPixmap(cover.scaled(Image2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        Image2->setProperty("source", cached);
        CoverShown = true;
        CB_CopyCDCover->setEnabled(true);
    } else {
        MI_ClearCoverClick();
    }

    LB_Released->setText(Tr("Released:"));
    LB_Genre2->setText(Tr("Genre:"));
    Label18->setText(Tr("CD ID: "));
    CB_Various->setText(Tr("Various artists"));
    SB_SearchCDCover->setText(Tr("Search for CD Cover"));
    CB_NoFade->setText(Tr("Set NO FADE"));
    CB_NoFade->setToolTip(Tr("If you do not want your Ripped files to crossfade.") + "\n" +
                          Tr("This is not saved in the ID3-tags, but only in the database.") + "\n" +
                          Tr("Very usefull for life performances or continious music"));
    CB_CopyCDCover->setText(Tr("Copy CD Cover to Music Folder"));
    CB_Include->setText(Tr("Include CD Cover in ID3 Tag"));
    CheckBox1->setText(Tr("Rip to 1 File + CUE"));
    CB_MakePDF->setText(Tr("Make PDF booklet"));
    LB_Encodewith->setText(Tr("Encode with"));
    RB_Artist->setText(Tr("Rip to artist folder:"));
    RB_Varia->setText(Tr("Rip to various folder:"));
    SpeedButton1->setText(Tr("Cancel"));
    SpeedButton2->setText(Tr("Rip"));
    const char *const titles[kRipGridColumns] = {
        "Rip",   "Track",    "Artist",          "Title",     "Album",  "Year",
        "Genre", "Composer", "Original Artist", "Copyright", "Comment"};
    for (int c = 0; c < kRipGridColumns; ++c)
        StringGrid1->SetCells(c, 0, Tr(titles[c]));

    ProgressBarTracks->setValue(0);
    ProgressBarRip->setValue(0);
    // Remembered so that SpeedButton3Click and SpeedButton4Click can undo edits to the patterns.
    // Settings itself is not changed until a rip starts.
    SavedFormatSingle = Settings.RipFormatSingle;
    SavedFormatCompilation = Settings.RipFormatCompilation;
    EditRipArtist->setText(SavedFormatSingle);
    EditRipVarious->setText(SavedFormatCompilation);
    FitColumns();
    // RowCount includes the heading. The minimum of 1 matters because a QProgressBar with a range
    // of 0 to 0 shows a busy animation instead of a position.
    ProgressBarTracks->setMaximum(std::max(1, StringGrid1->RowCount() - 1));
    // A stored number outside the list falls back to encoder 0, and CB_EncoderSelect then writes
    // that 0 back to Settings.
    CB_Encoder->setCurrentIndex(Settings.Encoder < kEncoderCount ? Settings.Encoder : 0);
    CB_EncoderSelect();
}

void TFormRip::FitColumns() {
    StringGrid1->resizeColumnsToContents();
}

void TFormRip::CB_EncoderSelect() {
    // currentIndex is -1 when nothing is selected. Raising it to 0 first matters, since -1 cast to
    // uint8_t would be stored as 255.
    Settings.Encoder = uint8_t(std::max(0, CB_Encoder->currentIndex()));
    static const char *const results[kEncoderCount] = {
        "This setting will encode to MP3", "This setting will encode to FLAC",
        "This setting will encode to OGG", "This setting will encode to AAC (Under development)",
        "This setting will encode to OPUS"};
    Label3->setText(Tr(results[Settings.Encoder < kEncoderCount ? Settings.Encoder : 0]));
}

// An encoder that takes no cover has the box both disabled and cleared, so the tick does not come
// back by itself when the user returns to one that does.
void TFormRip::CB_EncoderChange() {
    const bool cover = EncoderTakesCover(CB_Encoder->currentIndex());
    CB_Include->setEnabled(cover);
    if (!cover)
        CB_Include->setChecked(false);
}

void TFormRip::SpeedButton3Click() {
    EditRipArtist->setText(SavedFormatSingle);
}

void TFormRip::SpeedButton4Click() {
    EditRipVarious->setText(SavedFormatCompilation);
}

void TFormRip::SB_SearchCDCoverClick() {
    ShowMessage("Not Yet Functional");
}

// A cancelled file dialog gives an empty name; that, or a file that does not load, leaves the
// present cover untouched.
void TFormRip::LoadCover(const QString &file) {
    QPixmap cover;
    if (file.isEmpty() || !cover.load(file))
        return;
    Image2->setPixmap(cover.scaled(Image2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Image2 holds only a copy scaled to fit 200 by 200, so the path is kept for SpeedButton2Click
    // to load the full-size picture again.
    Image2->setProperty("source", file);
    CoverShown = true;
    CB_CopyCDCover->setEnabled(true);
    CB_CopyCDCover->setChecked(true);
}

void TFormRip::Image2Click() {
    LoadCover(QFileDialog::getOpenFileName(this, {}, {}, "Graphic files (*.jpg *.jpeg *.png)"));
}

// Also the fallback in FormShow when no cached cover is found. CoverShown goes false although a
// placeholder may be visible, which keeps the placeholder from being copied or embedded as a
// cover.
void TFormRip::MI_ClearCoverClick() {
    Image2->setPixmap(PlaceholderCover.isNull() ? PlaceholderCover
                                                : PlaceholderCover.scaled(Image2->size(), Qt::KeepAspectRatio,
                                                                          Qt::SmoothTransformation));
    Image2->setProperty("source", QString());
    CoverShown = false;
    CB_CopyCDCover->setChecked(false);
    CB_CopyCDCover->setEnabled(false);
}

void TFormRip::StringGrid1EditingDone() {
    FitColumns();
}

// Opens one shared line editor over a cell, with row counted from 1 as in Cells. The heading and
// rows past the end are refused, as is any edit during a rip.
void TFormRip::EditCell(int col, int row) {
    if (Running || row < 1 || row >= StringGrid1->RowCount())
        return;
    EditRow = row;
    EditCol = col;
    if (!CellEditor) {
        // Made on first use and then reused. Its parent is the viewport because visualRect gives
        // viewport coordinates. The handler is connected once, so it finds its target cell in
        // EditRow and EditCol rather than in captured values.
        CellEditor = Named("CellEditor", new QLineEdit(StringGrid1->viewport()));
        connect(CellEditor, &QLineEdit::editingFinished, this, [this] {
            // Hiding the editor takes the focus away and can raise editingFinished a second time;
            // the hidden state stops the text from being stored twice.
            if (CellEditor->isHidden())
                return;
            CellEditor->hide();
            StringGrid1->SetCells(EditCol, EditRow, CellEditor->text());
            StringGrid1EditingDone();
        });
    }
    CellEditor->setGeometry(StringGrid1->visualRect(StringGrid1->model()->index(row - 1, col)));
    CellEditor->setText(StringGrid1->Cells(col, row));
    CellEditor->show();
    CellEditor->setFocus();
    CellEditor->selectAll();
}

void TFormRip::LabelClick(int editor) {
    if (Running)
        return;
    QLineEdit *edit = Editor(editor);
    edit->setText(EditorLabel(editor)->text());
    edit->show();
    edit->setFocus();
}

// Moves the typed text into the label and then into that column of every track row. A year of
// "1999" in editor 3, for example, goes to column 5 of rows 1 to RowCount() - 1, replacing years
// that were edited row by row.
void TFormRip::EditDone(int editor) {
    QLineEdit *edit = Editor(editor);
    // One edit can end in several signals; only the first finds the editor visible.
    if (edit->isHidden())
        return;
    QLabel *label = EditorLabel(editor);
    label->setText(edit->text());
    edit->hide();
    // A compilation keeps its rows' own artists: the label alone changes.
    if (!(editor == 0 && CB_Various->isChecked()))
        for (int r = 1; r < StringGrid1->RowCount(); ++r)
            StringGrid1->SetCells(kEditorColumn[editor], r, label->text());
    FitColumns();
}

// The label still holds the old text, so copying it back undoes the typing. Since the editor is
// hidden when the focus leaves it, the editingFinished handler does not commit.
void TFormRip::EditEscape(int editor) {
    QLineEdit *edit = Editor(editor);
    edit->setText(EditorLabel(editor)->text());
    edit->hide();
}

// Turns left clicks on the four labels and the cover into actions and catches Escape in the label
// editors. Returning true ends the event there; without it Escape would go on to the dialog, whose
// own answer to that key is to reject.
bool TFormRip::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            for (int e = 0; e < 4; ++e)
                if (watched == EditorLabel(e)) {
                    LabelClick(e);
                    return true;
                }
            if (watched == Image2 && !Running) {
                Image2Click();
                return true;
            }
        }
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        for (int e = 0; e < 4; ++e)
            if (watched == Editor(e)) {
                EditEscape(e);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// Starts a rip after a series of checks, each of which leaves the window as it was. Only then are
// the patterns saved, the rows collected, the choices handed over and the loop connected and
// started.
void TFormRip::SpeedButton2Click() {
    if (Running || !Loop)
        return;
    const int encoder = CB_Encoder->currentIndex();
    // These two encoders need a program file at the configured path. If it is missing, the options
    // open on the page for external programs with a matching hint, and the user has to press Rip
    // again afterwards.
    if ((encoder == kEncoderLame && !QFileInfo(Settings.LamePath).isFile()) ||
        (encoder == kEncoderFlac && !QFileInfo(Settings.FlacPath).isFile())) {
        if (Ports.OpenOptions)
            Ports.OpenOptions(kOptionsPageExternalApps, encoder == kEncoderLame ? kLameHint : kFlacHint);
        return;
    }
    if (State.DiscType == kDiscDVD && encoder == kEncoderFlac) {
        ShowMessage(Tr("DVD can not be ripped to FLAC yet. Please select LAME"));
        return;
    }
    // Hiding does not commit: the handlers ignore a hidden editor, so text still being typed in
    // these three is dropped.
    for (int e = 0; e < 3; ++e)
        Editor(e)->hide();
    // A track still playing is stopped before the loop starts.
    if (Ports.CDTrackPlaying && Ports.CDTrackPlaying() && Ports.StopCDTrack)
        Ports.StopCDTrack();
    Settings.RipFormatSingle = EditRipArtist->text();
    Settings.RipFormatCompilation = EditRipVarious->text();

    // Collects 1-based grid rows. With marks "1", "0", "2", "1" the list is 1 and 4: skipped rows
    // and rows already ripped stay out, and a data row stays out even if the user ticked it.
    QVector<int> rows;
    for (int r = 1; r < StringGrid1->RowCount(); ++r)
        if (StringGrid1->Cells(0, r) == "1" && !State.IsDataRow(r))
            rows.append(r);
    ProgressBarTracks->setMaximum(std::max<int>(1, int(rows.size())));
    ProgressBarTracks->setValue(0);

    RipChoices choices;
    // The folder radio button decides this, not the CB_Various box, which only governs how
    // EditDone treats the artist column.
    choices.Various = RB_Varia->isChecked();
    choices.NoFade = CB_NoFade->isChecked();
    choices.CopyCover = CoverShown && CB_CopyCDCover->isChecked();
    choices.IncludeCover = CoverShown && CB_Include->isEnabled() && CB_Include->isChecked();
    QPixmap cover;
    if (CoverShown) {
        // The picture is read again from its file at full size; the scaled one on screen serves
        // only if there is no path or the file no longer loads.
        const QString source = Image2->property("source").toString();
        if (source.isEmpty() || !cover.load(source))
            cover = Image2->pixmap();
    }
    if (Ports.RipStarting)
        Ports.RipStarting(choices, cover);

    SetRunning(true);
    // Clears connections left from an earlier run, since a second set would handle each signal
    // twice. The new ones are made before Start so that no signal is missed.
    disconnect(Loop, nullptr, this, nullptr);
    // The grid's texts go into the track record when its row starts, so edits made in the grid
    // reach State only for rows that are ripped. Row 3 fills CDTracks[2].
    connect(Loop, &RipLoop::RowStarted, this, [this](int row) {
        TCD &track = State.CDTracks[size_t(row - 1)];
        track.Artist = StringGrid1->Cells(2, row);
        track.Title = StringGrid1->Cells(3, row);
        track.Album = StringGrid1->Cells(4, row);
        track.Composer = StringGrid1->Cells(7, row);
        track.Copyright = StringGrid1->Cells(9, row);
        track.OrigArtist = StringGrid1->Cells(8, row);
        track.Comment = StringGrid1->Cells(10, row);
        // An empty year or genre cell keeps the value the record already has, whereas the texts
        // above are copied even when empty.
        if (!StringGrid1->Cells(5, row).isEmpty())
            track.Year = StringGrid1->Cells(5, row);
        if (!StringGrid1->Cells(6, row).isEmpty())
            track.Genre = StringGrid1->Cells(6, row);
        StringGrid1->SetRow(row);
        ProgressBarRip->setValue(0);
    });
    connect(Loop, &RipLoop::RowDone, this, [this](int row, int ripped) {
        // The "2" also keeps the row out of the next collection if this run is cancelled and Rip
        // is pressed again.
        StringGrid1->SetCells(0, row, "2");
        ProgressBarTracks->setValue(ripped);
    });
    connect(Loop, &RipLoop::Finished, this, &TFormRip::LoopFinished);
    Loop->Start(rows);
}

// Locks or unlocks the window and, through the port, the main window. Override cursors form a
// stack in Qt, so each call with true needs exactly one with false, or the busy cursor stays.
void TFormRip::SetRunning(bool running) {
    Running = running;
    Controls->setEnabled(!running);
    SpeedButton2->setEnabled(!running);
    if (running)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    if (Ports.EnableMainWindow)
        Ports.EnableMainWindow(!running);
}

// Ends a run. When it was not completed the window unlocks and stays open, with a message only if
// there is an error text, so a plain cancel is silent. When it was completed the dialog closes as
// accepted.
void TFormRip::LoopFinished(bool completed, const QString &error) {
    disconnect(Loop, nullptr, this, nullptr);
    if (!completed) {
        SetRunning(false);
        if (!error.isEmpty())
            ShowMessage(error);
        return;
    }
    // A short pause lets the last row's "2" and the full bar be seen before the window goes.
    QTimer::singleShot(150, this, [this] {
        SetRunning(false);
        accept();
    });
}

// During a rip this only asks the loop to stop; the window is unlocked later by LoopFinished.
// Otherwise it closes the dialog.
void TFormRip::SpeedButton1Click() {
    if (Running) {
        Loop->Cancel();
        return;
    }
    for (int e = 0; e < 3; ++e)
        Editor(e)->hide();
    // The base version is named explicitly because the override below calls this method, and a
    // plain reject() would recurse without end.
    QDialog::reject();
}

// QDialog calls this for Escape, so that key follows the same path as the Cancel button and cannot
// close the window in the middle of a rip.
void TFormRip::reject() {
    SpeedButton1Click();
}

void TFormRip::showEvent(QShowEvent *event) {
    FormShow();
    QDialog::showEvent(event);
}

void TFormRip::closeEvent(QCloseEvent *event) {
    if (Running) {
        // The window stays until the loop has ended and given the main window back.
        Loop->Cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

#include "moc_formrip.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
