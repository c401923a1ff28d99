// The Files tab: a folder tree and a file list of the whole disk, the CUE sheet of the
// clicked file, playing a file as a single file and jumping to one of its CUE tracks.
#include "core/ui/named.h"
#include "library/ui/librarywindow.h"

#include "core/corestate.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "library/cuesheet.h"
#include "library/ui/foldertreeicons.h"
#include "library/ui/librarypages.h"
#include "playback/playercore.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QStringListModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
const QStringList kBrowserMask{"*.mp3", "*.ogg", "*.flac", "*.m4a", "*.aac",
                               "*.mp4", "*.ape", "*.opus", "*.dff", "*.wav"};
// Shows the file list's folder in the tree when the tree comes into view.
class FindFolderWhenShown : public QObject {
public:
    explicit FindFolderWhenShown(LibraryWindow *window) : QObject(window), Window(window) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show)
            Window->ShowBrowserFolderInTree();
        return false;
    }

private:
    LibraryWindow *Window;
};
} // namespace

// The file list as the player steps through it: no title row.
class LibraryWindow::BrowserFiles : public SourceListPort {
public:
    explicit BrowserFiles(LibraryWindow &window) : W(window) {}
    int FirstRow() const override { return 0; }
    int RowCount() const override { return W.FileModel->rowCount(); }
    int CurrentRow() const override {
        const QModelIndex current = W.ShellListView1->currentIndex();
        return current.isValid() ? current.row() : -1;
    }
    void SetCurrentRow(int row) override {
        W.ShellListView1->setCurrentIndex(W.FileModel->index(row, 0));
    }
    void DblClick() override { W.ShellListView1DblClick(); }

private:
    LibraryWindow &W;
};

// The CUE rows: 1 artist, 2 title, 3 start, 4 album.
class LibraryWindow::CueRows : public SourceListPort {
public:
    explicit CueRows(LibraryWindow &window) : W(window) {}
    int RowCount() const override { return W.SG_CUE->RowCount(); }
    int CurrentRow() const override { return W.SG_CUE->Row(); }
    void SetCurrentRow(int row) override { W.SG_CUE->SetRow(row); }
    void DblClick() override { W.SG_CUEDblClick(); }
    QString Cell(int col, int row) const override { return W.SG_CUE->Cells(col, row); }

private:
    LibraryWindow &W;
};

SourceListPort &LibraryWindow::FileBrowserList() {
    return *FilesSource;
}
SourceListPort &LibraryWindow::CueList() {
    return *CueSource;
}

void LibraryWindow::BuildFileBrowser(QWidget *frame) {
    FilesSource = std::make_shared<BrowserFiles>(*this);
    CueSource = std::make_shared<CueRows>(*this);

    TabSheetFiles = Named("TabSheetFiles", new QWidget(frame));
    auto *left = new QVBoxLayout(TabSheetFiles);
    left->setContentsMargins(0, 0, 0, 0);
    FolderModel = Named("FolderModel", new FolderTreeModel(TabSheetFiles));
    FolderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    FolderModel->setReadOnly(true);
    FolderModel->setRootPath("/");
    ShellTreeView1 = Named("ShellTreeView1", new QTreeView(TabSheetFiles));
    ShellTreeView1->setModel(FolderModel);
    for (int column = 1; column < FolderModel->columnCount(); ++column)
        ShellTreeView1->hideColumn(column);
    ShellTreeView1->setHeaderHidden(true);
    ShellTreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ShellTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(ShellTreeView1, 1);
    CB_UseCue = Named("CB_UseCue", new QCheckBox("Use CUE info", TabSheetFiles));
    CB_UseCue->setChecked(true);
    CB_UseCue->setEnabled(false);
    CheckBox4 = Named("CheckBox4", new QCheckBox("Show hidden folders", TabSheetFiles));
    CheckBox4->setEnabled(false);
    left->addWidget(CB_UseCue);
    left->addWidget(CheckBox4);

    TabSheetFiles2 = Named("TabSheetFiles2", new QWidget(frame));
    auto *right = new QVBoxLayout(TabSheetFiles2);
    right->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Vertical, TabSheetFiles2);
    FileModel = Named("FileModel", new QStringListModel(TabSheetFiles2));
    ShellListView1 = Named("ShellListView1", new QListView(split));
    ShellListView1->setModel(FileModel);
    ShellListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ShellListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SG_CUE = Named("SG_CUE", new TStringGrid(5, split));
    const QStringList titles{"Tr", "Artist", "Title", "Time", "Album"};
    for (int column = 0; column < titles.size(); ++column)
        SG_CUE->SetCells(column, 0, titles[column]);
    SG_CUE->setSelectionBehavior(QAbstractItemView::SelectRows);
    split->addWidget(ShellListView1);
    split->addWidget(SG_CUE);
    right->addWidget(split);

    connect(ShellTreeView1, &QTreeView::clicked, this, [this] { ShellTreeView1Click(); });
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    ShowBrowserFolder(FolderModel->filePath(current));
            });
    connect(ShellListView1, &QListView::clicked, this, [this] { ShellListView1Click(); });
    connect(ShellListView1, &QListView::doubleClicked, this, [this] { ShellListView1DblClick(); });
    connect(SG_CUE, &QAbstractItemView::doubleClicked, this, [this] { SG_CUEDblClick(); });
    BuildFolderMenu();
    ShellTreeView1->installEventFilter(new FindFolderWhenShown(this));
    ShowBrowserFolder(Core.HomeDir.isEmpty() ? QDir::homePath() : Core.HomeDir);
}

// The file list is read when its folder is chosen: the names of the folder's music files,
// hidden ones included, sorted.
void LibraryWindow::ShowBrowserFolder(const QString &folder) {
    if (BrowserFolder == folder)
        return;
    BrowserFolder = folder;
    FileModel->setStringList(
        QDir(folder).entryList(kBrowserMask, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase));
    // Finding the folder in the tree lists every folder on the way there, and a listed folder
    // is watched: a busy one on the way (a temporary folder holding the home folder) would
    // hold the window each time it changes, while nobody looks at the tree.
    BrowserTreeStale = true;
    if (ShellTreeView1->isVisible())
        ShowBrowserFolderInTree();
}

void LibraryWindow::ShowBrowserFolderInTree() {
    if (!BrowserTreeStale)
        return;
    BrowserTreeStale = false;
    const QModelIndex inTree = FolderModel->index(BrowserFolder);
    if (inTree.isValid() && ShellTreeView1->currentIndex() != inTree) {
        ShellTreeView1->setCurrentIndex(inTree);
        ShellTreeView1->scrollTo(inTree);
    }
}

QString LibraryWindow::SelectedBrowserFile() const {
    const QModelIndex current = ShellListView1->currentIndex();
    if (!current.isValid() || !ShellListView1->selectionModel()->isSelected(current))
        return {};
    return QDir(BrowserFolder).filePath(current.data().toString());
}

void LibraryWindow::ShellTreeView1Click() {
    HideVolumePanel();
}

void LibraryWindow::ShellListView1Click() {
    HideVolumePanel();
    const QString file = SelectedBrowserFile();
    if (file.isEmpty())
        return;
    SG_CUE->SetRowCount(1);
    CueSheetFile = file;
    const std::optional<TCueSheet> sheet = ReadCueSheet(file);
    if (!sheet)
        return;
    if (!sheet->Damage.isEmpty()) {
        // A grid cut where the sheet went wrong would jump to wrong places: none is shown.
        ShowMessage(Vertaal("This CUE sheet could not be read:") + "\n" + CuePathFor(file) + "\n" + sheet->Damage);
        return;
    }
    const std::vector<TCueTrack> tracks = CueTracksOfFile(*sheet, file);
    SG_CUE->SetRowCount(static_cast<int>(tracks.size()) + 1);
    int row = 1;
    for (const TCueTrack &track : tracks) {
        const QStringList cells{QString::number(row), track.Performer, track.Title, track.Start, sheet->Album};
        for (int column = 0; column < cells.size(); ++column)
            SG_CUE->SetCells(column, row, cells[column]);
        ++row;
    }
    SG_CUE->resizeColumnsToContents();
    if (SG_CUE->RowCount() > 1)
        SG_CUE->SetRow(1);
}

void LibraryWindow::ShellListView1DblClick() {
    const QString file = SelectedBrowserFile();
    if (file.isEmpty())
        return;
    // Next and Previous select a file without clicking it: its own sheet is read first.
    if (file != CueSheetFile)
        ShellListView1Click();
    PlayBrowserFile(file);
}

void LibraryWindow::PlayBrowserFile(const QString &file) {
    if (Ports.LeaveRecordings)
        Ports.LeaveRecordings();
    if (Ports.PlayFile)
        Ports.PlayFile(file);
    if (SG_CUE->RowCount() > 1 && Ports.ShowCueTrack)
        Ports.ShowCueTrack(1, SG_CUE->Cells(4, 1), SG_CUE->Cells(2, 1), SG_CUE->Cells(1, 1));
}

void LibraryWindow::SG_CUEDblClick() {
    const int row = SG_CUE->Row();
    if (SG_CUE->RowCount() < 2 || row < 1 || row >= SG_CUE->RowCount())
        return;
    const QString start = SG_CUE->Cells(3, row);
    if (Ports.ShowElapsedText)
        Ports.ShowElapsedText(start);
    // The grid shows the sheet of the file last clicked: that file is played, even when the
    // file list's selection has since moved (by keyboard) to a file of another sheet.
    if (CueSheetFile.isEmpty())
        return;
    PlayBrowserFile(CueSheetFile);
    if (Ports.ShowCueTrack)
        Ports.ShowCueTrack(row, SG_CUE->Cells(4, row), SG_CUE->Cells(2, row), SG_CUE->Cells(1, row));
    const int length = Ports.FileTimeText ? CaptionSeconds(Ports.FileTimeText()) : 0;
    const std::optional<double> fraction = CueJumpFraction(CueStartSeconds(start), length);
    if (fraction && Ports.SeekFraction)
        Ports.SeekFraction(*fraction);
    QCoreApplication::processEvents();
    if (Ports.ReloadLyrics)
        Ports.ReloadLyrics();
}
