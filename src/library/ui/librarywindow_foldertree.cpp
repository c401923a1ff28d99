// The "Virtual FS" page: the folder tree of the library's songs, the song grid filled from
// the chosen folders, and "in VirtualFS", which finds a song's folder in the tree.
#include "core/ui/named.h"
#include "library/ui/librarywindow.h"

#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/ui/librarypages.h"
#include "library/ui/songgridwrite.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {
constexpr int kFolderNodeRole = Qt::UserRole; // the node's index in the folder tree

// Fills a tree left for later when its page comes into view.
class FillWhenShown : public QObject {
public:
    explicit FillWhenShown(LibraryWindow *window) : QObject(window), Window(window) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show && Window->VirtualFSStale)
            Window->FillVirtualFSTree();
        return false;
    }

private:
    LibraryWindow *Window;
};
} // namespace

void LibraryWindow::BuildVirtualFSPage(QWidget *frame) {
    TabSheetVirtualFS = Named("TabSheetVirtualFS", new QWidget(frame));
    auto *page = new QVBoxLayout(TabSheetVirtualFS);
    page->setContentsMargins(0, 0, 0, 0);
    TV_VFS = Named("TV_VFS", new QTreeWidget(TabSheetVirtualFS));
    TV_VFS->setHeaderHidden(true);
    TV_VFS->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TV_VFS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TV_VFS->setRootIsDecorated(true);
    // Every row is one line of text: the view need not measure each of them.
    TV_VFS->setUniformRowHeights(true);
    CB_SubDirs = Named("CB_SubDirs", new QCheckBox("Include subdirectories", TabSheetVirtualFS));
    page->addWidget(TV_VFS, 1);
    page->addWidget(CB_SubDirs);
    connect(TV_VFS, &QTreeWidget::itemSelectionChanged, this, [this] { TV_VFSSelectionChanged(); });
    connect(CB_SubDirs, &QCheckBox::toggled, this, [this] { CB_SubDirsChange(); });
    TabSheetVirtualFS->installEventFilter(new FillWhenShown(this));
}

void LibraryWindow::FillVirtualFSTree() {
    VirtualFSStale = false;
    // Clearing and refilling would otherwise refill the song grid half-way.
    const QSignalBlocker quiet(TV_VFS);
    TV_VFS->setUpdatesEnabled(false);
    TV_VFS->clear();
    FolderItems.clear();
    VirtualFolders = BuildFolderTree(Lib.Songs);
    const std::vector<FolderNode> &nodes = VirtualFolders.Nodes();
    FolderItems.reserve(nodes.size());
    // The items are made apart from the tree and handed to it at the end: a library of a
    // hundred thousand folders would otherwise tell the view of every single one.
    // A parent is always made before its children, so one pass in node order suffices.
    QList<QTreeWidgetItem *> roots;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        auto *item = nodes[i].Parent < 0
                         ? new QTreeWidgetItem
                         : new QTreeWidgetItem(FolderItems[static_cast<std::size_t>(nodes[i].Parent)]);
        if (nodes[i].Parent < 0)
            roots << item;
        item->setText(0, nodes[i].Text);
        item->setData(0, kFolderNodeRole, static_cast<int>(i));
        FolderItems.push_back(item);
    }
    TV_VFS->addTopLevelItems(roots);
    if (QTreeWidgetItem *first = TV_VFS->topLevelItem(0))
        TV_VFS->expandRecursively(TV_VFS->indexFromItem(first));
    TV_VFS->setUpdatesEnabled(true);
}

void LibraryWindow::RefreshVirtualFSTree() {
    if (TabSheetVirtualFS->isVisible())
        FillVirtualFSTree();
    else
        VirtualFSStale = true; // filled when the page is shown
}

void LibraryWindow::TV_VFSSelectionChanged() {
    LeavePlaylistMode();
    TV_VFS->setCursor(Qt::WaitCursor);
    std::vector<QByteArray> folders;
    for (const QTreeWidgetItem *item : TV_VFS->selectedItems())
        folders.push_back(FolderPathOf(VirtualFolders, item->data(0, kFolderNodeRole).toInt(), Lib.Songs));
    const std::vector<int> songs = SongsInFolders(Lib.Songs, Lib.SongCount, folders, CB_SubDirs->isChecked());
    // The last sort again, on the song numbers before they become rows: rows written in
    // place need not be made and exchanged into it.
    const std::optional<std::vector<int>> order = LastSongGridSortOrder(songs);
    std::vector<int> rows;
    rows.reserve(songs.size());
    for (std::size_t i = 0; i < songs.size(); ++i)
        rows.push_back(songs[order ? static_cast<std::size_t>((*order)[i]) : i]);
    WriteSongRows(Lib, SG_All, rows, false);
    if (GridSelectionAll) {
        GridSelectionAll->Reset();
        // The reset selects the first song's row; sorted after the reset, as the rows were
        // before, that selection goes with the song to its place.
        if (order) {
            const int place = static_cast<int>(std::find(order->begin(), order->end(), 0) - order->begin());
            if (place > 0 && place < static_cast<int>(order->size()))
                GridSelectionAll->Exchanged(GridAxis::Rows, 1, place + 1);
        }
    }
    AutosizeAllColumnsInTurns();
    ShowPage(TabSheetBrowser);
    TV_VFS->unsetCursor();
}

void LibraryWindow::CB_SubDirsChange() {
    TV_VFSSelectionChanged();
}

void LibraryWindow::ShowSongInVirtualFS(std::optional<int> number) {
    const std::optional<int> song = Lib.LibrarySong(number);
    if (!song)
        return;
    ShowPage(TabSheetVirtualFS);
    if (VirtualFSStale) // a window out of view shows no page
        FillVirtualFSTree();
    const int node = FolderNodeOfPath(VirtualFolders, Lib.Songs[static_cast<std::size_t>(*song)].Path.Text());
    if (node < 0 || node >= static_cast<int>(FolderItems.size()))
        return;
    QTreeWidgetItem *item = FolderItems[static_cast<std::size_t>(node)];
    const bool alreadyChosen = TV_VFS->selectedItems() == QList<QTreeWidgetItem *>{item};
    TV_VFS->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
    TV_VFS->scrollToItem(item);
    if (alreadyChosen) // no selection change to refill the grid, which may show other songs now
        TV_VFSSelectionChanged();
}

void LibraryWindow::MI_Play_ShowInVFSClick() {
    ShowSongInVirtualFS(SG_Play->RowNumber(SG_Play->Row()));
}

void LibraryWindow::MI_SGALL_ShowInVirtualFSClick() {
    ShowSongInVirtualFS(SG_All->RowNumber(SG_All->Row()));
}
