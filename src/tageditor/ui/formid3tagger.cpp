/*
 * Runs the tag editor dialog: it shows one song of a list in text editors and turns typing,
 * buttons and menus into changes on work copies held by Model. The constructor builds controls,
 * then menus, then binds editors to song fields; a binding's index, stored on its widgets, leads
 * FieldAction back to the field. A list click queues LoadSelectedSong, which fills the editors
 * through ShowSong, and edits travel back through ApplyToSong or ApplyToSelection. Filling marks
 * editor changes made by the code itself, and PendingEdit remembers typing not yet committed.
 * Saving hands the work copies to Saver, which calls back for lyrics and pictures; closing first
 * asks about pending changes.
 */
#include "tageditor/ui/formid3tagger.h"
#include "core/ui/named.h"

#include "core/debuglog.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/translation.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "tageditor/filefieldnotes.h"
#include "tageditor/taggerlyrics.h"
#include "tageditor/ui/formfilltagfromfile.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>


namespace {
// Dynamic property holding an index into FieldBindings; BindField and the field menu set it,
// BindingOf reads it.
constexpr const char *kTag = "Tag";
// Dynamic property on the text entries of the field menu, pointing to the editor they act on;
// EditorOf reads it.
constexpr const char *kEditor = "Editor";

// The field editors in the order of the song fields, with their captions, apply buttons
// and clear menu items (by member), as the window lays them out.
struct FieldRow {
    TTagItem Item;
    // Pointers to members let one static table serve without a window; this->*row.Editor finds the
    // widget at run time. Editor has to be set in every row, since BuildControls and the
    // constructor use it unchecked.
    QLineEdit *TFormID3Tagger::*Editor;
    QLabel *TFormID3Tagger::*Caption; // nullptr: a label without a member
    // nullptr: the field gets no ">>" button, as with the title and the track.
    QPushButton *TFormID3Tagger::*Apply;
    // nullptr: no item of the Clear submenu belongs to this field.
    QAction *TFormID3Tagger::*Clear;
};

// Row order here is the top-to-bottom order of the grid and is independent of kBindingOrder. The
// array has a fixed size, so a missing row would still compile and leave an entry whose Editor is
// null.
const std::array<FieldRow, kBoundTagItems> &FieldRows() {
    using F = TFormID3Tagger;
    static const std::array<FieldRow, kBoundTagItems> rows = {{
        {taArtiest, &F::Edit_Artist, &F::LB_Artist, &F::Button2, &F::MI_ClearArtist},
        {taOrchestra, &F::Edit_Orchestra, nullptr, &F::Button17, nullptr},
        {taConductor, &F::Edit_Conductor, nullptr, &F::Button18, nullptr},
        {taInterpreted, &F::Edit_Interpreted, nullptr, &F::Button19, nullptr},
        {taGroupTitel, &F::Edit_GroupTitle, nullptr, &F::Button13, nullptr},
        {taTitel, &F::Edit_title, &F::LB_Title, nullptr, &F::MI_ClearTitle},
        {taSubTitel, &F::Edit_SubTitle, nullptr, nullptr, nullptr},
        {taTrack, &F::Edit_Track, &F::LB_Track, nullptr, &F::MI_ClearTrack},
        {taCD, &F::Edit_Album, &F::LB_Album, &F::Button3, &F::MI_ClearAlbum},
        {taJaartal, &F::Edit_Year, &F::LB_Year, &F::Button11, &F::MI_ClearYear},
        {taGenre, &F::Edit_Genre, nullptr, &F::Button4, &F::MI_ClearGenre},
        {taEncoder, &F::Edit_Encoded, &F::LB_Encoded, &F::Button10, &F::MI_ClearEncoded},
        {taComment, &F::Edit_Comment, &F::LB_Comment, &F::Button5, &F::MI_ClearComment},
        {taComposer, &F::Edit_Composer, &F::LB_Composer, &F::Button6, &F::MI_ClearComposer},
        {taOrigArtiest, &F::Edit_OrigArtist, &F::LB_OrigArtist, &F::Button7, &F::MI_ClearOrigArtist},
        {taOrigTitle, &F::Edit_OrigTitle, nullptr, &F::Button14, nullptr},
        {taOrigYear, &F::Edit_OrigYear, nullptr, &F::Button15, nullptr},
        {taCopyright, &F::Edit_Copyright, &F::LB_Copyright, &F::Button8, &F::MI_ClearCopyright},
    }};
    return rows;
}

// Finds a row by field rather than by position, because the binding order and the grid order may
// differ.
const FieldRow &RowOf(TTagItem item) {
    for (const FieldRow &row : FieldRows())
        if (row.Item == item)
            return row;
    // An item without a row gets the artist row, so the result can be used unchecked. A field
    // added to kBindingOrder therefore needs its own row, or the artist editor would be bound a
    // second time.
    return FieldRows()[0];
}

// Which operation each field-menu action runs, and whether on the selection.
struct ActionRule {
    FieldMenuAction Action;
    TagOperation Operation;
    // false: the current row of the list; true: the rows selected in it.
    bool Selection;
};
// Two actions can share an operation and differ in reach: actClear empties the field in the
// current row, actClearSelection empties it in the selected rows.
constexpr std::array<ActionRule, 10> kActionRules = {{
    {FieldMenuAction::actCapsFirst, opCapsFirstWord, false},
    {FieldMenuAction::actCapsFirstEach, opCapsEachWord, false},
    {FieldMenuAction::actCapsAll, opCapsAll, false},
    {FieldMenuAction::actLowerAll, opLowerAll, false},
    {FieldMenuAction::actClear, opClear, false},
    {FieldMenuAction::actCapsFirstSelection, opCapsFirstWord, true},
    {FieldMenuAction::actCapsFirstEachSelection, opCapsEachWord, true},
    {FieldMenuAction::actCapsAllSelection, opCapsAll, true},
    {FieldMenuAction::actClearSelection, opClear, true},
    {FieldMenuAction::actRenumber, opRenumber, true},
}};
} // namespace

// The order matters: BindField connects editors and apply buttons made by BuildControls and clear
// items made by BuildMenus, so both have to run before the binding loop.
TFormID3Tagger::TFormID3Tagger(QWidget *parent) : QDialog(parent) {
    setObjectName("FormID3Tagger");
    setWindowTitle("ID3 Tagger");
    resize(960, 640);
    ShowModal = [](QDialog &dialog) { return dialog.exec(); };
    // LoadSelectedSong calls this after it has emptied the shown picture, and skips the step when
    // the callable is unset.
    ReadPicture = [](TFormID3Tagger &tagger) { tagger.SpeedButton1Click(); };
    // A cancelled dialog gives a null string, so callers can test the result for emptiness.
    ChooseOpenFile = [this](const QString &filter) { return QFileDialog::getOpenFileName(this, {}, {}, filter); };
    ChooseSaveFile = [this](const QString &suffix, const QString &filter) {
        QFileDialog dialog(this, {}, {}, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Cuts off the leading dot: ".jpg" becomes "jpg".
        dialog.setDefaultSuffix(suffix.mid(1));
        // The overwrite question is the window's own.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // Cancelling and accepting without a file both end as a null string.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                     : QString();
    };
    Model.Log = [this](const QString &line) { LogFmt(line); };
    BuildControls();
    BuildMenus();
    // The editors are bound in this order; a binding's index is its place.
    for (TTagItem item : kBindingOrder) {
        // Apply and Clear are optional, and nullptr is passed on for a field that lacks them;
        // BindField then leaves that connection out.
        const FieldRow &row = RowOf(item);
        BindField(item, this->*row.Editor, row.Apply ? this->*row.Apply : nullptr,
                  row.Clear ? this->*row.Clear : nullptr);
    }
}

// Creates the buttons of one tab from a table and stores each in the window member that its entry
// names.
void TFormID3Tagger::AddTabButtons(QWidget *parent, QBoxLayout *row, std::initializer_list<TabButton> table) {
    for (const TabButton &entry : table) {
        // A reference to the member itself, so the assignment below fills the window's own pointer
        // and not a local copy.
        QToolButton *&button = this->*entry.Member;
        button = new QToolButton(parent);
        button->setText(entry.Caption);
        // The handler is copied into the lambda because the table entry no longer exists when the
        // button is clicked. An entry without a handler still gets its button, just no connection.
        if (entry.Handler)
            connect(button, &QToolButton::clicked, this, [this, handler = entry.Handler] { (this->*handler)(); });
        row->addWidget(button);
    }
}

// Creates the widgets from the outside in and connects them at the end, when the senders exist.
// The callbacks of Saver are set here too, as they read Memo1, ListBox1 and the other controls.
void TFormID3Tagger::BuildControls() {
    auto *outer = new QVBoxLayout(this);
    auto *toolbar = new QHBoxLayout;
    // Takes the member pointer by reference, so one call both creates the button and stores it;
    // the order of the calls is the order on the toolbar.
    auto tool = [this, toolbar](QToolButton *&button, const char *text) {
        button = new QToolButton(this);
        button->setText(text);
        toolbar->addWidget(button);
    };
    tool(SB_Play, "Play");
    tool(SB_Stop, "Stop");
    tool(SB_Save, "Save");
    tool(SB_ActionDialog, "Actions");
    LB_MaskFiletoTag = Named("LB_MaskFiletoTag", new QLabel(this));
    toolbar->addWidget(LB_MaskFiletoTag);
    tool(SB_FileToTag, "File > Tag");
    LB_MaskTagToFile = Named("LB_MaskTagToFile", new QLabel(this));
    toolbar->addWidget(LB_MaskTagToFile);
    tool(SB_TagToFile, "Tag > File");
    toolbar->addStretch(1);
    outer->addLayout(toolbar);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QSplitter(Qt::Vertical, split);
    PageControl1 = Named("PageControl1", new QTabWidget(left));
    Selected = Named("Selected", new QWidget(PageControl1));
    auto *selectedLayout = new QVBoxLayout(Selected);
    ListBox1 = Named("ListBox1", new QListWidget(Selected));
    // Several rows can be selected while one is current. The editors show the current row; the
    // apply buttons and the selection actions work on the selected ones.
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Needed for customContextMenuRequested to be emitted; with the default policy PopupMenu1
    // would not open.
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    selectedLayout->addWidget(ListBox1);
    PageControl1->addTab(Selected, "Selected");
    Browser = Named("Browser", new QWidget(PageControl1));
    auto *browserLayout = new QVBoxLayout(Browser);
    auto *wip = new QLabel("WORK IN PROGRESS - INCOMPLETE", Browser);
    wip->setStyleSheet("color: red");
    browserLayout->addWidget(wip);
    PageControl1->addTab(Browser, "Browser");
    GroupBox3 = Named("GroupBox3", new QGroupBox("Log:", left));
    auto *logLayout = new QVBoxLayout(GroupBox3);
    Memo1 = Named("Memo1", new QPlainTextEdit(GroupBox3));
    Memo1->setReadOnly(true);
    Memo1->setStyleSheet("color: lime; background: black");
    logLayout->addWidget(Memo1);

    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    GroupBoxFileInfo = Named("GroupBoxFileInfo", new QGroupBox("File information:", right));
    auto *fileLayout = new QHBoxLayout(GroupBoxFileInfo);
    Label1 = Named("Label1", new QLabel(GroupBoxFileInfo));
    Edit_File = Named("Edit_File", new QLineEdit(GroupBoxFileInfo));
    Label16 = Named("Label16", new QLabel(GroupBoxFileInfo));
    LB_Size = Named("LB_Size", new QLabel("Filesize:", GroupBoxFileInfo));
    fileLayout->addWidget(Label1);
    fileLayout->addWidget(Edit_File, 1);
    fileLayout->addWidget(Label16);
    fileLayout->addWidget(LB_Size);
    rightLayout->addWidget(GroupBoxFileInfo);

    PageControl2 = Named("PageControl2", new QTabWidget(right));
    TabSheet1 = Named("TabSheet1", new QWidget(PageControl2));
    auto *fields = new QGridLayout(TabSheet1);
    int line = 0;
    // Builds one grid line per field: caption, editor and, where the table names one, the apply
    // button.
    for (const FieldRow &row : FieldRows()) {
        auto *caption = new QLabel(TagFieldName(row.Item) + ":", TabSheet1);
        // A caption without a member keeps the text given here, since TranslateCaptions reaches
        // labels through their members.
        if (row.Caption)
            this->*row.Caption = caption;
        QLineEdit *&editor = this->*row.Editor;
        editor = new QLineEdit(TabSheet1);
        editor->setObjectName(QString("editor%1").arg(row.Item));
        fields->addWidget(caption, line, 0);
        fields->addWidget(editor, line, 1);
        if (row.Apply) {
            QPushButton *&apply = this->*row.Apply;
            apply = new QPushButton(">>", TabSheet1);
            apply->setToolTip("Apply to all selected songs");
            fields->addWidget(apply, line, 2);
        }
        ++line;
    }
    LB_Album2 = Named("LB_Album2", new QLabel(TabSheet1));
    LB_Album2->hide();
    SB_Reload1 = Named("SB_Reload1", new QToolButton(TabSheet1));
    SB_Reload1->setText("Reload ID3 information");
    // After the loop line is one past the last field, which puts the reload button below the
    // editors.
    fields->addWidget(SB_Reload1, line, 1);
    PageControl2->addTab(TabSheet1, "ID3 Tags");
    TabSheet2 = Named("TabSheet2", new QWidget(PageControl2));
    BuildPictureTab();
    PageControl2->addTab(TabSheet2, "Pictures");
    TabSheet3 = Named("TabSheet3", new QWidget(PageControl2));
    BuildCueTab();
    PageControl2->addTab(TabSheet3, "CUE Sheet");
    TabSheet4 = Named("TabSheet4", new QWidget(PageControl2));
    BuildLyricsTab();
    PageControl2->addTab(TabSheet4, "Lyrics");
    TabSheet5 = Named("TabSheet5", new QWidget(PageControl2));
    auto *toolsLayout = new QVBoxLayout(TabSheet5);
    auto *resaveRow = new QHBoxLayout;
    resaveRow->addWidget(new QLabel("Resave tags for selected songs (Include Lyric settings)", TabSheet5));
    Button12 = Named("Button12", new QPushButton("Resave", TabSheet5));
    resaveRow->addWidget(Button12);
    toolsLayout->addLayout(resaveRow);
    auto *toolsWip = new QLabel("WORK IN PROGRESS - INCOMPLETE", TabSheet5);
    toolsWip->setStyleSheet("color: red");
    toolsLayout->addWidget(toolsWip);
    toolsLayout->addStretch(1);
    PageControl2->addTab(TabSheet5, "Tools");
    rightLayout->addWidget(PageControl2, 1);
    outer->addWidget(split, 1);
    StatusBar1 = Named("StatusBar1", new QStatusBar(this));
    outer->addWidget(StatusBar1);

    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    // PopupMenu1 is created later, by BuildMenus. That works because the lambda reads the member
    // when the menu is asked for and not when it is connected.
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(ListBox1->mapToGlobal(at)); });
    connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
    connect(SB_Reload1, &QToolButton::clicked, this, [this] { SB_Reload1Click(); });
    connect(SB_ActionDialog, &QToolButton::clicked, this, [this] { SB_ActionDialogClick(); });
    connect(SB_FileToTag, &QToolButton::clicked, this, [this] { SB_FileToTagClick(); });
    connect(SB_TagToFile, &QToolButton::clicked, this, [this] { SB_TagToFileClick(); });
    connect(SB_Save, &QToolButton::clicked, this, [this] { MI_SaveClick(); });
    connect(SB_Play, &QToolButton::clicked, this, [this] { SB_PlayClick(); });
    connect(SB_Stop, &QToolButton::clicked, this, [this] { SB_StopClick(); });
    connect(Edit_File, &QLineEdit::editingFinished, this, [this] { Edit_FileEditingDone(); });
    // Passing true lets the window repaint after each line, so the log can be followed while a
    // save blocks the normal event loop.
    Saver.Log = [this](const QString &line) { LogFmt(line, true); };
    // Reads the last line back from the log. For "a\nbc" the break is at 1 and the text from 2 on
    // is "bc"; with no break the search gives -1 and the text from 0 on, the whole log, is
    // returned.
    Saver.LastLogLine = [this] {
        const QString text = Memo1->toPlainText();
        return text.mid(text.lastIndexOf('\n') + 1);
    };
    Saver.Tr = [this](const QString &text) { return Tr(text); };
    // The saver asks for lyrics and picture row by row, as these live partly in the window's
    // controls and not in Model alone.
    Saver.RowRequest = [this](int row) { return SaveRequestFor(row); };
    // Shows the new name in the list after a rename. The text comes from the work copy of the same
    // row.
    Saver.RowRenamed = [this](int row) {
        if (QListWidgetItem *item = ListBox1->item(row))
            item->setText(Model.TaggerSongs[row].FileName.Text());
    };
}

// Builds the list's context menu and the actions of the field menu. PopupMenu2 itself stays empty
// here, because its content depends on the editor that was clicked.
void TFormID3Tagger::BuildMenus() {
    PopupMenu1 = Named("PopupMenu1", new QMenu(this));
    PopupMenu2 = Named("PopupMenu2", new QMenu(this));
    struct Item {
        QMenu *TFormID3Tagger::*Menu;
        QAction *TFormID3Tagger::*Action;
        const char *Caption;
        // nullptr for the items that clear a single field; BindField connects those once their
        // binding exists.
        void (TFormID3Tagger::*Handler)();
    };
    // The submenus have to exist before the table is walked, because each entry adds its action to
    // the menu that its member points to.
    MI_Select = PopupMenu1->addMenu("Select");
    MI_Clear = PopupMenu1->addMenu("Clear");
    MI_Actions = PopupMenu1->addMenu("Actions");
    using F = TFormID3Tagger;
    const Item items[] = {
        {&F::MI_Select, &F::MI_SelectAll, "Select All", &F::MI_SelectAllClick},
        {&F::MI_Select, &F::MI_SelectNone, "Select None", &F::MI_SelectNoneClick},
        {&F::MI_Select, &F::MI_InvertSelect, "Invert Selection", &F::MI_InvertSelectClick},
        {&F::MI_Clear, &F::MI_ClearTitle, "Clear Title", nullptr},
        {&F::MI_Clear, &F::MI_ClearArtist, "Clear Artist", nullptr},
        {&F::MI_Clear, &F::MI_ClearAlbum, "Clear Album", nullptr},
        {&F::MI_Clear, &F::MI_ClearYear, "Clear Year", nullptr},
        {&F::MI_Clear, &F::MI_ClearTrack, "Clear Track #", nullptr},
        {&F::MI_Clear, &F::MI_ClearGenre, "Clear Genre", nullptr},
        {&F::MI_Clear, &F::MI_ClearComment, "Clear Comment", nullptr},
        {&F::MI_Clear, &F::MI_ClearComposer, "Clear Composer", nullptr},
        {&F::MI_Clear, &F::MI_ClearOrigArtist, "Clear Original Artist", nullptr},
        {&F::MI_Clear, &F::MI_ClearCopyright, "Clear Copyright", nullptr},
        {&F::MI_Clear, &F::MI_ClearURL, "Clear URL", nullptr},
        {&F::MI_Clear, &F::MI_ClearEncoded, "Clear Encoded", nullptr},
        {&F::MI_Clear, &F::MI_ClearAll, "Clear All", &F::MI_ClearAllClick},
        {&F::MI_Actions, &F::MI_Fill, "Fill in ID3 Tag information from Filename", &F::SB_FileToTagClick},
        {&F::MI_Actions, &F::MI_Rename, "Rename File from ID3 Tag information", &F::SB_TagToFileClick},
        {&F::MI_Actions, &F::MI_Import, "Import ID3 Tag information", &F::MI_ImportClick},
        {&F::MI_Actions, &F::MI_Export, "Export ID3 Tag information", &F::MI_ExportClick},
    };
    for (const Item &item : items) {
        QAction *&action = this->*item.Action;
        action = (this->*item.Menu)->addAction(item.Caption);
        action->setData(QString(item.Caption)); // the English caption, translated on show
        if (item.Handler)
            connect(action, &QAction::triggered, this, [this, handler = item.Handler] { (this->*handler)(); });
    }
    // No row of FieldRows names this item, so it has no binding to act through and stays disabled.
    MI_ClearURL->setEnabled(false);
    MI_Save = PopupMenu1->addAction("Save");
    MI_Save->setData(QString("Save"));
    connect(MI_Save, &QAction::triggered, this, [this] { MI_SaveClick(); });

    struct ActionName {
        QAction *TFormID3Tagger::*Action;
        const char *Name;
    };
    const ActionName actions[] = {
        {&F::actCapsFirst, "actCapsFirst"},
        {&F::actCapsFirstEach, "actCapsFirstEach"},
        {&F::actCapsAll, "actCapsAll"},
        {&F::actLowerAll, "actLowerAll"},
        {&F::actClear, "actClear"},
        {&F::actCapsFirstSelection, "actCapsFirstSelection"},
        {&F::actCapsFirstEachSelection, "actCapsFirstEachSelection"},
        {&F::actCapsAllSelection, "actCapsAllSelection"},
        {&F::actClearSelection, "actClearSelection"},
        {&F::actRenumber, "actRenumber"},
    };
    // These actions get no text here. Caption and binding are set each time the field menu opens,
    // since the same ten actions serve all the editors.
    for (const ActionName &entry : actions) {
        QAction *&action = this->*entry.Action;
        // Owned by the window and not by PopupMenu2, so emptying that menu removes the actions
        // without deleting them.
        action = new QAction(this);
        action->setObjectName(entry.Name);
        connect(action, &QAction::triggered, this, [this, action] {
            if (action == actLowerAll)
                actLowerAllExecute(action);
            else
                actCapsAllExecute(action);
        });
    }
}

// Ties an editor and its optional button and menu item to one song field. All three carry the same
// index, so FieldAction can tell the field from whichever of them sent the signal.
void TFormID3Tagger::BindField(TTagItem item, QLineEdit *editor, QPushButton *apply, QAction *clear) {
    // Taken before the push, so it is the index of the new entry: 0 for the first editor bound, 1
    // for the next. Entries must not be removed or reordered later, as the widgets keep these
    // numbers.
    const int b = static_cast<int>(FieldBindings.size());
    FieldBindings.push_back({item, TagDisplayName(item), editor});
    editor->setProperty(kTag, b);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // Sent on Return or when the focus leaves the editor; this is the normal way for typed text to
    // reach the work copy.
    connect(editor, &QLineEdit::editingFinished, this, [this, editor] { FieldAction(editor); });
    // Notes an edit in progress, for the cases where a command runs before editingFinished was
    // sent.
    connect(editor, &QLineEdit::textChanged, this, [this, editor] { FieldChange(editor); });
    // The menu has to be rebuilt for this editor before it is shown, as it may still hold the
    // entries and tags of another.
    connect(editor, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint &at) {
        Edit_GroupTitleContextPopup(editor);
        PopupMenu2->popup(editor->mapToGlobal(at));
    });
    if (apply) {
        apply->setProperty(kTag, b);
        connect(apply, &QPushButton::clicked, this, [this, apply] { FieldAction(apply); });
    }
    if (clear) {
        clear->setProperty(kTag, b);
        connect(clear, &QAction::triggered, this, [this, clear] { FieldAction(clear); });
    }
}


// Gives the binding index stored on a sender, or -1 for a null sender, an object without the
// property or an index outside the list. With three bindings, 2 is returned as it is and 3 gives
// -1.
int TFormID3Tagger::BindingOf(const QObject *sender) const {
    bool ok = false;
    const int b = sender ? sender->property(kTag).toInt(&ok) : -1;
    return ok && b >= 0 && b < static_cast<int>(FieldBindings.size()) ? b : -1;
}

// Spontaneous show events come from the window system, for example on restoring a minimized
// window. Running FormShow for them would empty the editors and start over in the middle of the
// work.
void TFormID3Tagger::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Starts an editing session. The list must already hold its rows: they are counted here, not
// added. State left from an earlier showing is dropped before the first row is queued for loading.
void TFormID3Tagger::FormShow() {
    const int rows = ListBox1->count();
    Model.Begin(Settings && Settings->SaveLyricsInTag);
    // The same index is used for a list row and its work copy, so differing counts are logged.
    // Later accesses still check the row with Model.IsRow.
    if (Model.RowCount() != rows)
        DebugLog(QString("Tag editor: %1 rows listed for %2 work copies").arg(rows).arg(Model.RowCount()));
    // No row is shown yet: editing done before the first load then finds no row instead of
    // writing old editor text into a row of the new list.
    Filling = true;
    for (const TTagBinding &binding : FieldBindings)
        binding.Editor->clear();
    Edit_File->clear();
    Memo2->clear();
    // -1 says that the lyrics memo belongs to no row, so SaveRequestFor does not take its empty
    // text for a song's lyrics.
    LyricsRow = -1;
    LyricsLeftOut.clear();
    Filling = false;
    ClearShownPicture();
    // With -1 a save treats every row as one whose picture is not on the picture tab.
    PictureRow = -1;
    PendingEdit = nullptr;
    ListBox1->setCurrentRow(0);
    // Leaves exactly the first row selected. An empty list has no first item, and the queued load
    // then finds no row and returns.
    if (QListWidgetItem *first = ListBox1->item(0)) {
        ListBox1->clearSelection();
        first->setSelected(true);
    }
    ListBox1Click();
    ShowMasks();
    TranslateCaptions();
    ReadWordLists();
}

// Without settings both masks are empty, which makes the two mask buttons open the action dialog
// instead of working on files.
void TFormID3Tagger::ShowMasks() {
    LB_MaskFiletoTag->setText(Settings ? Settings->FillTagsMask : QString());
    LB_MaskTagToFile->setText(Settings ? Settings->RenameFilesMask : QString());
}

// The leading :: picks the free function; without it the name would find this method itself.
void TFormID3Tagger::ReadWordLists() { Model.WordLists = ::ReadWordLists(Around.ConfigDir + "/tagger"); }

// Sets the captions anew from their English texts on each showing, so a text is not translated
// from an earlier translation.
void TFormID3Tagger::TranslateCaptions() {
    setWindowTitle(Tr("ID3 Tagger"));
    const std::pair<QLabel *, const char *> colonLabels[] = {
        {LB_Size, "Filesize"},          {LB_Title, "Title"},           {LB_Artist, "Artist"},
        {LB_Album, "Album"},            {LB_Year, "Year"},             {LB_Comment, "Comment"},
        {LB_Composer, "Composer"},      {LB_OrigArtist, "Orig. Artist"}, {LB_Copyright, "Copyright"},
        {LB_Encoded, "Encoded"}};
    for (const auto &[label, text] : colonLabels)
        label->setText(Tr(text) + ":");
    LB_Album2->setText(LB_Album->text());
    LB_Track->setText(Tr("Track") + " #");
    GroupBoxFileInfo->setTitle(Tr("File information") + ":");
    SB_Reload1->setText(Tr("Reload ID3 information"));
    // The numbers follow the order of the addTab calls in BuildControls; a page inserted before
    // these would shift them.
    PageControl1->setTabText(0, Tr("Selected"));
    PageControl1->setTabText(1, Tr("Browser"));
    TranslateTabs();
    // The menu items keep their English caption as data. The entries that open the submenus carry
    // none and are skipped here; their titles are set below.
    for (QMenu *menu : {PopupMenu1, MI_Select, MI_Clear, MI_Actions})
        for (QAction *action : menu->actions())
            if (action->data().isValid())
                action->setText(Tr(action->data().toString()));
    MI_Select->setTitle(Tr("Select"));
    MI_Clear->setTitle(Tr("Clear"));
    MI_Actions->setTitle(Tr("Actions"));
    const std::pair<QWidget *, const char *> hints[] = {
        {SB_Play, "Listen to selected song"},
        {SB_Stop, "Stop Playback"},
        {SB_Save, "Save all changes"},
        {SB_ActionDialog, "Show RENAME/TAG action dialog"},
        {SB_FileToTag, "Perform ID3-Tagging: Fill in Tags from Filename"},
        {SB_TagToFile, "Perform Rename Files from ID3-tags"}};
    for (const auto &[widget, text] : hints)
        widget->setToolTip(Tr(text));
}

// Returns the selected rows from top to bottom, whatever the order in which the user clicked them,
// so operations that depend on order follow the list.
std::vector<int> TFormID3Tagger::SelectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < ListBox1->count(); ++row)
        if (ListBox1->item(row)->isSelected())
            rows.push_back(row);
    return rows;
}

// With processMessages set, pending events such as repaints are handled at once. User input is
// held back until later, so no click or key press can start another command in the middle of a
// save.
void TFormID3Tagger::LogFmt(const QString &line, bool processMessages) {
    Memo1->appendPlainText(line);
    if (processMessages)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Reacts to a click without loading at once. The lyrics memo is emptied and detached from its row
// first, so in the time before the load its text is not taken for the lyrics of any song.
void TFormID3Tagger::ListBox1Click() {
    Filling = true;
    Memo2->clear();
    LyricsRow = -1;
    Filling = false;
    // One load per click, once the click has been handled; it reads the row it finds then.
    if (LoadQueued)
        return;
    // Further clicks before the timer fires add no second load; the one already queued reads the
    // current row when it runs.
    LoadQueued = true;
    QTimer::singleShot(0, this, [this] { LoadSelectedSong(nullptr); });
}

// Brings the current row into the window: tags first, then cue sheet, lyrics and picture. Nothing
// is read when no row is current, when the row is already loaded or when it has no work copy.
void TFormID3Tagger::LoadSelectedSong(QObject *sender) {
    // Reset before the early returns below. Left set after a click on the row already loaded, it
    // would keep ListBox1Click from queuing any later load.
    if (sender != MI_Save)
        LoadQueued = false;
    const int row = ListBox1->currentRow();
    if (row < 0 || row == Model.CurrentRow || !Model.IsRow(row))
        return;
    ListBox1->setCursor(Qt::WaitCursor);
    LogFmt("# Reading " + Model.TaggerSongs[row].FileName.Text());
    // FieldAction writes to this row, so until here a finished edit still goes to the song loaded
    // before.
    Model.CurrentRow = row;
    ShowSong();
    ReadCueSheet();
    LoadLyrics();
    Filling = true;
    // The marks may be fewer than the rows; the checkbox then keeps its state.
    if (row < static_cast<int>(Model.IncludeLyric.size()))
        CB_IncludeLyric->setChecked(Model.IncludeLyric[row]);
    Filling = false;
    LogFmt("# Reading " + QString::number(row));
    // The picture shown belongs to the row loaded last; with a single row it is not read
    // here, and the save keeps the file's own.
    ClearShownPicture();
    PictureRow = row;
    static const QStringList withPictures = {".flac", ".mp3", ".opus", ".ogg"};
    // The label was just filled by ShowSong with the extension in lower case and with its dot, so
    // a file named "Song.MP3" matches ".mp3".
    if (ListBox1->count() > 1 && withPictures.contains(Label16->text()) && ReadPicture)
        ReadPicture(*this);
    ListBox1->unsetCursor();
}

// Redraws the window from the work copy of the current row. Other methods call it after a change,
// so the editors show what the model holds and not what was typed.
void TFormID3Tagger::ShowSong() {
    const int r = ListBox1->currentRow();
    if (!Model.IsRow(r))
        return;
    const TSong &song = Model.TaggerSongs[r];
    Label1->setText(QString("%1/%2:").arg(r + 1).arg(ListBox1->count()));
    const QString fileName = song.FileName.Text();
    const QString extension = FileExtension(fileName).toLower();
    Filling = true;
    Label16->setText(extension);
    // The lower-case extension serves only for its length here: "Song.MP3" has 8 characters, 4 are
    // cut, and "Song" remains in the case the file has.
    Edit_File->setText(fileName.left(fileName.size() - extension.size()));
    // An editor that already shows its value keeps its cursor and selected text.
    for (const TTagBinding &binding : FieldBindings)
        if (const QString text = TagFieldText(song, binding.Item); binding.Editor->text() != text)
            binding.Editor->setText(text);
    Filling = false;
    // What the record cannot show whole is marked: the tip gives the file's own values.
    const TSong *record = RecordOf(r);
    // The notes are read through the library record, because the work copy may already carry a new
    // name while the file still has its old one. Without a record there are no notes.
    const std::map<TTagItem, FileFieldNote> notes =
        record ? FileFieldNotes(record->FullPath(), song) : std::map<TTagItem, FileFieldNote>{};
    for (const TTagBinding &binding : FieldBindings) {
        const auto note = notes.find(binding.Item);
        // Unmarked editors are set as well, which removes the tip and the colour left by the song
        // shown before.
        const bool marked = note != notes.end();
        binding.Editor->setProperty("fileNote", marked);
        binding.Editor->setToolTip(marked ? FileFieldNoteText(note->second) : QString());
        binding.Editor->setStyleSheet(marked ? "QLineEdit { background: #fff2bf; }" : QString());
    }
    StatusBar1->showMessage(QString::number(Model.TaggerSongNumbers[r]) + " - " + song.Path.Text() + fileName);
}

// Runs one operation on one row. A binding of -1, as BindingOf gives for an unknown sender, does
// nothing. The editor's text is passed whatever the operation, for those that need it, such as
// opSetFromEditor.
void TFormID3Tagger::ApplyToSong(int row, int binding, TagOperation operation) {
    if (binding < 0 || binding >= static_cast<int>(FieldBindings.size()))
        return;
    const TTagBinding &b = FieldBindings[binding];
    Model.ApplyToSong(row, b.Item, operation, b.Editor->text());
}

// The same for all selected rows; the current row is changed only if it is selected too.
void TFormID3Tagger::ApplyToSelection(int binding, TagOperation operation) {
    if (binding < 0 || binding >= static_cast<int>(FieldBindings.size()))
        return;
    const TTagBinding &b = FieldBindings[binding];
    Model.ApplyToSelection(SelectedRows(), b.Item, operation, b.Editor->text());
}

void TFormID3Tagger::ClearInSelection(int binding) { ApplyToSelection(binding, opClear); }

// Stores typed text that has not been committed. Opening a menu or pressing a tool button need not
// take the focus from an editor, so editingFinished may still be due. FieldAction resets
// PendingEdit, which makes a second call harmless.
void TFormID3Tagger::CommitPendingEdit() {
    if (PendingEdit)
        FieldAction(PendingEdit);
}

void TFormID3Tagger::FieldChange(QLineEdit *editor) {
    // While the code fills the editors their textChanged signals are ignored; otherwise loading a
    // song would look like typing by the user.
    if (!Filling)
        PendingEdit = editor;
}

// One entry point for three kinds of sender, told apart by type: a menu item clears the field in
// the selected rows, a button copies the editor's text to them, and an editor stores its text in
// the loaded row.
void TFormID3Tagger::FieldAction(QObject *sender) {
    const int b = BindingOf(sender);
    if (b < 0)
        return;
    if (qobject_cast<QAction *>(sender)) {
        ClearInSelection(b);
    } else if (qobject_cast<QPushButton *>(sender)) {
        // The pending text may sit in another editor, and the loaded row need not be selected.
        // Without this step the ShowSong at the end would overwrite that text with the old value.
        CommitPendingEdit();
        ApplyToSelection(b, opSetFromEditor);
    } else if (auto *editor = qobject_cast<QLineEdit *>(sender)) {
        // Another editor's pending edit is left alone, so it can still be committed later.
        if (PendingEdit == editor)
            PendingEdit = nullptr;
        if (Model.CurrentRow < 0) {
            // Nothing changes; the text stays in the editor for the user to see.
            if (!Filling && !editor->text().isEmpty())
                ShowMessage(TaggerModel::NoSongSelectedError(editor->text(), FieldBindings[b].Item));
            return;
        }
        // Uses the loaded row and not the list's current one. Between a click and the queued load
        // the two differ, and the text still belongs to the song loaded before.
        ApplyToSong(Model.CurrentRow, b, opSetFromEditor);
    }
    ShowSong();
}

void TFormID3Tagger::MI_SelectAllClick() { ListBox1->selectAll(); }

void TFormID3Tagger::MI_SelectNoneClick() { ListBox1->clearSelection(); }

void TFormID3Tagger::MI_InvertSelectClick() {
    for (int row = 0; row < ListBox1->count(); ++row)
        ListBox1->item(row)->setSelected(!ListBox1->item(row)->isSelected());
}

void TFormID3Tagger::MI_ClearAllClick() {
    Model.ClearAll(SelectedRows());
    ShowSong();
}

void TFormID3Tagger::MI_ImportClick() { ShowMessage(Tr("Not yet implemented")); }

void TFormID3Tagger::MI_ExportClick() { ShowMessage(Tr("Not yet implemented")); }

void TFormID3Tagger::Button12Click() { Model.MarkForResave(SelectedRows()); }

void TFormID3Tagger::SB_Reload1Click() {
    // The library list is what the rows are reloaded from; without it the work copies stay as they
    // are and are only shown again.
    if (LibrarySongs)
        Model.Reload(SelectedRows(), *LibrarySongs);
    ShowSong();
}

// The dialog is optional. ShowModal returns after it has closed, and the masks are read again then
// because they may have been changed in it.
void TFormID3Tagger::SB_ActionDialogClick() {
    ListBox1Click();
    if (MaskDialog)
        ShowModal(*MaskDialog);
    ShowMasks();
}

void TFormID3Tagger::SB_FileToTagClick() {
    const QString mask = LB_MaskFiletoTag->text();
    // A mask of 0, 1 or 2 characters opens the dialog instead. The click ends there, so a mask
    // chosen in the dialog is applied by the next click.
    if (mask.size() < 3) {
        SB_ActionDialogClick();
        return;
    }
    Model.FillFromFileNames(SelectedRows(), mask);
    ShowSong();
}

void TFormID3Tagger::SB_TagToFileClick() {
    const QString mask = LB_MaskTagToFile->text();
    if (mask.size() < 3) {
        SB_ActionDialogClick();
        return;
    }
    // Gives the call below an empty library to refer to when none is attached.
    static const std::vector<TSong> noLibrary;
    // Without the action dialog the home folder is the only one filled in.
    const MaskFolders folders = MaskDialog ? MaskDialog->Folders() : MaskFolders{{}, {}, Around.HomeDir};
    Model.RenameFromMask(SelectedRows(), mask, folders, LibrarySongs ? *LibrarySongs : noLibrary);
    ShowSong();
    ListBox1Click();
}

// Takes over a new file name as a planned change: it sets the name in the work copy and marks the
// row, while the library record keeps the current name.
void TFormID3Tagger::Edit_FileEditingDone() {
    const int r = ListBox1->currentRow();
    // After a click on another row the editor shows the old song's name until the load runs.
    // Requiring the current row to be the loaded one keeps that name out of the new row.
    if (Filling || !Model.IsRow(r) || r != Model.CurrentRow || !LibrarySongs)
        return;
    // The row's position in the library list, checked below because the record is needed for
    // comparison.
    const int n = Model.TaggerSongNumbers[r];
    if (n < 0 || n >= static_cast<int>(LibrarySongs->size()))
        return;
    const TSong &record = (*LibrarySongs)[n];
    TSong &copy = Model.TaggerSongs[r];
    // The name keeps the extension exactly as the file has it: the label shows it in lower
    // case, and an unchanged name must plan no rename.
    const QString name = Edit_File->text() + FileExtension(copy.FileName.Text());
    // For "Song.MP3" the editor shows "Song"; left as it is, it gives "Song.MP3" again and nothing
    // is planned.
    if (name == record.FileName.Text())
        return;
    const RenameTarget target = PlanRenameTarget(name, copy.Path.Text());
    // A name is refused when the planner reports an error, when it contains a slash or when
    // nothing but blanks was typed. The work copy has not been touched yet, so ShowSong puts the
    // former name back into the editor.
    if (!target.Error.isEmpty() || Edit_File->text().contains('/') || Edit_File->text().trimmed().isEmpty()) {
        LogFmt(QString("> RENAME refused for %1: %2")
                   .arg(record.FileName.Text(), target.Error.isEmpty() ? "no folder in a file name" : target.Error));
        ShowSong();
        return;
    }
    copy.FileName = name;
    // Logs the first change of a row only; a further edit replaces the planned name without
    // another line.
    if (!Model.FileNameChanged[r])
        LogFmt("> FILENAME changed for " + record.FileName.Text());
    Model.FileNameChanged[r] = true;
}

// Gives the library record behind a row, or nullptr without a library, for an unknown row or for a
// number outside the list. The pointer leads into the vector and must not be kept across a change
// of its size.
const TSong *TFormID3Tagger::RecordOf(int row) const {
    if (!LibrarySongs || !Model.IsRow(row))
        return nullptr;
    const int n = Model.TaggerSongNumbers[row];
    return n >= 0 && n < static_cast<int>(LibrarySongs->size()) ? &(*LibrarySongs)[n] : nullptr;
}

// Collects what a save should write for one row besides its text fields. Only the loaded row can
// take lyrics and picture from the controls; for other rows the marks and files kept per row
// decide.
TagSaveRequest TFormID3Tagger::SaveRequestFor(int row) const {
    TagSaveRequest request;
    // A row beyond the end of the marks counts as not marked, so the lists may be shorter than the
    // song list.
    auto flag = [](const std::vector<bool> &marks, int r) { return r < static_cast<int>(marks.size()) && marks[r]; };
    RowLyrics lyrics;
    // The memo's text is passed in any case; this flag tells whether it belongs to the row.
    lyrics.Loaded = row == LyricsRow;
    lyrics.EditorText = Memo2->toPlainText();
    lyrics.Include = flag(Model.IncludeLyric, row);
    lyrics.LeftOut = LyricsLeftOut.contains(row);
    // The lyrics store is read only for a row that wants lyrics but does not have them in the
    // memo. Its file is found by the artist and title of the work copy, so edited tags lead to a
    // different file.
    if (!lyrics.Loaded && lyrics.Include && Around.LyricsStoreFile)
        lyrics.Store = ReadLyricsStore(Around.LyricsStoreFile(Model.TaggerSongs[row].Artist.Text(),
                                                              Model.TaggerSongs[row].Title.Text()));
    request.Lyrics = LyricsForSave(lyrics);
    // The picture tab holds the loaded row's picture; every other row keeps its own unless
    // one was given to it.
    const QString file = RecordOf(row) ? RecordOf(row)->FileName.Text() : QString();
    // The writer is chosen by the name in the library record, not by a name still planned for a
    // rename.
    if (row == PictureRow)
        request.Picture = PictureForLoadedRow(Shown, CB_IncludeCDCover->isChecked(), TagWriterFor(file));
    else
        request.Picture =
            PictureForOtherRow(flag(Model.CoverChanged, row), row < Model.CoverFiles.size() ? Model.CoverFiles[row] : QString());
    return request;
}

// Saves the changes and puts the list back as the user had it. The steps depend on their order:
// commit the typing, remember the selection, lock the save controls, save, tell the listeners,
// then restore.
void TFormID3Tagger::MI_SaveClick() {
    // Logging handles events during a save, so a second request could arrive while the first is
    // still running; it is ignored.
    if (Saver.Saving())
        return;
    // A handler that is set replaces the whole save below, including the commit of pending typing.
    if (SaveHandler) {
        SaveHandler(*this);
        return;
    }
    if (!LibrarySongs)
        return;
    // Choosing Save need not take the focus from the editor, so the last typed text is stored here
    // before the work copies are written.
    CommitPendingEdit();
    const std::vector<int> selected = SelectedRows();
    const int current = ListBox1->currentRow();
    setCursor(Qt::WaitCursor);
    SB_Save->setEnabled(false);
    MI_Save->setEnabled(false);
    bool changed = false;
    // changed is filled in by the call and decides whether SongsChanged is told; moved files are
    // reported separately through the count of renames.
    const TagSaveSummary summary = Saver.Save(Model, *LibrarySongs, changed);
    if (changed && SongsChanged)
        SongsChanged();
    if (summary.Renamed > 0 && FilesMoved)
        FilesMoved();
    // The user's selection is as it was before the save.
    ListBox1->setCurrentRow(current);
    // Comes after setCurrentRow, which changes the selection itself; the remembered rows are
    // selected again on a cleared list.
    ListBox1->clearSelection();
    for (int row : selected)
        if (QListWidgetItem *item = ListBox1->item(row))
            item->setSelected(true);
    unsetCursor();
    SB_Save->setEnabled(true);
    MI_Save->setEnabled(true);
    ShowSong();
    // Each file is named with the reason, as the log has it.
    if (summary.Failed > 0 || summary.RenameFailed > 0)
        ShowMessage(Tr("Some files could not be saved or renamed; they stay marked:") + "\n" +
                    summary.Failures.join("\n"));
}

// Plays the file under its library path, so a name that is only planned does not matter. Anything
// playing is stopped first, but not when there is no file to play in its place.
void TFormID3Tagger::SB_PlayClick() {
    const int r = ListBox1->currentRow();
    if (!PlayFile || !Model.IsRow(r) || !LibrarySongs)
        return;
    const int n = Model.TaggerSongNumbers[r];
    if (n < 0 || n >= static_cast<int>(LibrarySongs->size()))
        return;
    if (StopPlaying)
        StopPlaying();
    PlayFile((*LibrarySongs)[n].FullPath());
}

void TFormID3Tagger::SB_StopClick() {
    if (StopPlaying)
        StopPlaying();
}

// Maps a menu entry to its window action. Text entries and separators give nullptr, by which the
// popup knows to create an item for the occasion. actCapsAllExecute uses the same mapping to find
// the rule for an action.
QAction *TFormID3Tagger::MenuActionFor(FieldMenuAction action) const {
    switch (action) {
    case FieldMenuAction::actCapsFirst: return actCapsFirst;
    case FieldMenuAction::actCapsFirstEach: return actCapsFirstEach;
    case FieldMenuAction::actCapsAll: return actCapsAll;
    case FieldMenuAction::actLowerAll: return actLowerAll;
    case FieldMenuAction::actClear: return actClear;
    case FieldMenuAction::actCapsFirstSelection: return actCapsFirstSelection;
    case FieldMenuAction::actCapsFirstEachSelection: return actCapsFirstEachSelection;
    case FieldMenuAction::actCapsAllSelection: return actCapsAllSelection;
    case FieldMenuAction::actClearSelection: return actClearSelection;
    case FieldMenuAction::actRenumber: return actRenumber;
    default: return nullptr;
    }
}

// Fills PopupMenu2 for the editor that was clicked. The menu depends on the field, the editor's
// text and selection and the number of selected rows, so it is built afresh each time.
void TFormID3Tagger::Edit_GroupTitleContextPopup(QLineEdit *editor) {
    // Deletes the text items the menu created for itself; the shared actions belong to the window
    // and survive.
    PopupMenu2->clear();
    // Stores typed text first, so that an action works on what the user sees. The marked text in
    // the editor survives the redraw, because ShowSong leaves an editor alone when its text is
    // unchanged.
    CommitPendingEdit();
    const int b = BindingOf(editor);
    if (b < 0)
        return;
    FieldMenuContext context;
    context.Item = FieldBindings[b].Item;
    context.IsTrackEditor = editor == Edit_Track;
    context.EditorEmpty = editor->text().isEmpty();
    context.HasSelectedText = editor->hasSelectedText();
    context.SelectedRows = static_cast<int>(SelectedRows().size());
    // The starting number is handed over when the menu opens and not when actRenumber runs; a
    // single selected row starts no renumbering.
    if (context.IsTrackEditor && context.SelectedRows > 1)
        Model.StartRenumber(Edit_Track->text());
    for (const FieldMenuEntry &entry : BuildFieldMenu(context, [this](const QString &t) { return Tr(t); })) {
        if (entry.Action == FieldMenuAction::Separator) {
            PopupMenu2->addSeparator();
            continue;
        }
        if (QAction *action = MenuActionFor(entry.Action)) {
            action->setText(entry.Caption);
            // The action is shared by all editors, so its tag has to be renewed here; the old one
            // could point to the field clicked before.
            action->setProperty(kTag, b);
            PopupMenu2->addAction(action);
            continue;
        }
        QAction *item = PopupMenu2->addAction(entry.Caption);
        item->setProperty(kEditor, QVariant::fromValue<QObject *>(editor));
        // Paste is the default: an entry that is not clear, cut or copy and has no window action
        // ends up pasting. A new text entry needs its own branch below.
        void (TFormID3Tagger::*handler)(QAction *) = &TFormID3Tagger::TextPaste;
        if (entry.Action == FieldMenuAction::TextClear)
            handler = &TFormID3Tagger::TextClear;
        else if (entry.Action == FieldMenuAction::TextCut)
            handler = &TFormID3Tagger::TextCut;
        else if (entry.Action == FieldMenuAction::TextCopy)
            handler = &TFormID3Tagger::TextCopy;
        connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
    }
}

// Handles all field actions except actLowerAll. It looks up the rule whose action was triggered,
// then works on the selected rows or on the current one: actCapsAllSelection runs opCapsAll on the
// selection, actCapsAll runs it on the current row.
void TFormID3Tagger::actCapsAllExecute(QAction *action) {
    const int b = BindingOf(action);
    for (const ActionRule &rule : kActionRules) {
        if (MenuActionFor(rule.Action) != action)
            continue;
        if (rule.Selection)
            ApplyToSelection(b, rule.Operation);
        else
            ApplyToSong(ListBox1->currentRow(), b, rule.Operation);
    }
    ShowSong();
}

void TFormID3Tagger::actLowerAllExecute(QAction *action) {
    ApplyToSong(ListBox1->currentRow(), BindingOf(action), opLowerAll);
    ShowSong();
}

namespace {
// Gives the editor stored on a menu item, or nullptr if the item is null, has no such property or
// holds an object that is not a line edit.
QLineEdit *EditorOf(QAction *item) {
    return item ? qobject_cast<QLineEdit *>(item->property(kEditor).value<QObject *>()) : nullptr;
}
} // namespace

// Changes the editor alone. Its textChanged signal makes the edit pending, and the song gets the
// empty text when the edit is committed; cut and paste work the same way.
void TFormID3Tagger::TextClear(QAction *item) {
    if (QLineEdit *editor = EditorOf(item))
        editor->clear();
}

void TFormID3Tagger::TextCut(QAction *item) {
    if (QLineEdit *editor = EditorOf(item))
        editor->cut();
}

void TFormID3Tagger::TextCopy(QAction *item) {
    if (QLineEdit *editor = EditorOf(item))
        editor->copy();
}

void TFormID3Tagger::TextPaste(QAction *item) {
    if (QLineEdit *editor = EditorOf(item))
        editor->paste();
}

// Escape and the window's close button both end up here, since QDialog turns a close into reject.
// Returning without the base call keeps the window open.
void TFormID3Tagger::reject() {
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose)
        return;
    FormClose();
    QDialog::reject();
}

// Decides whether the window may close and reports it through canClose. Without pending changes
// nothing is asked.
void TFormID3Tagger::FormCloseQuery(bool &canClose) {
    // A running save ends first: its rows are still being written.
    canClose = !Saver.Saving();
    if (!canClose)
        return;
    if (!Model.HasPendingChanges())
        return;
    // Stays at cancel when there is no message dialog to ask with, so the window remains open and
    // the changes are kept.
    int answer = kModalCancel;
    if (Around.Dialog)
        answer = Around.Dialog->ShowWith(Tr("WARNING"), Tr("Some ID3 Tags have been changed"),
                                            Tr("Do you want to save the changes?"), "",
                                            Btns{kModalNo, Tr("NO"), kModalYes, Tr("YES")}, false);
    // Only the two buttons decide; a box closed otherwise writes nothing and keeps the
    // window open, so the edits are still there.
    if (answer == kModalNo) {
        Model.DiscardMarks();
    } else if (answer == kModalYes) {
        MI_SaveClick();
    } else {
        canClose = false;
    }
}

void TFormID3Tagger::FormClose() {
    Model.TagChanged.clear();
    // The next showing must not begin with an edit typed in this one.
    PendingEdit = nullptr;
}

#include "moc_formid3tagger.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
