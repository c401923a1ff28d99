/*
 * Shows and edits the library names and the four folder lists of a settings page. The handlers
 * pass a change to State and, folder ticks aside, call ShowState, which redraws the widgets from
 * State. FormShow loads State and the check boxes; StoreSettings saves them and notes in ReloadDue
 * whether a reload is owed, which AfterSave, called after it, carries out. Adding or removing a
 * library also changes Around.MainChooser at once, without waiting for StoreSettings.
 */
#include "library/ui/folderspageview.h"
#include "core/ui/named.h"

#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A place in this array also picks the entry of kListCaptions, ListCaptions, FolderLists and
// AddButtons, so the captions must keep this order. RemoveFolderClick and FolderClickCheck index
// FolderLists by the enum's own value, so each kind's value must equal its place here.
constexpr std::array<FolderKind, 4> kKinds = {FolderKind::IncludeLocal, FolderKind::ExcludeLocal,
                                              FolderKind::IncludeExternal, FolderKind::ExcludeExternal};
constexpr std::array<const char *, 4> kListCaptions = {"Scan these local folders", "Exclude these local folders",
                                                       "Scan these external folders",
                                                       "Exclude these external folders"};

const FolderList &ListOf(const FolderSet &set, FolderKind kind) {
    switch (kind) {
    case FolderKind::IncludeLocal:
        return set.IncludeLocal;
    case FolderKind::ExcludeLocal:
        return set.ExcludeLocal;
    case FolderKind::IncludeExternal:
        return set.IncludeExternal;
    // Leaves the switch so that the closing return serves this kind and the function has a value
    // on every path.
    case FolderKind::ExcludeExternal:
        break;
    }
    return set.ExcludeExternal;
}

// Escape and Enter in the name field, which the dialog would otherwise take as its Cancel
// and as a press of one of its buttons.
class NameKeys : public QObject {
public:
    NameKeys(QObject *parent, std::function<void()> onEscape, std::function<void()> onEnter)
        : QObject(parent), OnEscape(std::move(onEscape)), OnEnter(std::move(onEnter)) {}
    // Returning true ends the event here, so neither the name field nor the dialog gets the key.
    // Anything else goes on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Escape) {
                OnEscape();
                return true;
            }
            // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                OnEnter();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> OnEscape, OnEnter;
};

// Captions are fixed texts; a translation file must not be able to bring markup in.
QLabel *Caption(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

// around.ConfigDir has to be read before around is moved into Around. Members are initialised in
// the order the class declares them, not the order written here, so State must be declared ahead
// of Around.
FoldersPageView::FoldersPageView(Surroundings around, QWidget *parent)
    : QWidget(parent), CB_Library(Named("CB_Library", new QComboBox(this))),
      SB_NewLibrary(Named("SB_NewLibrary", new QToolButton(this))),
      Edit_Library(Named("Edit_Library", new QLineEdit(this))),
      Button15(Named("Button15", new QPushButton("Remove Library", this))),
      CB_NasBug(Named("CB_NasBug", new QCheckBox(this))),
      CB_SaveOnExternal(Named("CB_SaveOnExternal", new QCheckBox(this))),
      CB_DeleteMacOSFiles(Named("CB_DeleteMacOSFiles", new QCheckBox(this))), State(around.ConfigDir, *this),
      Around(std::move(around)) {
    auto *outer = new QVBoxLayout(this);
    auto *libraryRow = new QHBoxLayout;
    libraryRow->addWidget(Caption(Tr("Library") + ":", this));
    libraryRow->addWidget(CB_Library, 1);
    SB_NewLibrary->setText("+");
    SB_NewLibrary->setToolTip(Tr("New library"));
    libraryRow->addWidget(SB_NewLibrary);
    // The characters a file name of the library cannot hold are swallowed while typing;
    // the name is checked again when it is committed, for a pasted one.
    Edit_Library->setValidator(new QRegularExpressionValidator(QRegularExpression("[^*/:?]*"), Edit_Library));
    Edit_Library->setMaxLength(200);
    Edit_Library->hide();
    Edit_Library->setEnabled(false);
    Edit_Library->installEventFilter(
        new NameKeys(Edit_Library, [this] { Edit_LibraryEscape(); }, [this] { SB_NewLibraryClick(); }));
    libraryRow->addWidget(Edit_Library, 1);
    libraryRow->addWidget(Button15);
    outer->addLayout(libraryRow);

    auto *grid = new QGridLayout;
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        const FolderKind kind = kKinds[i];
        auto *list = new QListWidget(this);
        auto *add = new QPushButton(Tr("Add folder"), this);
        FolderLists[i] = list;
        AddButtons[i] = add;
        // Two lists stand side by side, and each pair takes three grid rows: caption, list,
        // button. Index 1 lands at row 0, column 1, and index 2 at row 3, column 0.
        const int row = static_cast<int>(i / 2) * 3, column = static_cast<int>(i % 2);
        ListCaptions[i] = Caption(Tr(kListCaptions[i]) + ":", this);
        grid->addWidget(ListCaptions[i], row, column);
        grid->addWidget(list, row + 1, column);
        grid->addWidget(add, row + 2, column, Qt::AlignLeft);
        connect(add, &QPushButton::clicked, this, [this, kind] { AddFolderClick(kind); });
        // itemChanged also fires when ShowState sets an item's flags and tick; Showing keeps those
        // from being taken for the user's clicks. The row is looked up when the signal comes, as
        // the lists are refilled in between.
        connect(list, &QListWidget::itemChanged, this, [this, list, kind](QListWidgetItem *item) {
            if (!Showing)
                FolderClickCheck(kind, list->row(item));
        });
        auto *menu = new QMenu(list);
        connect(menu->addAction(Tr("Remove Folder")), &QAction::triggered, this,
                [this, kind] { RemoveFolderClick(kind); });
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // A list reports this position in the coordinates of its viewport, so the viewport has to
        // map it to the screen.
        connect(list, &QWidget::customContextMenuRequested, this,
                [list, menu](const QPoint &pos) { menu->popup(list->viewport()->mapToGlobal(pos)); });
    }
    outer->addLayout(grid, 1);
    CB_NasBug->setText(Tr("Workaround for SAMBA bug"));
    CB_SaveOnExternal->setText(Tr("Save DB on external folder"));
    CB_DeleteMacOSFiles->setText(Tr("Delete ._ files on external drives"));
    outer->addWidget(CB_NasBug);
    outer->addWidget(CB_SaveOnExternal);
    outer->addWidget(CB_DeleteMacOSFiles);

    connect(CB_Library, &QComboBox::currentIndexChanged, this, [this] {
        if (!Showing)
            CB_LibraryChange();
    });
    connect(SB_NewLibrary, &QToolButton::clicked, this, &FoldersPageView::SB_NewLibraryClick);
    connect(Button15, &QPushButton::clicked, this, &FoldersPageView::Button15Click);
    // Enter in the dialog must not remove a library or add a folder.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
}

void FoldersPageView::LoadLanguage() {
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        ListCaptions[i]->setText(Tr(kListCaptions[i]) + ":");
        AddButtons[i]->setText(Tr("Add folder"));
    }
    CB_NasBug->setText(Tr("Workaround for SAMBA bug"));
}

// Without a Vertaal callback the text comes back unchanged, so the English wording is the
// fallback.
QString FoldersPageView::Tr(const QString &text) const {
    return Around.Vertaal ? Around.Vertaal(text) : text;
}

// Redraws the page from State. Showing is true for the whole run and is reset at the end only, so
// a return added in between would leave the page deaf to the user's ticks and library choice.
void FoldersPageView::ShowState() {
    Showing = true;
    {
        const QSignalBlocker quiet(CB_Library);
        // The box is refilled only when the number of libraries differs; otherwise its entries are
        // renamed in place.
        if (CB_Library->count() != State.Libraries().size()) {
            CB_Library->clear();
            CB_Library->addItems(State.Libraries());
        } else {
            for (int i = 0; i < CB_Library->count(); ++i)
                CB_Library->setItemText(i, State.Libraries().at(i));
        }
        CB_Library->setCurrentIndex(State.ShownLibrary());
    }
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        QListWidget *list = FolderLists[i];
        // Clearing deletes the items and the selection with them, so no item pointer may be kept
        // across a ShowState.
        list->clear();
        const FolderList &folders = ListOf(State.Lists(), kKinds[i]);
        for (int entry = 0; entry < folders.Count(); ++entry) {
            // Passing the list as parent appends the item, so its row equals the entry's number in
            // State. The handlers rely on that, and sorting the list would break it.
            auto *item = new QListWidgetItem(folders.Dir(entry), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(folders.IsEnabled(entry) ? Qt::Checked : Qt::Unchecked);
        }
        list->setEnabled(State.ListsOpen());
        AddButtons[i]->setEnabled(State.ListsOpen());
    }
    SB_NewLibrary->setText(State.NameFieldShown() ? "v" : "+");
    Edit_Library->setVisible(State.NameFieldShown());
    Edit_Library->setEnabled(State.NameFieldShown());
    Button15->setEnabled(State.CanRemoveShownLibrary());
    Showing = false;
}

// Starts the page afresh: names from the main chooser, folders and ticks from Settings. Without a
// chooser State opens with no names and index 0; without Settings it is not opened again. A reload
// still owed from an earlier save is dropped.
void FoldersPageView::FormShow() {
    QStringList libraries;
    int inUse = 0;
    if (Around.MainChooser) {
        for (int i = 0; i < Around.MainChooser->count(); ++i)
            libraries << Around.MainChooser->itemText(i);
        inUse = Around.MainChooser->currentIndex();
    }
    if (Settings) {
        State.Open(libraries, inUse, FolderSetOf(*Settings));
        CB_NasBug->setChecked(Settings->SambaWorkaround);
        CB_SaveOnExternal->setChecked(Settings->SaveDbOnExternal);
        CB_DeleteMacOSFiles->setChecked(Settings->DeleteDotUnderscoreFiles);
    }
    ReloadDue = false;
    ShowState();
}

void FoldersPageView::CB_LibraryChange() {
    State.ChangeLibrary(CB_Library->currentIndex());
    ShowState();
}

void FoldersPageView::SB_NewLibraryClick() {
    // The button and Enter in the name field both come here. Whether the field was open must be
    // noted before PressNewLibrary, which may change it.
    const bool committing = State.NameFieldShown();
    const int before = static_cast<int>(State.Libraries().size());
    State.PressNewLibrary(Edit_Library->text());
    // A longer list tells that the name was taken: two libraries before and three after means
    // last() is the new one. It goes to the chooser's end, so positions there stay equal to those
    // in State.
    if (committing && State.Libraries().size() > before && Around.MainChooser) {
        const QSignalBlocker quiet(Around.MainChooser); // adding is no switch
        Around.MainChooser->addItem(State.Libraries().last());
    }
    if (!State.NameFieldShown())
        Edit_Library->clear();
    ShowState();
    // A field still open after a commit keeps its text for correction, while one just opened
    // starts empty. The focus comes after ShowState, because a disabled field cannot take it.
    if (State.NameFieldShown()) {
        if (!committing)
            Edit_Library->clear();
        Edit_Library->setFocus();
    }
}

void FoldersPageView::Edit_LibraryEscape() {
    State.CancelNewLibrary();
    Edit_Library->clear();
    ShowState();
}

void FoldersPageView::Button15Click() {
    const int removed = State.RemoveShownLibrary();
    if (removed >= 0 && Around.MainChooser && removed < Around.MainChooser->count()) {
        // The library in use stays chosen: an earlier entry going moves its position only.
        const QSignalBlocker quiet(Around.MainChooser);
        Around.MainChooser->removeItem(removed);
        // If library 2 is in use and entry 0 goes, the library in use stands at 1, and both the
        // chooser and LibraryIndex must follow.
        Around.MainChooser->setCurrentIndex(State.LibraryInUse());
        if (Settings)
            Settings->LibraryIndex = static_cast<uint8_t>(State.LibraryInUse());
    }
    ShowState();
}

void FoldersPageView::AddFolderClick(FolderKind kind) {
    // An empty path, also the result when no ChooseFolder is set, leaves the lists as they are.
    const QString folder = Around.ChooseFolder ? Around.ChooseFolder() : QString();
    if (folder.isEmpty())
        return;
    State.AddFolder(kind, folder);
    ShowState();
}

void FoldersPageView::RemoveFolderClick(FolderKind kind) {
    const QListWidget *list = FolderLists[static_cast<std::size_t>(kind)];
    // A list can have a current row that is not selected, so the selection is checked as well;
    // otherwise a folder the user does not see marked could be removed.
    if (list->currentRow() < 0 || !list->currentItem() || !list->currentItem()->isSelected())
        return;
    State.RemoveFolder(kind, list->currentRow());
    ShowState();
}

// Passes a tick on without ShowState: the box already shows it, and clearing the list would delete
// the item whose signal is still being handled.
void FoldersPageView::FolderClickCheck(FolderKind kind, int row) {
    const QListWidget *list = FolderLists[static_cast<std::size_t>(kind)];
    if (row < 0 || row >= list->count())
        return;
    State.SetFolderEnabled(kind, row, list->item(row)->checkState() == Qt::Checked);
}

void FoldersPageView::StoreSettings() {
    // The answer is kept for AfterSave, so the reload can wait until the ticks below are in
    // Settings too.
    ReloadDue = State.Save();
    ShowState();
    if (Settings) {
        Settings->SambaWorkaround = CB_NasBug->isChecked();
        Settings->SaveDbOnExternal = CB_SaveOnExternal->isChecked();
        Settings->DeleteDotUnderscoreFiles = CB_DeleteMacOSFiles->isChecked();
    }
}

void FoldersPageView::AfterSave() {
    if (!ReloadDue)
        return;
    // Cleared before the message and the reload, so a second call, even one made while the message
    // is open, does nothing.
    ReloadDue = false;
    State.FoldersChanged = false;
    if (Around.Dialog)
        Around.Dialog->ShowWith("Reload MP3 Files", Tr("You have changed the folders"), Tr("Files will be reloaded"),
                                "UNTESTED - Needs some extra love", "", Tr("OK"), false);
    if (Around.ReloadLibraryInUse)
        Around.ReloadLibraryInUse();
}


bool FoldersPageView::AskSaveLibrary(const QString &libraryName) {
    // With no dialog to ask through, the answer is no.
    if (!Around.Dialog)
        return false;
    return Around.Dialog->ShowWith(Tr("WARNING"), Tr("You have changed the following library:"), libraryName,
                                   Tr("SAVE?"), Tr("YES"), Tr("NO"), false);
}

// Translates the message itself, so it is to be given the untranslated text.
void FoldersPageView::Tell(const QString &message) {
    ShowMessage(Tr(message));
}

#include "moc_folderspageview.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
