// The pop-up menus of the song grid, the queue, the album lists and the playlist list,
// the Playlists tab's buttons, the playlist name dialog, the grids' right-click, key and
// row-drag events, and the playlist commands that append rows.
#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/ui/form1.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/playlistfile.h"
#include "library/ui/formnewplaylist.h"
#include "library/ui/gridselectionview.h"
#include "library/ui/queuepaint.h"
#include "library/ui/queueview.h"
#include "online/ui/onlinewindow.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <functional>

namespace {
// The two names keep the row drags of the queue and the song grid apart. The playlist list also
// looks for the queue's name, so a queue row can be dropped there and a song grid row cannot.
const char *const kQueueRowMime = "application/x-vyk-queue-row";
const char *const kSongRowMime = "application/x-vyk-song-row";

// A menu caption shows "&" as it is instead of taking it for a shortcut mark.
QString MenuCaption(const QString &text) {
    // replace() changes the string in place, so it works on a copy. "Rock & Roll" becomes "Rock &&
    // Roll", which the menu draws with a single "&".
    return QString(text).replace("&", "&&");
}

// The grid row under a point of the grid's viewport; 0 (the title row) when none.
int GridRowAt(TStringGrid *grid, const QPoint &pos) {
    // The view counts from 0 below the title row, the grid counts the title row as 0: view row 4
    // is grid row 5. Below the last row rowAt() gives -1, which turns into 0 here.
    const int row = grid->rowAt(pos.y());
    return row >= 0 ? row + 1 : 0;
}

// Starts dragging a grid row; the drag no longer extends the grid's cell selection.
void StartRowDrag(TStringGrid *grid, const char *mime, int row) {
    // A grid without a selection view is dragged all the same.
    if (auto *view = grid->findChild<GridSelectionView *>())
        view->DragStarted();
    auto *drag = new QDrag(grid);
    auto *data = new QMimeData;
    // The row travels as decimal text, but the drop handlers below only check that the format is
    // present. They take the row from RowDrag::Row or from the queue grid's current row.
    data->setData(mime, QByteArray::number(row));
    drag->setMimeData(data);
    // exec() returns only when the drag is over and handles events meanwhile, so the drag and drop
    // events reach the filter while the mouse move that started them is still being handled.
    drag->exec(Qt::MoveAction | Qt::CopyAction);
}

// Rows of one grid dragged within that grid: armed by a left press on a row, started after
// a move of 4 pixels, and dropped only when they come from the grid itself.
struct RowDrag {
    RowDrag(const char *mime, bool anyColumn) : Mime(mime), AnyColumn(anyColumn) {}
    const char *Mime;
    bool AnyColumn; // false: only from column 0, which stands for the row header
    // In viewport coordinates; the 4 pixels are measured from here.
    QPoint PressedAt;
    // The grid row of the last left press, 0 when it hit none. It outlives Armed, because the drop
    // reads it after the drag has been disarmed.
    int Row = 0;
    // True from a left press on a row that may be dragged until the drag starts or a button is
    // released.
    bool Armed = false;

    // rightUp: a right button released; dropped(from, to): the drop, true when taken.
    bool Handle(TStringGrid *grid, QEvent *event, bool consumePress,
                const std::function<void(QPoint)> &rightUp,
                const std::function<bool(int from, int to)> &dropped) {
        // The result goes back through the event filter: true keeps the event from the grid, false
        // lets the grid handle it as well.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                PressedAt = mouse->position().toPoint();
                Row = GridRowAt(grid, PressedAt);
                const int column = grid->columnAt(PressedAt.x());
                // Row 0 is the title row or empty space, and columnAt() gives -1 to the right of
                // the last column; neither can start a drag.
                Armed = Row > 0 && (AnyColumn ? column >= 0 : column == 0);
            }
            // With consumePress the press goes no further than this filter. The queue asks for
            // that, while the song grid still gets its presses.
            return consumePress;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Sideways and downward distance are added: 3 right and 1 down make 4 and start the
            // drag, 2 right and 1 down make 3 and do not. The left button must still be held.
            if (Armed && (mouse->buttons() & Qt::LeftButton) &&
                (mouse->position().toPoint() - PressedAt).manhattanLength() >= 4) {
                // Disarmed before the drag starts, since StartRowDrag handles events until the
                // drop and the release that ends the drag need not arrive here as a mouse event.
                // Left armed, a later move could start a second drag.
                Armed = false;
                StartRowDrag(grid, Mime, Row);
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonRelease: {
            // Releasing any button disarms, so a plain click never turns into a drag later on.
            Armed = false;
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton)
                rightUp(mouse->position().toPoint());
            return false;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The enter and move events both derive from QDropEvent, so one cast serves the two.
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->source() == grid && drag->mimeData()->hasFormat(Mime))
                drag->acceptProposedAction();
            else
                drag->ignore();
            // True for a refused drag as well, so the table's own drag handling does not get to
            // decide otherwise.
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            // The conditions are tried in order, so dropped() runs only for a row of this grid. It
            // receives the pressed row and the row under the pointer, 0 when the drop lands below
            // the last row, and the drop is accepted only when it returns true.
            if (drop->source() == grid && drop->mimeData()->hasFormat(Mime) &&
                dropped(Row, GridRowAt(grid, drop->position().toPoint())))
                drop->acceptProposedAction();
            return true;
        }
        default:
            return false;
        }
    }
};

// Routes the widgets' mouse, key and drag events to the main window's handlers.
class MenuEvents : public QObject {
public:
    explicit MenuEvents(TForm1 *form) : QObject(form), Form(form) {}

    // Mouse and drag events of a grid or list arrive at its viewport, key presses at the widget
    // itself, so both are watched and told apart here. Returning true ends the event; false passes
    // it on to the widget.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == Form->SG_Play->viewport())
            return QueueViewport(event);
        if (watched == Form->SG_All->viewport())
            return SongViewport(event);
        if (watched == Form->PlayerEntries.PlayingArtist)
            return ArtistLabel(event);
        if (watched == Form->LB_Artist1->viewport() && event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            Form->LB_Artist1MouseDown(mouse->buttons(), mouse->position().toPoint().y());
            // A right click only picks the item the menu acts on; the grid stays.
            return mouse->button() == Qt::RightButton;
        }
        if (watched == Form->LB_Artist1 && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                Form->LB_Artist1KeyPress('\r');
                return true;
            }
            if (key->text() == "/") {
                Form->LB_Artist1KeyPress('/');
                return true;
            }
            // Unlike Enter and "/", the space is also left to the list: the handler runs first and
            // the key press then goes on.
            if (key->key() == Qt::Key_Space)
                Form->LB_Artist1KeyPress(' ');
            return false;
        }
        // The comparison has just shown that the object is one of the two grids, which makes the
        // cast valid.
        if (watched == Form->SG_Play || watched == Form->SG_All)
            return GridKey(static_cast<TStringGrid *>(watched), event);
        if (watched == Form->LB_Playlist->viewport())
            return PlaylistViewport(event);
        if (watched == Form->LB_Albums1->viewport() || watched == Form->LB_Albums2->viewport()) {
            if (event->type() == QEvent::MouseButtonPress) {
                auto *mouse = static_cast<QMouseEvent *>(event);
                auto *list = watched == Form->LB_Albums1->viewport() ? Form->LB_Albums1 : Form->LB_Albums2;
                // Both album lists share one handler, so the list that was pressed is passed
                // along. The press still goes on to the list.
                Form->LB_AlbumsMouseDown(list, mouse->buttons(), mouse->position().toPoint().y());
            }
            return false;
        }
        if ((watched == Form->LB_Albums1 || watched == Form->LB_Albums2) &&
            event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Return and the keypad's Enter both become '\r'. A key without text, such as Shift,
            // gives a null character, because an empty text has no first character to read; the
            // test below then leaves that key to the list.
            const QChar c = key == Qt::Key_Return || key == Qt::Key_Enter ? QChar('\r')
                            : text.isEmpty()                              ? QChar()
                                                                          : text[0];
            if (c != '\r' && c != '/')
                return false;
            if (watched == Form->LB_Albums1)
                Form->LB_Albums1KeyPress(c);
            else
                Form->LB_Albums2KeyPress(c);
            return true;
        }
        return false;
    }

private:
    bool QueueViewport(QEvent *event) {
        // The queue lets a row be dragged by any column and swallows the press. Only the target
        // row is handed to SG_PlayDragDrop; the pressed row is left in QueueDragRow.
        const bool handled = QueueDrag.Handle(
            Form->SG_Play, event, true, [this](QPoint at) { Form->SG_PlayMouseUp(Qt::RightButton, at); },
            [this](int, int to) {
                // The target is 0 when the row is dropped below the last one; it is passed on as
                // it is and the drop counts as taken.
                Form->SG_PlayDragDrop(to);
                return true;
            });
        // Copied after Handle, which has just set Row for a left press. A press of another button
        // leaves Row, and so QueueDragRow, at the row of the last left press.
        if (event->type() == QEvent::MouseButtonPress)
            Form->QueueDragRow = QueueDrag.Row;
        return handled;
    }

    // The song grid's rows are moved by dragging them by their number (column 0), which
    // stands for the row header.
    bool SongViewport(QEvent *event) {
        // The press is not swallowed here, so clicking a song row still reaches the grid while the
        // drag is being armed.
        return SongDrag.Handle(
            Form->SG_All, event, false, [this](QPoint at) { Form->SG_AllMouseUp(Qt::RightButton, at); },
            [this](int from, int to) {
                // Both ends must be real rows: a drop below the last row arrives as 0 and is
                // refused. SG_AllColRowMoved is called only after the grid has really moved the
                // row.
                if (to <= 0 || from <= 0 || !Form->SG_All->Grid()->MoveRow(from, to))
                    return false;
                Form->SG_AllColRowMoved(from, to);
                return true;
            });
    }

    // The playing artist's label: a click looks the artist up, the pointer underlines it.
    bool ArtistLabel(QEvent *event) {
        QLabel *label = Form->PlayerEntries.PlayingArtist;
        if (event->type() == QEvent::MouseButtonRelease) {
            // The release of any mouse button counts as the click.
            Form->LB_ArtiestClick();
        } else if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            const bool inside = event->type() == QEvent::Enter;
            // font() gives read-only access, so a copy is changed and set back. Entering and
            // leaving both pass here, and inside decides between setting the marks and taking them
            // away.
            QFont font = label->font();
            font.setUnderline(inside);
            label->setFont(font);
            label->setStyleSheet(inside ? "color: green;" : "");
        }
        // False in each case: the label still gets its own events.
        return false;
    }

    // Enter and "/" become the characters that the two key handlers expect. Every other key, the
    // arrows for instance, returns false and keeps its usual effect in the table.
    bool GridKey(TStringGrid *grid, QEvent *event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        QChar c;
        // Enter is known by its key code, the slash by its text, so it is found wherever the
        // keyboard layout puts it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            c = '\r';
        else if (key->text() == "/")
            c = '/';
        else
            return false;
        if (grid == Form->SG_Play)
            Form->SG_PlayKeyPress(c);
        else
            Form->SG_AllKeyPress(c);
        return true;
    }

    bool PlaylistViewport(QEvent *event) {
        QListWidget *list = Form->LB_Playlist;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Called before the list itself sees the press, which is then passed on so that the
            // list's own selection works as usual.
            Form->LB_PlaylistMouseDown(mouse->buttons(), mouse->position().toPoint().y());
            return false;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            // Only rows of the queue may be dropped on a playlist; the song grid's rows and drags
            // from elsewhere are turned away at this point.
            if (drag->source() != Form->SG_Play || !drag->mimeData()->hasFormat(kQueueRowMime)) {
                drag->ignore();
                return true;
            }
            const QModelIndex at = list->indexAt(drag->position().toPoint());
            // Remembers the playlist under the pointer for the drop. Over the empty space below
            // the list it becomes -1, which LB_PlaylistDragDrop refuses.
            Form->PlaylistDropIndex = at.isValid() ? at.row() : -1;
            // Making it the current item shows the user which playlist would receive the song.
            if (Form->PlaylistDropIndex >= 0)
                list->setCurrentRow(Form->PlaylistDropIndex);
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->source() == Form->SG_Play && drop->mimeData()->hasFormat(kQueueRowMime)) {
                // The index comes from the last enter or move event, so the song goes to the
                // playlist that was highlighted then.
                Form->LB_PlaylistDragDrop(Form->PlaylistDropIndex);
                // The song is copied and the row stays in the queue, although the drag offers a
                // move too. accept() keeps the action set here, where acceptProposedAction() would
                // put the proposed one back.
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
            }
            return true;
        }
        default:
            return false;
        }
    }

    TForm1 *Form;
    // Each grid has its own drag state, so a press in one cannot start a drag in the other. The
    // flag lets the queue drag from any column and the song grid from column 0 only.
    RowDrag QueueDrag{kQueueRowMime, true}, SongDrag{kSongRowMime, false};
};

// Shows a note with a caption and two lines of text. Without the dialog the note is dropped, so
// callers need not test for it.
void Tell(TForm1 *form, const QString &caption, const QString &line1, const QString &line3) {
    if (form->FormShowMyDialog)
        form->FormShowMyDialog->ShowWith(caption, line1, "", line3, QString(), form->Vertaal("Thanks"), false);
}

// The lambda drops the checked flag that triggered carries, so plain member functions without
// parameters can be used. The form is the connection's context, which ends the connection with it.
// The action is returned for callers that enable or retitle it later.
QAction *AddItem(QMenu *menu, const QString &caption, TForm1 *form, void (TForm1::*handler)()) {
    QAction *item = menu->addAction(caption);
    QObject::connect(item, &QAction::triggered, form, [form, handler] { (form->*handler)(); });
    return item;
}
} // namespace

// Builds the Playlists page, the menus and the event filter around widgets that must exist
// already: the grids, the lists, the tab control, the cover browser's menu, Mi_ReShuffle and the
// artist label. Call it once, since each call would create everything anew.
void TForm1::BuildMenuControls() {
    // The Playlists tab: the buttons above the list.
    const int playlistTab = PageControl1->indexOf(LB_Playlist);
    // The caption and the position are read while the list is still a tab; both are needed to put
    // the new page in the same place.
    const QString playlistCaption = PageControl1->tabText(playlistTab);
    TabSheetPlaylists = new QWidget(PageControl1);
    auto *page = new QVBoxLayout(TabSheetPlaylists);
    page->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    SB_New = new QToolButton(TabSheetPlaylists);
    SB_Save = new QToolButton(TabSheetPlaylists);
    SB_Rename = new QToolButton(TabSheetPlaylists);
    SB_Copy = new QToolButton(TabSheetPlaylists);
    SB_Delete = new QToolButton(TabSheetPlaylists);
    const std::pair<QToolButton *, const char *> captions[] = {
        {SB_New, "New"}, {SB_Save, "Save"}, {SB_Rename, "Rename"}, {SB_Copy, "Copy"}, {SB_Delete, "Delete"}};
    for (auto [button, caption] : captions) {
        button->setText(caption);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    SB_Save->setEnabled(false);
    page->addLayout(buttons);
    // removeTab() takes the list out of the tabs without deleting it, so it can move into the new
    // page below the buttons.
    PageControl1->removeTab(playlistTab);
    LB_Playlist->setParent(TabSheetPlaylists);
    page->addWidget(LB_Playlist, 1);
    PageControl1->insertTab(playlistTab, TabSheetPlaylists, playlistCaption);
    // Taking a tab out and putting one in can change the current tab, so the first one is chosen
    // explicitly.
    PageControl1->setCurrentIndex(0);
    connect(SB_New, &QToolButton::clicked, this, [this] { SB_NewClick(); });
    connect(SB_Save, &QToolButton::clicked, this, [this] { SB_SaveClick(); });
    connect(SB_Rename, &QToolButton::clicked, this, [this] { SB_RenameClick(); });
    connect(SB_Copy, &QToolButton::clicked, this, [this] { SB_CopyClick(); });
    connect(SB_Delete, &QToolButton::clicked, this, [this] { SB_DeleteClick(); });

    PM_Playlist1 = new QMenu(LB_Playlist);
    AddItem(PM_Playlist1, "Create New Playlist", this, &TForm1::SB_NewClick);
    AddItem(PM_Playlist1, "Duplicate Playlist", this, &TForm1::SB_CopyClick);
    AddItem(PM_Playlist1, "Rename Playlist", this, &TForm1::SB_RenameClick);
    AddItem(PM_Playlist1, "Delete Playlist", this, &TForm1::SB_DeleteClick);
    LB_Playlist->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a list the signal's point is in viewport coordinates, so the viewport maps it to the
    // screen. The right press has already made the item under the pointer current through
    // LB_PlaylistMouseDown, and the menu's commands work on the current item.
    connect(LB_Playlist, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PM_Playlist1->popup(LB_Playlist->viewport()->mapToGlobal(at)); });

    // The song grid's menu, in its order.
    PM_SGAll = new QMenu(SG_All);
    // This menu and the queue's are opened by SG_AllMouseUp and SG_PlayMouseUp, after the row
    // under the pointer has been dealt with, and not by a context menu policy as the playlist and
    // album menus are.
    AddItem(PM_SGAll, "Play (add to Playing Queue)", this, &TForm1::MI_SGAll_Play1Click);
    AddItem(PM_SGAll, "Play (do not add to Playing Queue)", this, &TForm1::MI_SGAll_Play2Click);
    PM_SGAll->addSeparator();
    PM_SGAll->addAction("Select All"); // no action
    QMenu *addSelected = PM_SGAll->addMenu("Add Selected");
    AddItem(addSelected, "to begin of Playing Queue", this, &TForm1::MI_SGALL_AddToBeginClick);
    AddItem(addSelected, "to end of Playing Queue", this, &TForm1::MI_SGALL_AddToEndClick);
    addSelected->addSeparator();
    AddItem(addSelected, "after song currently being played", this, &TForm1::MI_SGALL_AddAfterCurrentClick);
    AddItem(PM_SGAll, "Add all to Playing Queue", this, &TForm1::MI_SGALL_AddAllClick);
    PM_SGAll->addSeparator();
    // Empty and disabled at first, like its twin in the queue's menu. RebuildPlaylistSubmenus
    // fills both, and creating a playlist enables them.
    MI_AddToPlaylist1 = PM_SGAll->addMenu("Add to playlist");
    MI_AddToPlaylist1->setEnabled(false);
    MI_RemoveFromPlaylist =
        AddItem(PM_SGAll, "Remove song(s) from playlist", this, &TForm1::MI_RemoveFromPlaylistClick);
    MI_RemoveFromPlaylist->setEnabled(false);
    PM_SGAll->addSeparator();
    QMenu *copyTo = PM_SGAll->addMenu("Copy item to");
    AddItem(copyTo, "folder", this, &TForm1::MI_SGALL_CopyToFolderClick);
    copyTo->addSeparator();
    copyTo->addAction("N/A")->setEnabled(false);
    copyTo->addSeparator();
    copyTo->addAction("Devices")->setEnabled(false);
    AddItem(PM_SGAll, "Rename item", this, &TForm1::MI_SGALL_RenameClick);
    AddItem(PM_SGAll, "Delete item(s)", this, &TForm1::MI_SGALL_DeleteClick);
    PM_SGAll->addSeparator();
    QMenu *tools = PM_SGAll->addMenu("Tools");
    AddItem(tools, "TAG/RENAME Items", this, &TForm1::MI_SGALL_TaggerClick);
    AddItem(tools, "Search for duplicates", this, &TForm1::MenuItem170Click);
    QMenu *fading = PM_SGAll->addMenu("Fading options");
    // AddItem takes handlers of the main window only; commands that belong to other objects are
    // connected directly.
    connect(fading->addAction("Set Fade"), &QAction::triggered, this, [this] { PlayerEntries.SetFade(); });
    connect(fading->addAction("Remove Fade"), &QAction::triggered, this, [this] { PlayerEntries.RemoveFade(); });
    PM_SGAll->addSeparator();
    QMenu *show = PM_SGAll->addMenu("Show");
    AddItem(show, "Same Artist", this, &TForm1::MI_SGALL_SameArtistClick);
    AddItem(show, "Same Album", this, &TForm1::MI_SGALL_SameAlbumClick);
    AddItem(show, "Same Genre", this, &TForm1::MI_SGALL_SameGenreClick);
    AddItem(show, "Same Year", this, &TForm1::MI_SGALL_SameYearClick);
    show->addSeparator();
    AddItem(show, "Information", this, &TForm1::MI_SGALL_ShowInfoClick);
    show->addSeparator();
    AddItem(show, "in VirtualFS", this, &TForm1::MI_SGALL_ShowInVirtualFSClick);
    show->addSeparator();
    // Online() is called when the item is chosen, not while the menu is being built.
    connect(show->addAction("Show in Wikipedia (EN)"), &QAction::triggered, this,
            [this] { Online().MI_SGALL_WikiClick(); });
    AddItem(PM_SGAll, "Open folder", this, &TForm1::MI_SGALL_OpenFolderClick);
    PM_SGAll->addSeparator();
    AddItem(PM_SGAll, "About", this, &TForm1::MI_SGALL_AboutClick);
    AddItem(PM_SGAll, "Show Log", this, &TForm1::MI_SGALL_ShowLogClick);

    // The queue's menu, in its order.
    PM_Play = new QMenu(SG_Play);
    AddItem(PM_Play, "Play", this, &TForm1::MenuItem55Click);
    // An existing action is added here, so its caption and enabled state are the same wherever it
    // is shown. It must have been created before this point.
    PM_Play->addAction(Mi_ReShuffle);
    QMenu *move = PM_Play->addMenu("Move");
    AddItem(move, "selected song after song currently playing", this, &TForm1::MI_CurrentSong1Click);
    move->addAction("selected song to beginning of playlist")->setEnabled(false);
    move->addAction("selected song to end of playlist")->setEnabled(false);
    AddItem(PM_Play, "Remove Selected from Playing Queue", this, &TForm1::MenuItem61Click);
    AddItem(PM_Play, "Empty Playing Queue", this, &TForm1::MenuItem62Click);
    AddItem(PM_Play, "Save playing Queue as new playlist", this, &TForm1::MenuItem64Click);
    // Kept in a member because SB_RenameClick changes its caption.
    MenuItem65 = AddItem(PM_Play, "Add selected to playlist", this, &TForm1::MenuItem65Click);
    MenuItem65->setEnabled(false);
    MI_AddToPlaylist2 = PM_Play->addMenu("Add to playlist");
    MI_AddToPlaylist2->setEnabled(false);
    QMenu *copyItem = PM_Play->addMenu("Copy item to");
    AddItem(copyItem, "Folder", this, &TForm1::MenuItem79Click);
    copyItem->addAction("NA")->setEnabled(false);
    copyItem->addAction("Add New Devices")->setEnabled(false);
    AddItem(PM_Play, "Rename item", this, &TForm1::MenuItem69Click);
    AddItem(PM_Play, "Delete item", this, &TForm1::MenuItem70Click);
    AddItem(PM_Play, "TAG/RENAME Selected song(s)", this, &TForm1::MenuItem97Click);
    QMenu *showQueue = PM_Play->addMenu("Show");
    AddItem(showQueue, "Same Artist", this, &TForm1::MenuItem60Click);
    AddItem(showQueue, "Same Album", this, &TForm1::MenuItem74Click);
    AddItem(showQueue, "Same Genre", this, &TForm1::MenuItem75Click);
    AddItem(showQueue, "Same Year", this, &TForm1::MenuItem76Click);
    AddItem(showQueue, "Information", this, &TForm1::MenuItem78Click);
    AddItem(showQueue, "in VirtualFS", this, &TForm1::MI_Play_ShowInVFSClick);
    connect(showQueue->addAction("Wikipedia info artist (EN)"), &QAction::triggered, this,
            [this] { Online().MenuItem81Click(); });
    AddItem(PM_Play, "Open Folder", this, &TForm1::MenuItem73Click);
    AddItem(PM_Play, "About", this, &TForm1::MI_AboutClick);

    // The album list of the Albums tab, and the cover browser's queue commands.
    PM_Albums = new QMenu(LB_Albums1);
    AddItem(PM_Albums, "Add Album to Playing Queue", this, &TForm1::MenuItem102Click);
    LB_Albums1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LB_Albums1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PM_Albums->popup(LB_Albums1->viewport()->mapToGlobal(at)); });
    QMenu *addCD = new QMenu("Add CD To Playing Queue", PM_CDCoverBrowser);
    // Goes in above the first entry. In an empty menu value(0) is null, and the submenu is then
    // simply appended.
    PM_CDCoverBrowser->insertMenu(PM_CDCoverBrowser->actions().value(0), addCD);
    AddItem(addCD, "At beginning of the Queue", this, &TForm1::Mi_AddBeginQueueClick);
    AddItem(addCD, "After song being played", this, &TForm1::MI_AddPlayingQueueClick);
    AddItem(addCD, "At the end of the Queue", this, &TForm1::MenuItem135Click);

    // One filter object serves all the widgets. The form is its parent and deletes it.
    auto *events = new MenuEvents(this);
    for (QObject *watched : std::initializer_list<QObject *>{
             SG_Play->viewport(), SG_All->viewport(), SG_Play, SG_All, LB_Playlist->viewport(),
             LB_Albums1->viewport(), LB_Albums2->viewport(), LB_Albums1, LB_Albums2, PlayerEntries.PlayingArtist,
             LB_Artist1->viewport(), LB_Artist1})
        watched->installEventFilter(events);
    // Without this the viewports receive no drag events, and the filter would have nothing to
    // accept.
    SG_Play->viewport()->setAcceptDrops(true);
    SG_All->viewport()->setAcceptDrops(true);
    LB_Playlist->viewport()->setAcceptDrops(true);
    connect(SG_Play, &QTableView::clicked, this, [this] { SG_PlayClick(); });
    // Set before the cell selection wraps the grid's delegate, so it does the drawing.
    SG_Play->setItemDelegate(new QueuePaintDelegate(SG_Play));
}

// The modes used by the callers are 1 for a new playlist, 2 for a copy, 3 for a rename and 4 for
// saving the queue. exec() blocks until the dialog closes, so a caller can see the outcome in the
// playlist list right afterwards. The callback is removed again, so it is set only while the
// dialog is open.
void TForm1::ShowPlaylistDialog(int mode) {
    PlaylistDialogMode = mode;
    FormNewPlaylist->OnOk = [this](const QString &name) {
        return PlaylistDialogOk(name, PlaylistDialogMode);
    };
    FormNewPlaylist->exec();
    FormNewPlaylist->OnOk = nullptr;
}

// Makes both submenus match the playlist list, in its order. clear() deletes the old items, so
// nothing may hold on to them. Whether the submenus are enabled is left to the callers.
void TForm1::RebuildPlaylistSubmenus() {
    MI_AddToPlaylist1->clear();
    MI_AddToPlaylist2->clear();
    for (int i = 0; i < LB_Playlist->count(); ++i) {
        const QString name = LB_Playlist->item(i)->text();
        // The plain name is captured, not the caption: for "R&B" the caption is "R&&B", but the
        // playlist is looked up as "R&B". It is captured by value, as name ends with each turn of
        // the loop.
        connect(MI_AddToPlaylist1->addAction(MenuCaption(name)), &QAction::triggered, this,
                [this, name] { OnSubItemHasClick(name); });
        connect(MI_AddToPlaylist2->addAction(MenuCaption(name)), &QAction::triggered, this,
                [this, name] { OnSubItem2HasClick(name); });
    }
}

void TForm1::SB_NewClick() {
    const int before = LB_Playlist->count();
    ShowPlaylistDialog(1);
    // A longer list is the sign that a playlist was made; after a cancelled dialog the count is
    // unchanged and the submenus stay as they are.
    if (LB_Playlist->count() > before) {
        RebuildPlaylistSubmenus();
        MI_AddToPlaylist1->setEnabled(true);
        MI_AddToPlaylist2->setEnabled(true);
    }
}

void TForm1::SB_CopyClick() {
    QListWidgetItem *item = LB_Playlist->currentItem();
    if (!item) {
        ShowMessage(Vertaal("Please select the Playlist you want to copy"));
        return;
    }
    // Suggests a name the user can change: "Jazz" is offered as "Jazz (copy)".
    FormNewPlaylist->Edit1->setText(item->text() + " (copy)");
    const int before = LB_Playlist->count();
    ShowPlaylistDialog(2);
    if (LB_Playlist->count() > before)
        RebuildPlaylistSubmenus();
}

void TForm1::SB_RenameClick() {
    QListWidgetItem *item = LB_Playlist->currentItem();
    if (!item) {
        ShowMessage(Vertaal("Please select the Playlist you want to rename"));
        return;
    }
    FormNewPlaylist->Edit1->setText(item->text());
    ShowPlaylistDialog(3);
    // A rename leaves the count as it was, so there is nothing to compare; the submenus are
    // rebuilt after a cancelled dialog as well, which only lists the same names again.
    RebuildPlaylistSubmenus();
    if (!QueueData.ActivePlaylistName.isEmpty())
        MenuItem65->setText(Vertaal("Add selected to") + " " + MenuCaption(QueueData.OpenedPlaylistName));
}

void TForm1::MenuItem64Click() {
    // With an empty queue there is nothing to save, and the dialog does not open.
    if (QueueData.PlayQueue.Count() < 1)
        return;
    const int before = LB_Playlist->count();
    ShowPlaylistDialog(4);
    // Both submenus list every playlist, the new one included.
    if (LB_Playlist->count() > before) {
        RebuildPlaylistSubmenus();
        MI_AddToPlaylist1->setEnabled(true);
        MI_AddToPlaylist2->setEnabled(true);
    }
}

// Appends the lines to the playlist and tells how many went in; a missing file only warns.
static void AppendToPlaylist(TForm1 *form, const QString &name, const QStringList &lines,
                             const QString &warningCaption) {
    // A name that yields no path and a path without a file end in the same warning, before
    // anything is written.
    const auto path = PlaylistFilePath(PlaylistFolder(form->Core.ConfigDir), name);
    if (!path || !QFileInfo::exists(*path)) {
        Tell(form, form->Vertaal(warningCaption), form->Vertaal("No playlist selected"),
             form->Vertaal("Please select a playlist and try again"));
        return;
    }
    // An empty selection skips the write and is no error: the note then reports 0 songs.
    if (!lines.isEmpty() && !AppendPlaylistLines(*path, lines)) {
        ShowMessage(form->Vertaal("The playlist could not be saved") + ": " + name);
        return;
    }
    // Counts the lines that were written, not the rows selected; SelectedQueueLines may have left
    // some out.
    Tell(form, name, QString::number(lines.size()) + " " + form->Vertaal("Songs added to the playlist") + ":",
         name);
}

// Gives one playlist line for each selected queue row, from top to bottom, starting below the
// title row. A row counts as selected when its cell in column 1 is. Without a selection object the
// result is empty.
static QStringList SelectedQueueLines(TForm1 *form) {
    QStringList lines;
    for (int row = 1; row < form->SG_Play->RowCount(); ++row) {
        if (!form->GridSelectionPlay || !form->GridSelectionPlay->IsSelected(1, row))
            continue;
        // Rows whose number names no library song are passed over: of 3 selected rows with one
        // such song, 2 lines remain.
        if (const std::optional<int> song = form->Lib.LibrarySong(form->QueueData.PlayQueue.SongAt(row)))
            lines << PlaylistLineFor(form->Lib.Songs[static_cast<size_t>(*song)]);
    }
    return lines;
}

// Here the lines are the file paths of the selected song grid rows, while the queue's commands
// build theirs with PlaylistLineFor from the song records.
void TForm1::OnSubItemHasClick(const QString &playlist) {
    QStringList lines;
    for (int row = 1; row < SG_All->RowCount(); ++row)
        if (GridSelectionAll && GridSelectionAll->IsSelected(1, row))
            lines << SongGridFilePath(row);
    AppendToPlaylist(this, playlist, lines, "WARNING");
}

void TForm1::OnSubItem2HasClick(const QString &playlist) {
    AppendToPlaylist(this, playlist, SelectedQueueLines(this), "Warning");
}

void TForm1::MenuItem65Click() {
    // The target is the playlist that is current in the list; when there is none, nothing happens
    // and no message appears.
    if (QListWidgetItem *item = LB_Playlist->currentItem())
        AppendToPlaylist(this, item->text(), SelectedQueueLines(this), "WARNING");
}

void TForm1::LB_PlaylistMouseDown(Qt::MouseButtons buttons, int y) {
    if (!(buttons & Qt::RightButton))
        return;
    // Only the height of the click matters: the item is looked up at x = 1, whatever the pointer's
    // horizontal position. Below the last item nothing is found and the current playlist stays.
    const QModelIndex at = LB_Playlist->indexAt(QPoint(1, y));
    if (at.isValid())
        LB_Playlist->setCurrentRow(at.row());
}

void TForm1::LB_PlaylistDragDrop(int index) {
    // The song is taken from the queue grid's current row, not from the data carried by the drag.
    const int row = SG_Play->Row();
    const std::optional<int> song = Lib.LibrarySong(QueueData.PlayQueue.SongAt(row));
    // Ends quietly when the drop hit no playlist (index -1), no song row is current or the row
    // names no library song.
    if (index < 0 || index >= LB_Playlist->count() || row < 1 || !song)
        return;
    const QString name = LB_Playlist->item(index)->text();
    const auto path = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), name);
    const TSong &s = Lib.Songs[static_cast<size_t>(*song)];
    if (!path || !AppendPlaylistLines(*path, {PlaylistLineFor(s)})) {
        ShowMessage(Vertaal("The playlist could not be saved") + ": " + name);
        return;
    }
    Tell(this, name, Vertaal("Added the following song to the playlist"), s.FileName.Text());
}

void TForm1::SG_PlayClick() {
    QString file;
    // When the row names no library song, the file name stays empty and the label is cleared
    // instead of still showing the song clicked before.
    if (const std::optional<int> song = Lib.LibrarySong(QueueData.PlayQueue.SongAt(SG_Play->Row())))
        file = Lib.Songs[static_cast<size_t>(*song)].Path.Text() +
               Lib.Songs[static_cast<size_t>(*song)].FileName.Text();
    LB_Filename->setText(file);
    LB_Filename->setProperty("Tag", 2);
}

// A right click on a row that is not selected makes it the only selected row first.
static void RightClickRow(TStringGrid *grid, TGridSelection *selection, const QPoint &pos) {
    const int row = GridRowAt(grid, pos);
    // A row that is already selected leaves the selection alone, so a menu command can act on
    // several rows at once. A click below the last row changes nothing either.
    if (row < 1 || (selection && selection->IsSelected(1, row)))
        return;
    grid->SetRow(row);
    if (selection)
        selection->Reset();
}

void TForm1::SG_PlayMouseUp(Qt::MouseButton button, const QPoint &pos) {
    if (button != Qt::RightButton)
        return;
    RightClickRow(SG_Play, GridSelectionPlay, pos);
    // popup() returns at once; the chosen command runs later, through its action. The queue's menu
    // also opens when the click hit no row.
    PM_Play->popup(SG_Play->viewport()->mapToGlobal(pos));
}

void TForm1::SG_AllMouseUp(Qt::MouseButton button, const QPoint &pos) {
    if (button != Qt::RightButton)
        return;
    RightClickRow(SG_All, GridSelectionAll, pos);
    // Unlike the queue's, this menu opens only while a song row is current.
    if (SG_All->Row() > 0) {
        // Must come before the popup, so that SelectedSong already names the row's song when a
        // command is chosen.
        PM_SGAllPopup();
        PM_SGAll->popup(SG_All->viewport()->mapToGlobal(pos));
    }
}

void TForm1::PM_SGAllPopup() {
    // A row without a song number gives nothing, and SelectedSong then keeps its earlier value.
    const std::optional<int> song = SG_All->RowNumber(SG_All->Row());
    if (SG_All->RowCount() > 1 && song)
        SelectedSong = *song;
}

// GridKey sends only '\r' and '/' here; any other character would have no effect.
void TForm1::SG_PlayKeyPress(QChar key) {
    if (key == '\r')
        PlayerEntries.PlayQueueRow();
    else if (key == '/')
        NotBuiltYet("SearchPanelQueue");
}

// Enter on a song row takes the same path as a double click on it.
void TForm1::SG_AllKeyPress(QChar key) {
    if (key == '\r')
        SG_AllDblClick();
    else if (key == '/')
        NotBuiltYet("SearchPanelBrowser");
}
