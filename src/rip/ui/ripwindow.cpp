/*
 * Joins the CD and DVD pages to the code that reads, plays and rips discs. A button asks Page to
 * do the work, and ShowPage then copies Page.View into the widgets, so the view is the source and
 * the widgets follow; an edited cell is written to both. For a rip, the grid goes to the rip
 * dialog, whose loop calls back into RipTrack, Encode and Cancel here, and these pass the work on
 * to Ripper and Jobs. Grid rows count from 1 below the title row, tracks from 0, so most calls
 * between the two shift by one.
 */
#include "rip/ui/ripwindow.h"
#include "core/ui/named.h"

#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "rip/dvdidentify.h"
#include "rip/encoderjobs.h"
#include "rip/externalapps.h"
#include "rip/ripwav.h"
#include "rip/trackripper.h"
#include "rip/ui/formfillincd.h"
#include "rip/ui/formlameconfig.h"
#include "rip/ui/formrip.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

// The grid's rows as the player's CD list: Next and Previous select a row and start it.
class RipWindow::CDListPort : public SourceListPort {
public:
    // Only stores the reference: RipWindow makes this port in its initializer list, before
    // StringGridCD exists, so the window must not be asked for anything here.
    explicit CDListPort(RipWindow &window) : Window(window) {}
    int RowCount() const override { return Window.StringGridCD->RowCount(); }
    int CurrentRow() const override { return Window.StringGridCD->Row(); }
    void SetCurrentRow(int row) override { Window.StringGridCD->SetRow(row); }
    // Starts the row that SetCurrentRow chose, by the same path as a double click of the mouse, so
    // the row check and the choice by disc type are made there.
    void DblClick() override { Window.StringGridCDDblClick(); }

private:
    RipWindow &Window;
};

namespace {
// The wait cursor while the drive, the database or the media player is asked.
class BusyCursor {
public:
    // Override cursors stack, so each one set needs its own restore; the destructor does it on
    // every way out of the block.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QToolButton *Button(const QString &caption, const QString &hint, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}
} // namespace

RipWindow::RipWindow(RipState &state, TSettings &settings, EncoderOptionRecords records, Translator translate,
                     QWidget *frame)
    : QObject(frame), Page(state, settings), State(state), Settings(settings),
      Translate(std::move(translate)), List(std::make_unique<CDListPort>(*this)) {
    Page.Ports.Translate = [this](const QString &text) { return Tr(text); };
    // Only timers and repaints run while the disc is read: a click now would start a
    // second read inside the first.
    Page.Ports.KeepAlive = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    Page.View.Memo = {Tr("To read the CD Information press the CD Button")};
    BuildReadPage();
    BuildGridPage();

    // Passes the member Translate, since the parameter of the same name in lower case was moved
    // from in the initializer list and may be empty by now.
    FormRip = std::make_unique<TFormRip>(state, settings, Translate, frame);
    FormFillInCD = std::make_unique<TFormFillInCD>(frame);
    FormLameConfig = std::make_unique<TFormLameConfig>(records, frame);
    Records = std::make_unique<EncoderOptionRecords>(records);
    Ripper = Named("Ripper", new TrackRipper(this));
    Jobs = new EncoderJobs(state, settings, this);
    // The first argument is this object as RipSteps: through it the loop reaches RipTrack, Encode
    // and Cancel.
    Rip = new RipLoop(*this, this);
    FormRip->Loop = Rip;
    // Has to follow the lines above, because it uses the dialogs, Ripper and Jobs at once.
    BuildRipPorts();
    ShowPage();
}

// The lambdas look at Ports when they are called, not now, so the frame can fill Ports after the
// constructor has run.
void RipWindow::BuildRipPorts() {
    FormFillInCD->Rip = FormRip.get();
    FormFillInCD->CDRowCount = [this] { return Page.View.RowCount(); };
    FormFillInCD->CDCell = [this](int col, int row) { return Page.View.Cell(col, row); };
    FormFillInCD->SetCDCell = [this](int col, int row, const QString &text) {
        // Page gets the text as well as the widget: a text set in the grid alone would be
        // overwritten by the next ShowPage.
        Page.SetCellFromUser(col, row, text);
        StringGridCD->SetCells(col, row, text);
    };

    FormRip->Ports.OpenOptions = [this](int page, InstallHint hint) {
        if (Ports.OpenOptions)
            Ports.OpenOptions(page, hint);
    };
    // Without a port from the frame the answer is "no track plays".
    FormRip->Ports.CDTrackPlaying = [this] { return Ports.CDTrackPlaying && Ports.CDTrackPlaying(); };
    FormRip->Ports.StopCDTrack = [this] {
        if (Ports.StopPlaying)
            Ports.StopPlaying();
    };
    FormRip->Ports.EnableMainWindow = [this](bool enabled) {
        if (Ports.EnableMainWindow)
            Ports.EnableMainWindow(enabled);
    };
    FormRip->Ports.FillInFromCDGrid = [this](int column) { FillIn(column); };
    FormRip->Ports.FillInCredit = [this](const QString &caption, int column) {
        // Row 1 is the first track, as row 0 holds the titles; its credit goes along as the text
        // to start from.
        FormFillInCD->Ask(caption, FormRip->StringGrid1->Cells(column, 1));
    };
    FormRip->Ports.RipStarting = [this](const RipChoices &choices, const QPixmap &cover) {
        RipStarting(choices, cover);
    };

    connect(Ripper, &TrackRipper::Progress, this, [this](int position, int maximum) {
        // The maximum comes first, because a progress bar ignores a value outside its range: with
        // an old maximum of 100, position 250 of 300 would be dropped.
        FormRip->ProgressBarRip->setMaximum(maximum);
        FormRip->ProgressBarRip->setValue(position);
    });
    connect(Ripper, &TrackRipper::Log, this, [this](const QString &line) { Memo1->appendPlainText(line); });

    Jobs->Ports.Translate = [this](const QString &text) { return Tr(text); };
    Jobs->Ports.Message = [](const QString &text) { ShowMessage(text); };
    Jobs->Ports.AskOverwrite = [this](const QString &fileName) {
        return Ports.AskOverwrite && Ports.AskOverwrite(fileName);
    };
    Jobs->Ports.SongReady = [this](const TSong &song) {
        if (Ports.AddSong)
            Ports.AddSong(song);
    };
}

// Takes effect for folders made from now on; a WAV folder that already exists stays in use, since
// TempDir is read only when WavFolder makes a new one.
void RipWindow::SetFolders(const QString &configDir, const QString &tempDir) {
    ConfigDir = configDir;
    TempDir = tempDir;
    FormRip->ConfigDir = configDir;
}

// Makes the folder on the first call and returns the same one afterwards. An empty string means
// that it could not be made; the next call then tries again, because the invalid object fails the
// test below.
QString RipWindow::WavFolder() {
    // A folder that went meanwhile (a cleaner of the temporary folder) is made anew.
    if (!RipFolder || !RipFolder->isValid() || !QFileInfo(RipFolder->path()).isDir()) {
        // The WAV files have fixed names: in a folder of this user only, nobody can put a
        // link in their place.
        const QString base = TempDir.isEmpty() ? QDir::tempPath() : TempDir;
        RipFolder = std::make_unique<QTemporaryDir>(base + "/" + RipFolderPattern());
        if (!RipFolder->isValid())
            return {};
    }
    return RipFolder->path();
}

void RipWindow::RemoveWavFolder() {
    // Destroying the QTemporaryDir deletes the folder with everything in it, so no encoder should
    // still be reading there. A later WavFolder call makes a new one.
    RipFolder.reset();
}

// Hands Jobs the choices, encoder options, folder and track count in one go, before the loop asks
// for the first track.
void RipWindow::RipStarting(const RipChoices &choices, const QPixmap &cover) {
    const QString folder = WavFolder();
    RipChoices chosen = choices;
    // One picture file per rip: the encoders of an earlier rip may still read theirs.
    chosen.CoverFile.clear();
    if (!cover.isNull() && !folder.isEmpty()) {
        // The counter rises before use and only for a rip with a cover: the first such rip writes
        // cover-1.jpg, the second cover-2.jpg.
        const QString file = QString("%1/cover-%2.jpg").arg(folder).arg(++RipRuns);
        // CoverFile stays empty when the picture cannot be saved, and the rip goes on without it.
        if (cover.save(file, "JPG"))
            chosen.CoverFile = file;
    }
    Jobs->Choices = chosen;
    Jobs->Options = {Records->Lame, Records->Ogg, Records->Aac, Records->Opus};
    Jobs->WavFolder = folder;
    // The title row is taken off: 13 rows make 12 tracks.
    Jobs->TrackCount = Page.View.RowCount() - 1;
}

// Each path passes on or calls done once: at once when there is no folder, otherwise through
// Ripper, which takes it over by move.
void RipWindow::RipTrack(int track, Done done) {
    const QString folder = WavFolder();
    if (folder.isEmpty()) {
        done({false, false, Tr("Cannot create the temporary folder")});
        return;
    }
    Jobs->WavFolder = folder; // the folder may have been made anew since the rip began
    const QString wav = TrackWavPath(folder, track);
    // A DVD track also needs a cell of its grid row; rows start at 1, so track 2 reads row 3.
    if (State.DiscType == kDiscDVD)
        Ripper->RipDVDTrack(track, wav, Settings.MPlayerPath, State.DVDTitle, Settings.OpticalDevice,
                            DvdProgressMaximum(Page.View.Cell(4, track + 1)), std::move(done));
    else
        Ripper->RipCDTrack(track, wav, std::move(done));
}

// Reaches the track being ripped only; encoders that Jobs has already started are not touched
// here.
void RipWindow::Cancel() {
    Ripper->Cancel();
}

// Can be called without a rip before it: the folder and the track count, which RipStarting
// normally sets, are filled in here when they are still empty or 0.
void RipWindow::Encode(int track) {
    if (Jobs->WavFolder.isEmpty())
        Jobs->WavFolder = WavFolder();
    if (Jobs->TrackCount == 0)
        Jobs->TrackCount = Page.View.RowCount() - 1;
    Jobs->Encode(track);
}

void RipWindow::ShowEncoderConfig(int encoder) {
    FormLameConfig->ShowOnTab(encoder);
}

// Defined here and not in the header, because the unique_ptr members need the full types, such as
// QTemporaryDir and TFormFillInCD, to delete their objects.
RipWindow::~RipWindow() = default;

SourceListPort &RipWindow::CDList() {
    return *List;
}

QString RipWindow::Tr(const QString &text) const {
    return Translate ? Translate(text) : text;
}

void RipWindow::BuildReadPage() {
    TabSheetCD = new QWidget;
    TabSheetCD->setObjectName("TabSheetCD");
    auto *layout = new QVBoxLayout(TabSheetCD);
    Memo1 = Named("Memo1", new QPlainTextEdit(TabSheetCD));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);

    auto *buttons = new QHBoxLayout;
    SB_ReadCD = Named("SB_ReadCD", Button(Tr("Read CD"), Tr("Read CD Info"), TabSheetCD));
    SB_ReadDVD = Named("SB_ReadDVD", Button(Tr("Read DVD"), {}, TabSheetCD));
    SpeedButton12 = Named("SpeedButton12", Button(Tr("Eject"), {}, TabSheetCD));
    SB_CDText = Named("SB_CDText", Button(Tr("CDText"), Tr("Try to read CD-text"), TabSheetCD));
    SB_RipCD = Named("SB_RipCD", Button(Tr("Rip"), Tr("Rip Tracks from the CD to MP3 or FLAC"), TabSheetCD));
    for (QToolButton *button : {SB_ReadCD, SB_ReadDVD, SpeedButton12, SB_CDText, SB_RipCD})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    LabelCDEntry = Named("LabelCDEntry", new QLabel(Tr("Choose the CD entry:"), TabSheetCD));
    // Keeps a "<" in a translated text from being read as markup.
    LabelCDEntry->setTextFormat(Qt::PlainText);
    ComboBox1 = Named("ComboBox1", new QComboBox(TabSheetCD));
    layout->addWidget(LabelCDEntry);
    layout->addWidget(ComboBox1);

    connect(SB_ReadCD, &QToolButton::clicked, this, &RipWindow::SB_ReadCDClick);
    connect(SB_ReadDVD, &QToolButton::clicked, this, &RipWindow::SB_ReadDVDClick);
    connect(SpeedButton12, &QToolButton::clicked, this, &RipWindow::SpeedButton12Click);
    connect(SB_CDText, &QToolButton::clicked, this, &RipWindow::SB_CDTextClick);
    connect(SB_RipCD, &QToolButton::clicked, this, &RipWindow::SB_RipCDClick);
    // The activated signal comes only from a choice by the user, so the index that ShowPage sets
    // does not start a new lookup.
    connect(ComboBox1, &QComboBox::activated, this, &RipWindow::ComboBox1Select);
}

void RipWindow::BuildGridPage() {
    TabSheetCD2 = new QWidget;
    TabSheetCD2->setObjectName("TabSheetCD2");
    auto *layout = new QVBoxLayout(TabSheetCD2);
    layout->setContentsMargins(0, 0, 0, 0);
    StringGridCD = Named("StringGridCD", new TStringGrid(kCDGridColumns, TabSheetCD2));
    StringGridCD->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(StringGridCD);
    connect(StringGridCD, &QAbstractItemView::clicked, this, &RipWindow::StringGridCDClick);
    // The slot takes no index from the signal and reads the grid's current row instead, which lets
    // CDListPort call it too.
    connect(StringGridCD, &QAbstractItemView::doubleClicked, this, &RipWindow::StringGridCDDblClick);
    // Lets eventFilter see the grid's key presses before the grid does.
    StringGridCD->installEventFilter(this);

    // The fill-in entries write one value into a column of every row.
    struct Entry {
        const char *Caption;
        int Column;
    };
    static const Entry entries[] = {
        {"Fill in Artist", 1}, {"Fill in Album", 3}, {"Fill in Year", 5}, {"Fill in Genre", 6}};
    PM_CD = Named("PM_CD", new QMenu(StringGridCD));
    for (const Entry &entry : entries)
        PM_CD->addAction(Tr(entry.Caption), this, [this, entry] { FillIn(entry.Column); });
    StringGridCD->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the point in the coordinates of its viewport, so the viewport has to
    // map it; mapping by the grid itself would shift the menu by the headers.
    connect(StringGridCD, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PM_CD->popup(StringGridCD->viewport()->mapToGlobal(at)); });
}

void RipWindow::ShowPage() {
    const CDPageView &view = Page.View;
    Memo1->setPlainText(view.Memo.join('\n'));
    {
        // Clearing and refilling changes the index several times; the blocker hides these steps
        // from whoever listens to the box.
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(view.Entries);
        ComboBox1->setCurrentIndex(view.ChosenEntry);
    }
    ComboBox1->setEnabled(view.EntriesEnabled);
    SB_CDText->setVisible(view.CDTextShown);
    SB_RipCD->setEnabled(view.RipEnabled);
    // Read before the row count changes and set again once the cells are filled, so that a refresh
    // keeps the place in the list.
    const int row = StringGridCD->Row();
    StringGridCD->SetRowCount(view.RowCount());
    for (int r = 0; r < view.RowCount(); ++r)
        for (int c = 0; c < kCDGridColumns; ++c)
            StringGridCD->SetCells(c, r, view.Cell(c, r));
    StringGridCD->SetRow(row);
    StringGridCD->resizeColumnsToContents();
}

void RipWindow::SB_ReadCDClick() {
    if (Ports.HidePanelVolume)
        Ports.HidePanelVolume();
    {
        // The inner block ends the wait cursor as soon as the disc is read, before the page is
        // refilled.
        const BusyCursor busy;
        Page.ReadCD();
    }
    ShowPage();
}

void RipWindow::ComboBox1Select() {
    {
        const BusyCursor busy;
        Page.ChooseEntry(ComboBox1->currentIndex());
    }
    ShowPage();
}

void RipWindow::SB_CDTextClick() {
    Page.ReadCDText();
    ShowPage();
}

void RipWindow::SB_ReadDVDClick() {
    if (Ports.HidePanelVolume)
        Ports.HidePanelVolume();
    {
        const BusyCursor busy;
        Page.ReadDVD();
    }
    ShowPage();
}

// Empty artists or titles only bring a warning, while a missing target folder ends the attempt:
// after choosing one in the options, the user presses the button again.
void RipWindow::SB_RipCDClick() {
    if (Ports.HidePanelVolume)
        Ports.HidePanelVolume();
    const CDPageView &view = Page.View;
    for (int r = 1; r < view.RowCount(); ++r)
        if (view.Cell(1, r).isEmpty() || view.Cell(2, r).isEmpty()) {
            ShowMessage(Tr("You did not fill in all the Artist & Title fields"));
            // Leaves the loop, not the method: one message is enough for any number of empty
            // fields.
            break;
        }
    if (Settings.RipTarget.isEmpty()) {
        ShowMessage(Tr("No target folder is selected, please select a target folder"));
        if (Ports.OpenOptions)
            Ports.OpenOptions(kOptionsPageRipCD, kNoHint);
        return;
    }
    // Row r belongs to record r - 1, and the second limit keeps the index inside CDTracks however
    // many rows the grid has. Artist, title and album are copied even when empty; an empty year or
    // genre leaves the record's value alone.
    for (int r = 1; r < view.RowCount() && r <= kCDTrackRecords; ++r) {
        TCD &track = State.CDTracks[size_t(r - 1)];
        track.Artist = view.Cell(1, r);
        track.Title = view.Cell(2, r);
        track.Album = view.Cell(3, r);
        if (!view.Cell(5, r).isEmpty())
            track.Year = view.Cell(5, r);
        if (!view.Cell(6, r).isEmpty())
            track.Genre = view.Cell(6, r);
    }
    // The dialog is filled first, because exec returns only when it is closed.
    FormRip->Prepare(view.Grid, view.RipCddb);
    FormRip->exec();
}

// Serves the grid's menu and, through FillInFromCDGrid, the rip dialog. Only artist and album
// start with the first track's text; a column missing from the table does nothing.
void RipWindow::FillIn(int cdColumn) {
    if (!Page.View.HasTrackRows())
        return;
    static const std::pair<int, const char *> captions[] = {
        {1, "Artist:"}, {3, "Album:"}, {5, "Year:"}, {6, "Genre:"}};
    for (const auto &[column, caption] : captions)
        if (column == cdColumn) {
            const bool prefill = column == 1 || column == 3;
            FormFillInCD->Ask(caption, prefill ? Page.View.Cell(column, 1) : QString());
            StringGridCD->resizeColumnsToContents();
            return;
        }
}

void RipWindow::MenuItem44Click() {
    FillIn(1);
}

void RipWindow::MenuItem50Click() {
    FillIn(3);
}

void RipWindow::MenuItem52Click() {
    FillIn(5);
}

void RipWindow::MenuItem53Click() {
    FillIn(6);
}

void RipWindow::StringGridCDClick() {
    if (Ports.HidePanelVolume)
        Ports.HidePanelVolume();
}

// Works on the grid's current row, so a caller has to select the edited row first.
void RipWindow::StringGridCDEditingDone() {
    Page.EditingDone(StringGridCD->Row());
    StringGridCD->resizeColumnsToContents();
}

void RipWindow::StringGridCDDblClick() {
    const int row = StringGridCD->Row();
    // Row 0 holds the titles and cannot be played; no selection ends here too if it gives a row
    // below 1.
    if (row < 1 || row >= StringGridCD->RowCount())
        return;
    if (State.DiscType == kDiscAudioCD) {
        // Row 3 plays track 2, as tracks count from 0; the DVD branch below passes the row itself,
        // so row 3 is chapter 3.
        PlayTrack(row - 1);
    } else if (State.DiscType == kDiscDVD) {
        // The chapter plays in the media player's own window; the player is not involved.
        if (QFileInfo(Settings.MPlayerPath).isFile())
            StartDetached(Settings.MPlayerPath,
                          DvdChapterPlayArguments(State.DVDTitle, row, Settings.OpticalDevice));
    }
}

// The captions come from the track record, not from the grid's cells. A track outside the records
// is ignored.
void RipWindow::PlayTrack(int track) {
    if (track < 0 || track >= kCDTrackRecords || !Ports.PlayCDTrack)
        return;
    const TCD &record = State.CDTracks[size_t(track)];
    NowPlaying captions;
    captions.Title = record.Title;
    captions.Artist = record.Artist;
    captions.Album = record.Album;
    captions.TimeText = record.Time;
    Ports.PlayCDTrack(track, captions);
}

// The channel is stopped and the page cleared before the command starts, and both stay so even if
// the command is not found.
void RipWindow::SpeedButton12Click() {
    if (Ports.StopCDChannel)
        Ports.StopCDChannel();
    Page.ClearForEject();
    ShowPage();
    const QString eject = FindOnPath("eject", SystemSearchPlaces());
    if (!StartDetached(eject, {}))
        ShowMessage(Tr("EJECT command not found"));
}

void RipWindow::EditCurrentCell() {
    const QModelIndex current = StringGridCD->currentIndex();
    if (!current.isValid() || current.column() < 1)
        return;
    // The model's rows leave out the title row, so model row 0 is grid row 1.
    EditRow = current.row() + 1;
    EditCol = current.column();
    if (!CellEditor) {
        // One editor serves all cells. It is a child of the viewport because visualRect, which
        // places it, gives viewport coordinates.
        CellEditor = Named("CellEditor", new QLineEdit(StringGridCD->viewport()));
        connect(CellEditor, &QLineEdit::editingFinished, this, [this] {
            if (!Editing)
                return; // focus left after the edit was taken
            // Cleared before hide(), because hiding takes the focus away and can send
            // editingFinished again; the test above then stops that second run.
            Editing = false;
            CellEditor->hide();
            Page.SetCellFromUser(EditCol, EditRow, CellEditor->text());
            StringGridCD->SetCells(EditCol, EditRow, CellEditor->text());
            // The focus may have left through a click on another row, and StringGridCDEditingDone
            // reads the current one, so the edited row is selected again first.
            StringGridCD->SetRow(EditRow);
            StringGridCDEditingDone();
            StringGridCD->setFocus();
        });
    }
    CellEditor->setGeometry(StringGridCD->visualRect(current));
    CellEditor->setText(StringGridCD->Cells(EditCol, EditRow));
    Editing = true;
    CellEditor->show();
    CellEditor->setFocus();
    CellEditor->selectAll();
}

bool RipWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == StringGridCD && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return) {
            EditCurrentCell();
            // The key ends here; otherwise the grid would act on it as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_ripwindow.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
