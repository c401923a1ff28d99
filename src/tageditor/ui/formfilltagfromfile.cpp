/*
 * Builds the mask dialog and runs its two modes: reading tags out of file names, or making file
 * names out of tags. Whatever changes the mask or the mode ends in ComboBox2Change, which
 * refreshes the example line and stores the mask in the settings under the current mode. Showing
 * is raised while code, not the user, fills the mask box, so that those changes reach the example
 * but not the settings. Apply hands the mask and the editor's selected rows to the tag editor's
 * model, then has the editor show the song again.
 */
#include "tageditor/ui/formfilltagfromfile.h"
#include "core/ui/named.h"

#include "core/folders.h"
#include "core/settings.h"
#include "tageditor/ui/formid3tagger.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
constexpr const char *kFirstMask = "%a - (%b) - %n) %t";

// RenameOnly placeholders are greyed in fill mode, AlwaysGrey ones in both modes. The order of the
// table below is the order of the labels in the grid.
struct LegendText {
    const char *Placeholder, *Name;
    bool RenameOnly, AlwaysGrey;
};
constexpr LegendText kLegend[] = {
    {"%a", "Artist", false, false},    {"%b", "Album", false, false},      {"%c", "Comment", false, false},
    {"%p", "Composer", false, false},  {"%r", "Copyright", false, false},  {"%n", "Track", false, false},
    {"%t", "Title", false, false},     {"%y", "Year", false, false},       {"%e", "Encoder", false, true},
    {"%g", "Genre", false, false},     {"%o", "Orig. Artist", false, false}, {"%d", "Disc #", false, true},
    {"%l", "# Tracks", false, true},   {"%u", "URL", false, true},         {"%i", "Ignore", true, false},
    {"~", "Home folder", true, false}, {"%LOCAL[x]%", "Local folder x", true, false},
    {"%EXTERNAL[x]%", "External folder x", true, false}, {"%1", "First letter of the artist", true, false},
};
} // namespace

// The raw pointers need no delete: each widget gets a parent here and each inner layout is added
// to an outer one, so Qt frees them with the dialog.
TFormFillTagFromFile::TFormFillTagFromFile(QWidget *parent) : QDialog(parent) {
    setObjectName("FormFillTagFromFile");
    setWindowTitle("Tagger");
    auto *outer = new QVBoxLayout(this);
    GroupBox1 = Named("GroupBox1", new QGroupBox("TAG/RENAME mask", this));
    auto *maskLayout = new QVBoxLayout(GroupBox1);
    auto *maskRow = new QHBoxLayout;
    ComboBox1 = Named("ComboBox1", new QComboBox(GroupBox1));
    ComboBox1->addItems({"Fill Tags", "Rename Files"});
    // FillMode() tests for index 0, so the order of the two items decides the mode; the dialog
    // starts in rename mode.
    ComboBox1->setCurrentIndex(1);
    ComboBox2 = Named("ComboBox2", new QComboBox(GroupBox1));
    ComboBox2->setEditable(true);
    ComboBox2->setEditText(kFirstMask);
    SpeedButton5 = Named("SpeedButton5", new QToolButton(GroupBox1));
    SpeedButton5->setText("Apply");
    SpeedButton5->setToolTip("Perform action ...");
    SpeedButton6 = Named("SpeedButton6", new QToolButton(GroupBox1));
    SpeedButton6->setText("+");
    SpeedButton6->setToolTip("Copy to the MASK EDITOR");
    maskRow->addWidget(ComboBox1);
    maskRow->addWidget(ComboBox2, 1);
    maskRow->addWidget(SpeedButton6);
    maskRow->addWidget(SpeedButton5);
    maskLayout->addLayout(maskRow);
    LB_Example = Named("LB_Example", new QLabel(GroupBox1));
    // Plain text keeps a tag or file name that contains "<b>" from being drawn as markup.
    LB_Example->setTextFormat(Qt::PlainText);
    maskLayout->addWidget(LB_Example);
    outer->addWidget(GroupBox1);

    auto *middle = new QHBoxLayout;
    GroupBox2 = Named("GroupBox2", new QGroupBox("Legend", this));
    auto *legendLayout = new QGridLayout(GroupBox2);
    int line = 0;
    for (const LegendText &entry : kLegend) {
        auto *label = new QLabel(GroupBox2);
        label->setTextFormat(Qt::PlainText);
        // Two columns, filled row by row: entry 5 (%n) lands in row 2, column 1, and the last one,
        // entry 18, in row 9, column 0.
        legendLayout->addWidget(label, line / 2, line % 2);
        Legend.push_back({label, entry.Placeholder, entry.Name, entry.RenameOnly, entry.AlwaysGrey});
        label->setText(QString(entry.Placeholder) + " " + entry.Name);
        // RenameOnly needs no test yet, since the mode set above is rename; FormShow and
        // ComboBox1Select apply the full rule.
        label->setEnabled(!entry.AlwaysGrey);
        ++line;
    }
    middle->addWidget(GroupBox2, 1);
    GroupBox3 = Named("GroupBox3", new QGroupBox("Mask Editor", this));
    auto *storedLayout = new QVBoxLayout(GroupBox3);
    ListBox1 = Named("ListBox1", new QListWidget(GroupBox3));
    storedLayout->addWidget(ListBox1);
    auto *storedButtons = new QHBoxLayout;
    SpeedButton2 = Named("SpeedButton2", new QToolButton(GroupBox3));
    SpeedButton2->setText("-");
    SpeedButton2->setToolTip("Remove MASK from MASK EDITOR");
    SpeedButton3 = Named("SpeedButton3", new QToolButton(GroupBox3));
    SpeedButton3->setText("Up");
    SpeedButton3->setToolTip("Move item up");
    SpeedButton3->setEnabled(false);
    SpeedButton4 = Named("SpeedButton4", new QToolButton(GroupBox3));
    SpeedButton4->setText("Down");
    SpeedButton4->setToolTip("Move item down");
    SpeedButton4->setEnabled(false);
    for (QToolButton *button : {SpeedButton2, SpeedButton3, SpeedButton4})
        storedButtons->addWidget(button);
    storedLayout->addLayout(storedButtons);
    middle->addWidget(GroupBox3, 1);
    outer->addLayout(middle, 1);
    Button1 = Named("Button1", new QPushButton("Close", this));
    outer->addWidget(Button1, 0, Qt::AlignRight);

    // The signals are connected last, so the texts set above don't run handlers that use widgets
    // not yet created or store the first mask in the settings. The activated signal comes only
    // from a user's choice, so code that sets the mode's index must call ComboBox1Select itself to
    // load that mode's mask.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Select(); });
    connect(ComboBox2, &QComboBox::editTextChanged, this, [this] { ComboBox2Change(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TFormFillTagFromFile::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; they must not rebuild the mask list.
    if (!event->spontaneous())
        FormShow();
}

void TFormFillTagFromFile::FormShow() {
    // Read before clear(), which empties the edit text as well. The first item added to the empty
    // box becomes current and puts its own text there, so the mask is set again after the loop.
    const QString mask = ComboBox2->currentText();
    Showing = true;
    ComboBox2->clear();
    for (int i = 0; i < ListBox1->count(); ++i)
        ComboBox2->addItem(ListBox1->item(i)->text());
    ComboBox2->setEditText(mask);
    Showing = false;
    setWindowTitle(Around.Tr("Tagger"));
    GroupBox1->setTitle(Around.Tr("TAG/RENAME mask"));
    GroupBox2->setTitle(Around.Tr("Legend"));
    GroupBox3->setTitle(Around.Tr("Mask Editor"));
    // The translation starts from the stored English name, not the label's text, so a repeated
    // show or a changed language doesn't translate a translation.
    for (const LegendEntry &entry : Legend)
        entry.Label->setText(entry.Placeholder + " " + Around.Tr(entry.Name));
    Button1->setText(Around.Tr("Close"));
    ComboBox1->setItemText(0, Around.Tr("Fill Tags"));
    ComboBox1->setItemText(1, Around.Tr("Rename Files"));
    SpeedButton2->setToolTip(Around.Tr("Remove MASK from MASK EDITOR"));
    SpeedButton6->setToolTip(Around.Tr("Copy to the MASK EDITOR"));
    // For example "~" is RenameOnly: grey in fill mode, live in rename mode. "%e" is AlwaysGrey
    // and stays grey in both.
    for (const LegendEntry &entry : Legend)
        entry.Label->setEnabled(!entry.AlwaysGrey && (!entry.RenameOnly || !FillMode()));
    // Runs with Showing lowered again, so the mask in the box is also stored for the current mode.
    ComboBox2Change();
}

void TFormFillTagFromFile::ComboBox1Select() {
    for (const LegendEntry &entry : Legend)
        entry.Label->setEnabled(!entry.AlwaysGrey && (!entry.RenameOnly || !FillMode()));
    QString mask;
    // The index has already changed, so FillMode() names the new mode. Without settings the mask
    // stays empty and the box is cleared.
    if (Settings)
        mask = FillMode() ? Settings->FillTagsMask : Settings->RenameFilesMask;
    Showing = true; // the mode's own mask is shown, not edited
    ComboBox2->setEditText(mask);
    Showing = false;
    // Needed even after setEditText: if both modes hold the same mask, the text doesn't change and
    // no signal comes, yet the example must switch to the new mode.
    ComboBox2Change();
}

// Built anew on each call, so a change to the configured folders counts from the next decode on.
// Without settings only Home is filled.
MaskFolders TFormFillTagFromFile::Folders() const {
    MaskFolders folders;
    folders.Home = Around.HomeDir;
    if (Settings) {
        folders.Local = Settings->IncludeLocaleDirs.List();
        folders.External = Settings->IncludeExternalDirs.List();
    }
    return folders;
}

QString TFormFillTagFromFile::DecodeToFilename(const QString &mask, int row) const {
    if (!Tagger || !Tagger->Model.IsRow(row))
        return {};
    return ::DecodeToFilename(mask, Tagger->Model.TaggerSongs[row], Folders());
}

FileNameFields TFormFillTagFromFile::DecodeFromFilename(const QString &text, const QString &mask) {
    // The "::" picks the free function; without it this method would call itself without end, as
    // both take the same arguments.
    const FileNameFields fields = ::DecodeFromFilename(text, mask);
    LB_Example->setText(FileNameFieldsExample(fields));
    return fields;
}

void TFormFillTagFromFile::ComboBox2Change() {
    const QString mask = ComboBox2->currentText();
    if (FillMode()) {
        // The example parses the name in the editor's file box, or an empty text when no editor is
        // attached.
        DecodeFromFilename(Tagger ? Tagger->Edit_File->text() : QString(), mask);
        if (Settings && !Showing)
            Settings->FillTagsMask = mask;
    } else {
        // Without a current row there is nothing to build a name from.
        const int row = Tagger ? Tagger->ListBox1->currentRow() : -1;
        LB_Example->setText(row >= 0 ? DecodeToFilename(mask, row) + Tagger->Label16->text() : QString());
        if (Settings && !Showing)
            Settings->RenameFilesMask = mask;
    }
}

void TFormFillTagFromFile::ListBox1DblClick() {
    if (QListWidgetItem *item = ListBox1->currentItem())
        ComboBox2->setEditText(item->text());
    // Covers a double click on the mask already in the box, where setEditText changes nothing and
    // sends no signal.
    ComboBox2Change();
}

void TFormFillTagFromFile::SpeedButton6Click() {
    ListBox1->addItem(ComboBox2->currentText());
    // Adding to an empty drop-down changes the edit text by itself; the flag keeps that out of the
    // settings, and setEditText puts the mask back.
    Showing = true;
    const QString mask = ComboBox2->currentText();
    ComboBox2->addItem(mask);
    ComboBox2->setEditText(mask);
    Showing = false;
}

void TFormFillTagFromFile::SpeedButton2Click() {
    if (QListWidgetItem *item = ListBox1->currentItem())
        delete ListBox1->takeItem(ListBox1->row(item));
}

void TFormFillTagFromFile::SpeedButton5Click() {
    if (!Tagger)
        return;
    const QString mask = ComboBox2->currentText();
    const std::vector<int> rows = Tagger->SelectedRows();
    if (FillMode()) {
        Tagger->Model.FillFromFileNames(rows, mask);
    } else {
        // Stands in when the editor has no library, so that the model still gets a list, an empty
        // one.
        static const std::vector<TSong> noLibrary;
        Tagger->Model.RenameFromMask(rows, mask, Folders(), Tagger->LibrarySongs ? *Tagger->LibrarySongs : noLibrary);
    }
    Tagger->ShowSong();
}

// Nothing is left to store on closing, because each edit of the mask was stored as it was made.
void TFormFillTagFromFile::Button1Click() { accept(); }

#include "moc_formfilltagfromfile.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
