// The library object's construction: its grids, lists, cover browser, Playlists page, mode
// buttons and menus (built from tables), and the routing of the widgets' mouse, key and
// row-drag events to its handlers.
#include "library/ui/librarywindow.h"
#include "core/ui/named.h"

#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/ui/stringgrid.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "library/ui/gridselectionview.h"
#include "library/ui/librarypages.h"
#include "library/ui/currentrowpaint.h"
#include "library/ui/gridsearchpanel.h"
#include "library/ui/onelinenames.h"
#include "library/ui/queueview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

// A QTabWidget keeps its pages in a QStackedWidget of its own, so the climb looks for a parent
// that is a stack and a grandparent that is a tab widget. A stack used elsewhere is passed over
// and the climb goes on. With nested page controls the innermost one is found, and a null widget
// gives null.
QTabWidget *PageControlOf(QWidget *widget) {
    for (QWidget *page = widget; page; page = page->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget()))
            if (auto *pages = qobject_cast<QTabWidget *>(stack->parentWidget()))
                return pages;
    return nullptr;
}

namespace {
// The page of `pages` that holds the widget.
QWidget *PageHolding(QTabWidget *pages, QWidget *widget) {
    // indexOf() gives -1 for whatever is not itself a page, so the climb passes the widgets in
    // between. It starts at the widget, because a widget such as the queue grid can be the page
    // itself.
    for (QWidget *page = widget; page; page = page->parentWidget())
        if (pages->indexOf(page) >= 0)
            return page;
    return nullptr;
}
} // namespace

// Does nothing for a widget on no page. Just the nearest page control is switched; one further out
// that holds this page control stays as it is.
void ShowPage(QWidget *widget) {
    if (QTabWidget *pages = PageControlOf(widget))
        pages->setCurrentWidget(PageHolding(pages, widget));
}

// The answer concerns the nearest page control alone: a page in front there counts as shown even
// when the window around it is hidden or another page covers the whole control.
bool PageShown(QWidget *widget) {
    QTabWidget *pages = PageControlOf(widget);
    return pages && pages->currentWidget() == PageHolding(pages, widget);
}

namespace {
// Two formats keep queue rows and song rows apart. The drop handling tests that the format is
// present and does not read the row number back from the data: RowDrag still holds the row.
const char *const kQueueRowMime = "application/x-vyk-queue-row";
const char *const kSongRowMime = "application/x-vyk-song-row";

// The grid row under a point of the grid's viewport; 0 (the title row) when none.
int GridRowAt(TStringGrid *grid, const QPoint &pos) {
    // rowAt() counts the rows under the header from 0 and gives -1 below the last one, while grid
    // rows count the title as row 0. So a hit on 4 becomes grid row 5, and -1 becomes 0.
    const int row = grid->rowAt(pos.y());
    return row >= 0 ? row + 1 : 0;
}

// Starts dragging a grid row; the drag no longer extends the grid's cell selection.
void StartRowDrag(TStringGrid *grid, const char *mime, int row) {
    // The view is found as a child of the grid. Before CreateGridSelections has run there is none,
    // and the drag starts without it.
    if (auto *view = grid->findChild<GridSelectionView *>())
        view->DragStarted();
    // Made on the heap and not deleted here, because Qt disposes of a QDrag when the drag is over;
    // the QDrag in turn owns the mime data handed to it.
    auto *drag = new QDrag(grid);
    auto *data = new QMimeData;
    data->setData(mime, QByteArray::number(row));
    drag->setMimeData(data);
    // Returns when the drag has ended, so the drag and drop events of this drag reach the event
    // filter while this call is still running. The resulting action is not used: the drop handlers
    // do the moving.
    drag->exec(Qt::MoveAction | Qt::CopyAction);
}

// Rows of one grid dragged within that grid: armed by a left press on a row, started after
// a move of 4 pixels, and dropped only when they come from the grid itself.
struct RowDrag {
    RowDrag(const char *mime, bool anyColumn) : Mime(mime), AnyColumn(anyColumn) {}
    // The pointer is kept, not the text, so it must point to a string that outlives the struct, as
    // the two constants above do.
    const char *Mime;
    bool AnyColumn; // false: only from column 0, which stands for the row header
    // In viewport coordinates, the same as the move events it is compared with.
    QPoint PressedAt;
    // The grid row of the last left press, 0 when that press hit no row. It stays set after the
    // drag has started, because the drop takes its source row from here.
    int Row = 0;
    // Set by a press that may become a drag and cleared when the drag starts or a button is
    // released, so one press starts at most one drag.
    bool Armed = false;

    // rightUp: a right button released; dropped(from, to): the drop, true when taken.
    bool Handle(TStringGrid *grid, QEvent *event,
                const std::function<void(QPoint)> &rightUp,
                const std::function<bool(int from, int to)> &dropped) {
        // A true result keeps the event from the grid. Of the mouse events that happens just for
        // the move that starts a drag, so the grid still sees presses and releases; drag and drop
        // events are kept from it whether they are accepted or not.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Other buttons leave Row and Armed as the last left press set them.
            if (mouse->button() == Qt::LeftButton) {
                PressedAt = mouse->position().toPoint();
                Row = GridRowAt(grid, PressedAt);
                const int column = grid->columnAt(PressedAt.x());
                // columnAt() gives -1 beyond the last column, which never arms. A press on row 5,
                // column 3 sets Row to 5 in both cases, but arms the drag only with AnyColumn.
                Armed = Row > 0 && (AnyColumn ? column >= 0 : column == 0);
            }
            return false; // the view records the pressed cell too
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The distance is the horizontal and vertical moves added up: 2 pixels right and 2
            // down make 4 and start the drag, 3 right and none down do not. The held button is
            // checked too, in case its release went elsewhere.
            if (Armed && (mouse->buttons() & Qt::LeftButton) &&
                (mouse->position().toPoint() - PressedAt).manhattanLength() >= 4) {
                // Cleared before the drag starts, because StartRowDrag runs an event loop of its
                // own and the release that ends the drag may not come through here. Left set, a
                // later move could start a second drag.
                Armed = false;
                StartRowDrag(grid, Mime, Row);
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonRelease: {
            Armed = false;
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton)
                rightUp(mouse->position().toPoint());
            return false;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The enter and move events both derive from QDropEvent, so one cast serves both.
            auto *drag = static_cast<QDropEvent *>(event);
            // source() is null for a drag from another application and is the other widget for one
            // from elsewhere in this program, so both are refused.
            if (drag->source() == grid && drag->mimeData()->hasFormat(Mime))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            // The callback runs only when the source and the format fit, and its answer decides
            // whether the drop is accepted. A drop below the last row reaches it as target 0,
            // which the callback must judge for itself.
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

} // namespace

// Routes the widgets' mouse, key and drag events to the library's handlers.
class LibraryWindow::Events : public QObject {
public:
    // A child of the window, so it ends with it, and Form can be a plain pointer.
    explicit Events(LibraryWindow *window) : QObject(window), Form(window) {}

    // Finds the handler by the address of the watched object. Lists and grids get mouse and drag
    // events on their viewport but key events on themselves, so many of them appear here twice. A
    // true result ends the event here; false lets the widget act on it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == Form->SG_Play->viewport())
            return QueueViewport(event);
        if (watched == Form->SG_All->viewport())
            return SongViewport(event);
        if (watched == Form->ArtistCaption)
            return ArtistLabel(event);
        if (watched == Form->LB_Artist1->viewport() && event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // buttons() holds the button just pressed together with any still held down, so the
            // handler must test for a button rather than compare for equality.
            Form->LB_Artist1MouseDown(mouse->buttons(), mouse->position().toPoint().y());
            // A right click only picks the item the menu acts on; the grid stays.
            return mouse->button() == Qt::RightButton;
        }
        if (watched == Form->LB_Artist1 && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The main Return key and the keypad's Enter have different key codes; both reach the
            // handlers as '\r'.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                Form->LB_Artist1KeyPress('\r');
                return true;
            }
            if (key->text() == "/") {
                Form->LB_Artist1KeyPress('/');
                return true;
            }
            // Space goes to the handler first and then to the list as well, unlike Return and '/',
            // which end here.
            if (key->key() == Qt::Key_Space)
                Form->LB_Artist1KeyPress(' ');
            return false;
        }
        if (watched == Form->SG_Play || watched == Form->SG_All)
            return GridKey(static_cast<TStringGrid *>(watched), event);
        if (watched == Form->LB_Playlist->viewport())
            return PlaylistViewport(event);
        // The album lists' press is reported first and then passed on, so the list changes its
        // current item after LB_AlbumsMouseDown has run.
        if (watched == Form->LB_Albums1->viewport() || watched == Form->LB_Albums2->viewport()) {
            if (event->type() == QEvent::MouseButtonPress) {
                auto *mouse = static_cast<QMouseEvent *>(event);
                auto *list = watched == Form->LB_Albums1->viewport() ? Form->LB_Albums1 : Form->LB_Albums2;
                Form->LB_AlbumsMouseDown(list, mouse->buttons(), mouse->position().toPoint().y());
            }
            return false;
        }
        if ((watched == Form->LB_Albums1 || watched == Form->LB_Albums2) &&
            event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Return is told by its key code and '/' by its text, whichever key the keyboard
            // layout has it on. Keys without text, such as the arrows, give a null character and
            // so go on to the list.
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
    // The press goes on to the view as well: it records the pressed cell, without which Qt
    // takes a double-click on a row not pressed before for a mere press.
    bool QueueViewport(QEvent *event) {
        // Handle does the work for any column of the queue, and each accepted drop goes to
        // SG_PlayDragDrop. The callback reports every drop as taken, a target of 0 included.
        const bool handled = QueueDrag.Handle(
            Form->SG_Play, event, [this](QPoint at) { Form->SG_PlayMouseUp(Qt::RightButton, at); },
            [this](int, int to) {
                // The source row is not passed on: the press that armed the drag has left it in
                // QueueDragRow.
                Form->SG_PlayDragDrop(to);
                return true;
            });
        // Copied after Handle, which is what sets Row. A press of another button copies the row of
        // the last left press again.
        if (event->type() == QEvent::MouseButtonPress)
            Form->QueueDragRow = QueueDrag.Row;
        return handled;
    }

    // The song grid's rows are moved by dragging them by their number (column 0), which
    // stands for the row header.
    bool SongViewport(QEvent *event) {
        return SongDrag.Handle(
            Form->SG_All, event, [this](QPoint at) { Form->SG_AllMouseUp(Qt::RightButton, at); },
            [this](int from, int to) {
                // A target of 0, a drop below the last row, is refused before the grid is touched.
                // MoveRow then moves the row in the grid, and only when it succeeds is
                // SG_AllColRowMoved told, so that handler finds the grid already in its new order.
                if (to <= 0 || from <= 0 || !Form->SG_All->Grid()->MoveRow(from, to))
                    return false;
                Form->SG_AllColRowMoved(from, to);
                return true;
            });
    }

    // The playing artist's label: a click looks the artist up, the pointer underlines it.
    bool ArtistLabel(QEvent *event) {
        QLabel *label = Form->ArtistCaption;
        // The release of any mouse button counts as the click. Nothing is swallowed here, so the
        // label still gets the event.
        if (event->type() == QEvent::MouseButtonRelease) {
            Form->LB_ArtiestClick();
        } else if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            const bool inside = event->type() == QEvent::Enter;
            // The label's font is copied, changed and set again, so its family and size stay as
            // they were.
            QFont font = label->font();
            font.setUnderline(inside);
            label->setFont(font);
            label->setStyleSheet(inside ? "color: green;" : "");
        }
        return false;
    }

    // Handled keys end here, since an item view would otherwise act on them too: a typed '/' would
    // start its keyboard search. All other keys go on, so moving through the rows works as usual.
    bool GridKey(TStringGrid *grid, QEvent *event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        QChar c;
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

    // Serves two things: presses, which are reported and passed on, and queue rows dropped on a
    // playlist.
    bool PlaylistViewport(QEvent *event) {
        QListWidget *list = Form->LB_Playlist;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            Form->LB_PlaylistMouseDown(mouse->buttons(), mouse->position().toPoint().y());
            return false;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            // Rows of the song grid are refused as well: they have another source and carry the
            // other format.
            if (drag->source() != Form->SG_Play || !drag->mimeData()->hasFormat(kQueueRowMime)) {
                drag->ignore();
                return true;
            }
            const QModelIndex at = list->indexAt(drag->position().toPoint());
            // Refreshed at each move and read again by the drop, which does not measure the
            // position itself. Over the empty part of the list it is -1, and the drop then hands
            // -1 to LB_PlaylistDragDrop.
            Form->PlaylistDropIndex = at.isValid() ? at.row() : -1;
            // Making the playlist under the pointer current shows where the row would go.
            // LB_PlaylistClick hangs on itemClicked, which this does not emit, so passing over the
            // list does not open playlists.
            if (Form->PlaylistDropIndex >= 0)
                list->setCurrentRow(Form->PlaylistDropIndex);
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->source() == Form->SG_Play && drop->mimeData()->hasFormat(kQueueRowMime)) {
                Form->LB_PlaylistDragDrop(Form->PlaylistDropIndex);
                // accept() keeps the action just set, where acceptProposedAction() would put the
                // proposed one back.
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
            }
            // A drop that does not fit ends here too, without being accepted, so the list never
            // tries to take it itself.
            return true;
        }
        default:
            return false;
        }
    }

    LibraryWindow *Form;
    // Each grid has a drag state of its own, so a press in one does not disturb the other. Queue
    // rows can be taken by any column, song rows by column 0.
    RowDrag QueueDrag{kQueueRowMime, true}, SongDrag{kSongRowMime, false};
};


namespace {
using Handler = std::function<void(LibraryWindow &)>;
using Rule = bool (*)(const LibraryWindow &);

// The rule is asked once, while the menu is built. An entry meant to be enabled later can be
// reached through the window member that its Item or Submenu field names.
bool Never(const LibraryWindow &) {
    return false;
}

// An item of a pop-up menu: a caption (none: a separator), the handler (none: an item with
// no command here), the window's name for it, and whether it starts enabled (no rule:
// always). A submenu has entries of its own; a shared item is the window's existing action.
struct MenuEntry {
    // A null caption makes a separator, while an empty one together with an Item marks a shared
    // action. AddEntries tells these apart, so an ordinary item needs a caption that is neither.
    const char *Caption = nullptr;
    Handler Triggered;
    // A pointer to a member rather than to an action: the table can name the window's field before
    // the action exists, and AddEntries fills the field in. For a shared entry the field is read
    // instead.
    QAction *LibraryWindow::*Item = nullptr;
    Rule Enabled = nullptr;
    // Filled in by AddEntries like Item, for submenus whose entries or state are changed after the
    // menu is built.
    QMenu *LibraryWindow::*Submenu = nullptr;
    std::vector<MenuEntry> Entries;
    // Needed because Entries may be empty: "Add to playlist" starts without entries and could not
    // otherwise be told from an item.
    bool IsSubmenu = false;
};

// A member function such as &LibraryWindow::SB_NewClick fits Handler as it is, because
// std::function calls it on the window it is given. Passing nullptr makes an empty handler, and
// the item is then left unconnected.
MenuEntry Item(const char *caption, Handler triggered, QAction *LibraryWindow::*item = nullptr,
               Rule enabled = nullptr) {
    // The braces fill the fields in the order MenuEntry declares them, so a field added or moved
    // there must be followed here, in Submenu and in Shared.
    return {caption, std::move(triggered), item, enabled, nullptr, {}, false};
}
MenuEntry Separator() {
    return {};
}
MenuEntry Submenu(const char *caption, std::vector<MenuEntry> entries, QMenu *LibraryWindow::*name = nullptr,
                  Rule enabled = nullptr) {
    return {caption, {}, nullptr, enabled, name, std::move(entries), true};
}
// The action must exist before the menu is built, since AddEntries reads the member at that
// moment. Being one action, it has the same state in all places that show it.
MenuEntry Shared(QAction *LibraryWindow::*item) {
    return {"", {}, item, nullptr, nullptr, {}, false};
}
// A neighbour's command through its port; nothing while the port is empty.
Handler Port(std::function<void()> LibraryPorts::*port) {
    // The port is looked up when the item is chosen, not when the menu is built, so the menu needs
    // no rebuilding when a port is filled or emptied.
    return [port](LibraryWindow &window) {
        if (window.Ports.*port)
            (window.Ports.*port)();
    };
}

void AddEntries(LibraryWindow &window, QMenu *menu, const std::vector<MenuEntry> &entries) {
    // The order of the tests matters: submenus are sorted out by their flag, then null captions as
    // separators, and only after that may the caption's first character be read to find the shared
    // actions.
    for (const MenuEntry &entry : entries) {
        QAction *action = nullptr;
        if (entry.IsSubmenu) {
            QMenu *sub = menu->addMenu(entry.Caption);
            // Nested submenus are built by the same function, so the tables can go to any depth;
            // "Copy Album to" holds two submenus of its own.
            AddEntries(window, sub, entry.Entries);
            if (entry.Submenu)
                window.*entry.Submenu = sub;
            // The submenu itself is switched: its item follows it.
            if (entry.Enabled)
                sub->setEnabled(entry.Enabled(window));
            continue;
        } else if (!entry.Caption) {
            menu->addSeparator();
            continue;
        } else if (entry.Item && !*entry.Caption) {
            menu->addAction(window.*entry.Item);
            continue;
        } else {
            action = menu->addAction(entry.Caption);
            // The handler is copied into the connection because the table is a temporary that is
            // gone once the menu is built. With the window as context the connection ends when the
            // window does.
            if (entry.Triggered)
                QObject::connect(action, &QAction::triggered, &window,
                                 [&window, handler = entry.Triggered] { handler(window); });
            if (entry.Item)
                window.*entry.Item = action;
        }
        // Separators, submenus and shared actions have gone on to the next entry by now, so
        // `action` is set here. Without a rule it keeps the enabled state a new action has.
        if (entry.Enabled)
            action->setEnabled(entry.Enabled(window));
    }
}

// The owner deletes the menu. The menus here are built during the window's constructor, so a rule
// may read just those members that are set by then; handlers run later and are free of that.
QMenu *NewMenu(LibraryWindow &window, QWidget *owner, const std::vector<MenuEntry> &entries) {
    auto *menu = new QMenu(owner);
    AddEntries(window, menu, entries);
    return menu;
}

// A menu shown by a right click on the list, at the pointer.
void PopUpOnRightClick(QObject *context, QListWidget *list, QMenu *menu) {
    // This policy turns the request into a signal instead of a menu. For a scrolling widget the
    // signal gives the point in viewport coordinates, hence the mapping through the viewport.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, context,
                     [list, menu](const QPoint &at) { menu->popup(list->viewport()->mapToGlobal(at)); });
}

void SetTitles(TStringGrid *grid, const QStringList &titles) {
    // Row 0 is the title row. The loop stops at the shorter of the two, so titles beyond the last
    // column are dropped and columns beyond the last title keep what they have.
    for (int c = 0; c < titles.size() && c < grid->ColCount(); ++c)
        grid->SetCells(c, 0, titles[c]);
}

// A list under its caption, in one box.
QWidget *CaptionedList(QWidget *parent, const char *labelName, const char *caption, QListWidget *list) {
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Named(labelName, new QLabel(caption, box)));
    // The layout makes the box the list's new parent, whatever it was created under. The stretch
    // of 1 gives the list all the height the caption does not need.
    layout->addWidget(list, 1);
    return box;
}

QToolButton *NewButton(QWidget *parent, const char *caption) {
    auto *button = new QToolButton(parent);
    button->setText(caption);
    return button;
}
} // namespace

LibraryWindow::LibraryWindow(LibraryState &library, QueueState &queueData, PlaybackState &playback,
                             CoreState &core, QWidget *frame, LibraryPorts ports)
    : Lib(library), QueueData(queueData), Ports(std::move(ports)), Playback(playback),
      Core(core) {
    // The order of the steps counts. The menus are made as children of the grids and lists, so
    // these come first; the queue's menu shows Mi_ReShuffle, which BuildQueueControls makes; and
    // InstallEvents needs the viewports of all the widgets it watches.
    BuildGrids(frame);
    BuildSearchPanels();
    BuildVirtualFSPage(frame);
    BuildLists(frame);
    BuildCoverBrowser(frame);
    BuildPlaylistPage(frame);
    BuildFileBrowser(frame);
    BuildQueueControls(frame);
    // Connected after the lists are built, so that filling the library chooser in BuildLists,
    // which moves its current index from -1 to 0, does not run CB_LibraryChange on a half-built
    // window.
    ConnectLists();
    BuildSongGridMenu();
    BuildQueueMenu();
    BuildAlbumMenus();
    BuildArtistMenu();
    InstallEvents();
}

LibraryWindow::~LibraryWindow() = default;

QString LibraryWindow::Vertaal(const QString &text) const {
    return Core.Vertaal(text);
}

// The caption is made outside this class and handed in, so InstallEvents does not cover it. The
// event router must exist by now, which it does once the constructor is done. Null makes the
// window forget the label, and a label given earlier no longer matches in Events.
void LibraryWindow::WatchArtistCaption(QLabel *caption) {
    ArtistCaption = caption;
    if (caption)
        caption->installEventFilter(EventRouter);
}

// Starts at 1 to leave out the title row and gives the rows in ascending order. Column 1 is asked
// on behalf of the whole row. A missing grid or selection gives an empty list, as before
// CreateGridSelections has run.
std::vector<int> LibraryWindow::SelectedRows(const TStringGrid *grid, const TGridSelection *selection) {
    std::vector<int> rows;
    for (int row = 1; grid && selection && row < grid->RowCount(); ++row)
        if (selection->IsSelected(1, row))
            rows.push_back(row);
    return rows;
}

// The cell selections of the song grid and the queue grid, made once at start-up.
void LibraryWindow::CreateGridSelections() {
    // A second call changes nothing; without this test it would put a second view on each grid.
    if (GridSelectionAll || GridSelectionPlay)
        return;
    // Each view becomes a child of its grid and owns its selection. The pointers kept here are
    // therefore borrowed and are valid as long as the grids are.
    GridSelectionAll = &(new GridSelectionView(SG_All, TGridSelection::kAllHooks))->Selection();
    GridSelectionPlay = &(new GridSelectionView(SG_Play, TGridSelection::kAllHooks))->Selection();
}

// The song grid on the "Browser" page and the queue grid, which is its page itself.
void LibraryWindow::BuildGrids(QWidget *frame) {
    TabSheetBrowser = Named("TabSheetBrowser", new QWidget(frame));
    auto *browserLayout = new QVBoxLayout(TabSheetBrowser);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    SG_All = Named("SG_All", new TStringGrid(7, TabSheetBrowser));
    SG_All->Grid()->SetNumberColumn(0); // each row's song number
    browserLayout->addWidget(SG_All);
    SG_Play = Named("SG_Play", new TStringGrid(7, frame));
    // The number column is the one titled "Nr": the last of the seven here, the first in the song
    // grid.
    SG_Play->Grid()->SetNumberColumn(6);
    SetTitles(SG_All, {"Nr", "Artist", "Track", "Title", "CD", "Pad", "Filename"});
    SetTitles(SG_Play, {"", "Artist", "Track", "Title", "Album", "Year", "Nr"});
    for (TStringGrid *grid : {SG_All, SG_Play}) {
        grid->verticalHeader()->setDefaultSectionSize(22);
        grid->setShowGrid(false);
        grid->setFrameShape(QFrame::NoFrame);
        grid->setAlternatingRowColors(true);
        // Alternating rows are painted in Base and AlternateBase, so these two colours are the two
        // stripes. The palette is copied first, which keeps the other colours.
        QPalette colours = grid->palette();
        colours.setColor(QPalette::Base, QColor(0xDE, 0xDE, 0xDE));
        colours.setColor(QPalette::AlternateBase, QColor(0xD3, 0xD3, 0xD3));
        grid->setPalette(colours);
    }
    SG_Play->horizontalHeader()->setDefaultSectionSize(20);
    // Set before the cell selection wraps the grid's delegate, so it does the drawing.
    SG_Play->setItemDelegate(new CurrentRowPaintDelegate(SG_Play, CurrentRowPaintDelegate::Selection::Shown));
    // The panel is looked up each time the delegate asks, because BuildSearchPanels runs after
    // this and the pointer may still be null. isHidden() tells whether the panel itself was put
    // away; isVisible() would also say no whenever its page is not in front.
    SG_All->setItemDelegate(new CurrentRowPaintDelegate(SG_All, CurrentRowPaintDelegate::Selection::Hidden, [this] {
        return SearchPanelBrowser && !SearchPanelBrowser->isHidden();
    }));
}

// The artist and album lists with their sub-lists, the library chooser and the genre box.
void LibraryWindow::BuildLists(QWidget *frame) {
    LB_Artist1 = Named("LB_Artist1", new QListWidget(frame));
    LB_Albums1 = Named("LB_Albums1", new QListWidget(frame));
    LB_Albums2 = Named("LB_Albums2", new QListWidget(frame));
    LB_Artists2 = Named("LB_Artists2", new QListWidget(frame));
    // Several artists can be selected at once, unlike in the other three lists, which keep single
    // selection.
    LB_Artist1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every name takes one row of the same height, so the lists measure one row for all:
    // measuring each of 10,000 album names would hold the window for a second.
    for (QListWidget *list : {LB_Artist1, LB_Albums1, LB_Albums2, LB_Artists2}) {
        list->setItemDelegate(new OneLineNames(list));
        list->setUniformItemSizes(true);
    }
    AlbumsOfArtistBox = CaptionedList(frame, "LabelAlbums2", "Albums:", LB_Albums2);
    // The "Albums" page: every album, and under it the artists of the one chosen.
    TabSheetAlbums = Named("TabSheetAlbums", new QWidget(frame));
    auto *albumsLayout = new QVBoxLayout(TabSheetAlbums);
    // The splitter takes both halves over as its children, so the frame given to CaptionedList is
    // just a first parent.
    auto *albumsSplitter = Named("SplitterAlbums", new QSplitter(Qt::Vertical, TabSheetAlbums));
    albumsSplitter->addWidget(LB_Albums1);
    albumsSplitter->addWidget(CaptionedList(frame, "LabelArtists2", "Artists:", LB_Artists2));
    albumsLayout->addWidget(albumsSplitter);
    CB_Library = Named("CB_Library", new QComboBox(frame));
    // Adding the first entry selects it, so the chooser starts on "Default".
    CB_Library->addItems({"Default", "Check out"});
    CB_Genre = Named("CB_Genre", new QComboBox(frame));
}

void LibraryWindow::BuildCoverBrowser(QWidget *frame) {
    TabSheetCovers = Named("TabSheetCovers", new QWidget(frame));
    auto *coverLayout = new QVBoxLayout(TabSheetCovers);
    CB_ShowAllThumbs = Named("CB_ShowAllThumbs", new QCheckBox("Show All Albums", TabSheetCovers));
    ThumbControl1 = Named("ThumbControl1", new QListWidget(TabSheetCovers));
    TB_ThumbSize = Named("TB_ThumbSize", new QSlider(Qt::Horizontal, TabSheetCovers));
    auto *controls = new QHBoxLayout;
    controls->addWidget(CB_ShowAllThumbs);
    // The stretch takes the spare width, which puts the check box at the left end and the size
    // slider at the right.
    controls->addStretch(1);
    controls->addWidget(new QLabel("Size", TabSheetCovers));
    controls->addWidget(TB_ThumbSize);
    coverLayout->addLayout(controls);
    coverLayout->addWidget(ThumbControl1, 1);
    // Comes last because it needs the widgets made above.
    StyleCoverBrowser();
}

// The Playlists page: the buttons above the list.
void LibraryWindow::BuildPlaylistPage(QWidget *frame) {
    TabSheetPlaylists = Named("TabSheetPlaylists", new QWidget(frame));
    auto *page = new QVBoxLayout(TabSheetPlaylists);
    page->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    // Each row ties a button's member to its caption and object name, so that the loop can create
    // the button and store it in one step. The buttons appear in the order of the table, and a new
    // one needs its own connection further down.
    const struct {
        QToolButton *LibraryWindow::*Button;
        const char *Caption, *Name;
    } captions[] = {{&LibraryWindow::SB_New, "New", "SB_New"},
                    {&LibraryWindow::SB_Save, "Save", "SB_Save"},
                    {&LibraryWindow::SB_Rename, "Rename", "SB_Rename"},
                    {&LibraryWindow::SB_Copy, "Copy", "SB_Copy"},
                    {&LibraryWindow::SB_Delete, "Delete", "SB_Delete"}};
    for (const auto &entry : captions)
        buttons->addWidget(this->*entry.Button = Named(entry.Name, NewButton(TabSheetPlaylists, entry.Caption)));
    buttons->addStretch(1);
    // Starts disabled, as there is nothing to save yet.
    SB_Save->setEnabled(false);
    page->addLayout(buttons);
    LB_Playlist = Named("LB_Playlist", new QListWidget(TabSheetPlaylists));
    page->addWidget(LB_Playlist, 1);
    // clicked() carries a checked flag that the handlers do not take; the lambdas leave it out.
    // The window as context ends the connections with it.
    connect(SB_New, &QToolButton::clicked, this, [this] { SB_NewClick(); });
    connect(SB_Save, &QToolButton::clicked, this, [this] { SB_SaveClick(); });
    connect(SB_Rename, &QToolButton::clicked, this, [this] { SB_RenameClick(); });
    connect(SB_Copy, &QToolButton::clicked, this, [this] { SB_CopyClick(); });
    connect(SB_Delete, &QToolButton::clicked, this, [this] { SB_DeleteClick(); });
    connect(LB_Playlist, &QListWidget::itemClicked, this, [this] { LB_PlaylistClick(); });
    connect(LB_Playlist, &QListWidget::itemDoubleClicked, this, [this] { LB_PlaylistDblClick(); });
    // The menu calls the same handlers as the buttons, so a change to one of them reaches both.
    PM_Playlist1 = Named("PM_Playlist1", NewMenu(*this, LB_Playlist,
                           {Item("Create New Playlist", &LibraryWindow::SB_NewClick),
                            Item("Duplicate Playlist", &LibraryWindow::SB_CopyClick),
                            Item("Rename Playlist", &LibraryWindow::SB_RenameClick),
                            Item("Delete Playlist", &LibraryWindow::SB_DeleteClick)}));
    PopUpOnRightClick(this, LB_Playlist, PM_Playlist1);
    BuildM3UControls();
    BuildRatings(frame, page);
}

// The shuffle and repeat buttons and the reshuffle item, which the frame's menu shows too.
void LibraryWindow::BuildQueueControls(QWidget *frame) {
    SB_Shuffle = Named("SB_Shuffle", NewButton(frame, "Shuffle"));
    SB_Shuffle->setToolTip("SHUFFLE: Off");
    SB_Repeat = Named("SB_Repeat", NewButton(frame, "Repeat"));
    SpeedButton7 = Named("SpeedButton7", NewButton(frame, "Search"));
    SpeedButton7->setToolTip("Open Search Dialog");
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
    // Owned by the window rather than by a menu, because more than one menu shows it. It must be
    // made before BuildQueueMenu runs, and enabling or disabling it shows in each of those menus.
    Mi_ReShuffle = Named("Mi_ReShuffle", new QAction("Reshuffle", this));
    Mi_ReShuffle->setEnabled(false);
    ShowQueueModePictures();
    connect(SB_Shuffle, &QToolButton::clicked, this, [this] { SB_ShuffleClick(); });
    connect(SB_Repeat, &QToolButton::clicked, this, [this] { SB_RepeatClick(); });
    connect(Mi_ReShuffle, &QAction::triggered, this, [this] { Mi_ReShuffleClick(); });
}

// The buttons do not follow the two image indexes by themselves: a changed index shows once the
// pictures are set again.
void LibraryWindow::ShowQueueModePictures() {
    ShowModePicture(SB_Shuffle, ShuffleImageIndex);
    ShowModePicture(SB_Repeat, RepeatImageIndex);
    // The captions are the state the user reads: in the chosen language.
    SB_Shuffle->setText(Vertaal(SB_Shuffle->text()));
    SB_Repeat->setText(Vertaal(SB_Repeat->text()));
    SB_Repeat->setToolTip(SB_Repeat->text()); // the picture alone does not say the mode in words
}

void LibraryWindow::ConnectLists() {
    // currentIndexChanged also comes when code changes the entry, whereas activated comes just
    // from the user and also when the entry already shown is picked again. So a user's change runs
    // both handlers and a change by code the first one.
    connect(CB_Library, &QComboBox::currentIndexChanged, this, [this] { CB_LibraryChange(); });
    connect(CB_Library, &QComboBox::activated, this, [this] { CB_LibrarySelect(); });
    connect(LB_Artist1, &QListWidget::itemSelectionChanged, this, [this] { LB_Artist1Click(); });
    // A click on the item already selected changes no selection, yet it brings the artist's
    // songs back after a playlist or a search; both signals of one click make one refill.
    connect(LB_Artist1, &QListWidget::itemClicked, this, [this] { LB_Artist1Click(); });
    connect(LB_Artist1, &QListWidget::itemDoubleClicked, this, [this] { LB_Artist1DblClick(); });
    connect(LB_Albums1, &QListWidget::itemClicked, this, [this] { LB_Albums1Click(); });
    connect(LB_Albums2, &QListWidget::itemClicked, this, [this] { LB_Albums2Click(); });
    for (QListWidget *albums : {LB_Albums1, LB_Albums2})
        connect(albums, &QListWidget::itemDoubleClicked, this, [this] {
            // The click that came before the double-click may have left work queued. Letting it
            // run now means that SG_AllDblClick acts on the song grid as it is after that work.
            // User input waiting in the queue is taken here as well, unlike in LibraryRepaint.
            QApplication::processEvents();
            SG_AllDblClick();
        });
    connect(LB_Artists2, &QListWidget::itemClicked, this, [this] { LB_Artists2Click(); });
    connect(SG_All, &QTableView::clicked, this, [this] { SG_AllClick(); });
    connect(SG_All, &QTableView::doubleClicked, this, [this] { SG_AllDblClick(); });
    // The titles belong to the table's header, a widget of its own, so clicks on them never come
    // through the grid's clicked signal.
    connect(SG_All->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SG_AllHeaderClick(column); });
    connect(SG_Play, &QTableView::clicked, this, [this] { SG_PlayClick(); });
    // A double-click, Return and the menu's "Play" all end in MenuItem55Click, so playing from the
    // queue has one path.
    connect(SG_Play, &QTableView::doubleClicked, this, [this] { MenuItem55Click(); });
    connect(SG_Play->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SG_PlayHeaderClick(column); });
    // toggled, unlike clicked, also comes when code changes the box, so the handler runs for both.
    connect(CB_ShowAllThumbs, &QCheckBox::toggled, this, [this] { CB_ShowAllThumbsChange(); });
}

// The song grid's menu, in its order.
void LibraryWindow::BuildSongGridMenu() {
    using W = LibraryWindow;
    // Not tied to a right click here: SG_AllMouseUp opens it after preparing SelectedSong. "Add to
    // playlist" starts empty and disabled, as "Remove song(s) from playlist" starts disabled, and
    // both are kept in members so that they can be changed later.
    PM_SGAll = Named("PM_SGAll", NewMenu(
        *this, SG_All,
        {Item("Play (add to Playing Queue)", &W::MI_SGAll_Play1Click),
         Item("Play (do not add to Playing Queue)", &W::MI_SGAll_Play2Click),
         Separator(),
         Item("Select All", nullptr),
         Submenu("Add Selected", {Item("to begin of Playing Queue", &W::MI_SGALL_AddToBeginClick),
                                  Item("to end of Playing Queue", &W::MI_SGALL_AddToEndClick),
                                  Separator(),
                                  Item("after song currently being played", &W::MI_SGALL_AddAfterCurrentClick)}),
         Item("Add all to Playing Queue", &W::MI_SGALL_AddAllClick),
         Separator(),
         Submenu("Add to playlist", {}, &W::MI_AddToPlaylist1, Never),
         Item("Remove song(s) from playlist", &W::MI_RemoveFromPlaylistClick, &W::MI_RemoveFromPlaylist, Never),
         Separator(),
         Submenu("Copy item to", {Item("folder", &W::MI_SGALL_CopyToFolderClick), Separator(),
                                  Item("N/A", nullptr, nullptr, Never), Separator(),
                                  Item("Devices", nullptr, nullptr, Never)}),
         Item("Rename item", &W::MI_SGALL_RenameClick),
         Item("Delete item(s)", &W::MI_SGALL_DeleteClick),
         Separator(),
         Submenu("Tools", {Item("TAG/RENAME Items", &W::MI_SGALL_TaggerClick),
                           Item("Search for duplicates", &W::MenuItem170Click)}),
         Submenu("Fading options", {Item("Set Fade", [](W &w) { w.SetFadeOfSelection(true); }),
                                    Item("Remove Fade", [](W &w) { w.SetFadeOfSelection(false); })}),
         Separator(),
         Submenu("Show", {Item("Same Artist", &W::MI_SGALL_SameArtistClick),
                          Item("Same Album", &W::MI_SGALL_SameAlbumClick),
                          Item("Same Genre", &W::MI_SGALL_SameGenreClick),
                          Item("Same Year", &W::MI_SGALL_SameYearClick), Separator(),
                          Item("Information", &W::MI_SGALL_ShowInfoClick), Separator(),
                          Item("in VirtualFS", &W::MI_SGALL_ShowInVirtualFSClick), Separator(),
                          Item("Show in Wikipedia (EN)", Port(&LibraryPorts::SongGridWiki))}),
         Item("Open folder", &W::MI_SGALL_OpenFolderClick),
         Separator(),
         Item("About", &W::MI_SGALL_AboutClick),
         Item("Show Log", &W::MI_SGALL_ShowLogClick)}));
}

// The queue's menu, in its order.
void LibraryWindow::BuildQueueMenu() {
    using W = LibraryWindow;
    // Opened by SG_PlayMouseUp. Mi_ReShuffle is the action made in BuildQueueControls, not a new
    // one, so its state here is the one that the frame's menu shows.
    PM_Play = Named("PM_Play", NewMenu(
        *this, SG_Play,
        {Item("Play", &W::MenuItem55Click),
         Shared(&W::Mi_ReShuffle),
         Submenu("Move", {Item("selected song after song currently playing", &W::MI_CurrentSong1Click),
                          Item("selected song to beginning of playlist", nullptr, nullptr, Never),
                          Item("selected song to end of playlist", nullptr, nullptr, Never)}),
         Item("Remove Selected from Playing Queue", &W::MenuItem61Click),
         Item("Empty Playing Queue", &W::MenuItem62Click),
         Item("Save playing Queue as new playlist", &W::MenuItem64Click),
         Item("Add selected to playlist", &W::MenuItem65Click, &W::MenuItem65, Never),
         Submenu("Add to playlist", {}, &W::MI_AddToPlaylist2, Never),
         Submenu("Copy item to", {Item("Folder", &W::MenuItem79Click), Item("NA", nullptr, nullptr, Never),
                                  Item("Add New Devices", nullptr, nullptr, Never)}),
         Item("Rename item", &W::MenuItem69Click),
         Item("Delete item", &W::MenuItem70Click),
         Item("TAG/RENAME Selected song(s)", &W::MenuItem97Click),
         Submenu("Show", {Item("Same Artist", &W::MenuItem60Click), Item("Same Album", &W::MenuItem74Click),
                          Item("Same Genre", &W::MenuItem75Click), Item("Same Year", &W::MenuItem76Click),
                          Item("Information", &W::MenuItem78Click),
                          Item("in VirtualFS", &W::MI_Play_ShowInVFSClick),
                          Item("Wikipedia info artist (EN)", Port(&LibraryPorts::QueueWiki))}),
         Item("Open Folder", &W::MenuItem73Click),
         Item("About", &W::MI_AboutClick)}));
}

// The album lists' menus and the cover browser's.
void LibraryWindow::BuildAlbumMenus() {
    using W = LibraryWindow;
    PM_Albums = Named("PM_Albums", NewMenu(*this, LB_Albums1,
                        {Item("Play Album", &W::MI_PlayAlbum2Click), Item("Tag Album", &W::MI_TagAlbum2Click),
                         Separator(), Item("Add Album to Playing Queue", &W::MenuItem102Click)}));
    PopUpOnRightClick(this, LB_Albums1, PM_Albums);
    PM_Albums2 = Named("PM_Albums2", NewMenu(*this, LB_Albums2,
                         {Item("Go to album", &W::MI_GoToAlbumClick),
                          Item("Play complete album", &W::MI_PlayAlbumClick),
                          Separator(),
                          Item("Open Album in ID3 Tagger", &W::MI_OpenAlbumInTagger1Click),
                          Separator(),
                          Submenu("Copy Album to",
                                  {Item("Folder", &W::MI_CopyToFolder1Click), Separator(),
                                   Submenu("Local folders", {}, &W::MI_CopyToLocal1, Never),
                                   Submenu("External Folders", {}, &W::MI_CopyToExternal1, Never), Separator(),
                                   Item("Devices", nullptr, nullptr, Never)})}));
    // Both submenus start empty. A QMenu's triggered signal comes for any action in it, so entries
    // added later need no connection of their own, but each must carry its target as text in its
    // data().
    for (QMenu *targets : {MI_CopyToLocal1, MI_CopyToExternal1})
        connect(targets, &QMenu::triggered, this,
                [this](QAction *target) { OnCopyToHasClick(target->data().toString()); });
    PopUpOnRightClick(this, LB_Albums2, PM_Albums2);
    PM_CDCoverBrowser = Named("PM_CDCoverBrowser", NewMenu(*this, ThumbControl1,
                                {Item("Play CD", &W::MI_PlayCDfromCoverClick),
                                 Submenu("Add CD To Playing Queue",
                                         {Item("At beginning of the Queue", &W::Mi_AddBeginQueueClick),
                                          Item("After song being played", &W::MI_AddPlayingQueueClick),
                                          Item("At the end of the Queue", &W::MenuItem135Click)}),
                                 Submenu("Add CD to Playlist",
                                         {Item("Selected Playlist", nullptr, nullptr, Never),
                                          Item("Select other Playlist", nullptr, nullptr, Never),
                                          Item("Create new Playlist", nullptr, nullptr, Never)}),
                                 Separator(),
                                 Submenu("Copy CD to ...", {Item("Choose a folder", &W::MenuItem122Click),
                                                            Item("Show external disks here", nullptr, nullptr, Never)}),
                                 Separator(), Item("Delete CD", &W::MI_DeleteAlbumClick), Separator(),
                                 Item("Tag CD", &W::MI_TagCDFromCoverClick), Separator(),
                                 Item("Choose other CD artwork", &W::MenuItem90Click),
                                 Item("Get CD Cover Image", &W::MenuItem129Click)}));
    // A right click pops the menu up itself, over the thumbnail it makes current.
    ThumbControl1->setContextMenuPolicy(Qt::PreventContextMenu);
}

// The artist list's menu; a right click has made the item under the pointer current.
void LibraryWindow::BuildArtistMenu() {
    using W = LibraryWindow;
    PM_Artists1 = Named("PM_Artists1", NewMenu(*this, LB_Artist1,
                          {Item("Play Artist", &W::MI_PlayArtist1Click),
                           Item("Tag songs from this artist", &W::MI_TagArtist1Click), Separator(),
                           Submenu("Show", {Item("Info on Wikipedia (EN)", Port(&LibraryPorts::ArtistListWikiEN)),
                                            Item("Info on Wikipedia", Port(&LibraryPorts::ArtistListWiki))})}));
    // Events swallows the right press on this list, yet the menu still opens, because the request
    // for a context menu is an event of its own.
    PopUpOnRightClick(this, LB_Artist1, PM_Artists1);
}

void LibraryWindow::InstallEvents() {
    EventRouter = new Events(this);
    // The element type is spelled out because the widgets are of several classes and the list
    // could not deduce one. LB_Playlist is watched by its viewport alone, as no keys are routed
    // for it. A widget added to Events must be added here too, or its branch is never reached.
    for (QObject *watched : std::initializer_list<QObject *>{
             SG_Play->viewport(), SG_All->viewport(), SG_Play, SG_All, LB_Playlist->viewport(),
             LB_Albums1->viewport(), LB_Albums2->viewport(), LB_Albums1, LB_Albums2, LB_Artist1->viewport(),
             LB_Artist1})
        watched->installEventFilter(EventRouter);
    // Drag events go to the widget that accepts drops, and the filter sits on the viewports, so
    // these have to accept them.
    SG_Play->viewport()->setAcceptDrops(true);
    SG_All->viewport()->setAcceptDrops(true);
    LB_Playlist->viewport()->setAcceptDrops(true);
}

void LibraryWindow::SG_PlayClick() {
    HideVolumePanel();
    QString file;
    // Goes from the grid row to the song in the queue and from there to its index in the library.
    // When the library has no such song, the name stays empty, and the empty name is still sent so
    // that the one shown before does not remain.
    if (const std::optional<int> song = Lib.LibrarySong(QueueData.PlayQueue.SongAt(SG_Play->Row())))
        file = Lib.Songs[static_cast<size_t>(*song)].Path.Text() +
               Lib.Songs[static_cast<size_t>(*song)].FileName.Text();
    if (Ports.ShowFileName)
        Ports.ShowFileName(file, 2);
}

// A right click on a row that is not selected makes it the only selected row first.
static void RightClickRow(TStringGrid *grid, TGridSelection *selection, const QPoint &pos) {
    // A click on a selected row changes nothing, so a menu opened over a selection of five rows
    // acts on all five. A click below the last row gives 0 and leaves both the current row and the
    // selection alone.
    const int row = GridRowAt(grid, pos);
    if (row < 1 || (selection && selection->IsSelected(1, row)))
        return;
    // The current row moves first, so the new row is already current when the old selection is
    // dropped. Before the selections exist, moving the row is all that happens.
    grid->SetRow(row);
    if (selection)
        selection->Reset();
}

void LibraryWindow::SG_PlayMouseUp(Qt::MouseButton button, const QPoint &pos) {
    if (button != Qt::RightButton)
        return;
    // Done before the menu opens, so its commands find the row under the pointer current or
    // selected. The menu opens below the last row as well, where "Empty Playing Queue" still makes
    // sense.
    RightClickRow(SG_Play, GridSelectionPlay, pos);
    PM_Play->popup(SG_Play->viewport()->mapToGlobal(pos));
}

void LibraryWindow::SG_AllMouseUp(Qt::MouseButton button, const QPoint &pos) {
    if (button != Qt::RightButton)
        return;
    RightClickRow(SG_All, GridSelectionAll, pos);
    // Unlike the queue's menu, this one opens only when the grid has a current row under the
    // title.
    if (SG_All->Row() > 0) {
        // Must come before the menu is shown, so that SelectedSong is set when one of its commands
        // runs.
        PM_SGAllPopup();
        PM_SGAll->popup(SG_All->viewport()->mapToGlobal(pos));
    }
}

void LibraryWindow::PM_SGAllPopup() {
    // The grid row is turned into the song number that the row carries. With just the title row,
    // or a row without a number, SelectedSong keeps its former value.
    const std::optional<int> song = SG_All->RowNumber(SG_All->Row());
    if (SG_All->RowCount() > 1 && song)
        SelectedSong = *song;
}

// GridKey sends '\r' and '/' here; any other character is ignored. Each grid toggles the search
// panel of its own.
void LibraryWindow::SG_PlayKeyPress(QChar key) {
    if (key == '\r')
        MenuItem55Click();
    else if (key == '/')
        ToggleSearchPanel(SearchPanelQueue);
}

// Return does the same as a double-click on the song grid, so both ways of playing stay alike.
void LibraryWindow::SG_AllKeyPress(QChar key) {
    if (key == '\r')
        SG_AllDblClick();
    else if (key == '/')
        ToggleSearchPanel(SearchPanelBrowser);
}

#include "moc_librarywindow.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
