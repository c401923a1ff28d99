/*
 * Builds a three-tab dialog from the designed exception lists and turns its widgets back into a
 * FileCheckLists on request. The constructor copies DesignedFileCheckLists() into two list boxes
 * and a two-column table. From then on those widgets are the sole copy, and Lists() reads them
 * afresh at each call. Closing the dialog hides it without resetting a widget, so a change made in
 * the table lasts as long as the dialog object.
 */
#include "library/ui/formfilecheckingsettings.h"
#include "core/ui/named.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The "+" and "-" buttons under a list: designed without a command, so they stay inert.
QWidget *InertButtons(QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const char *caption : {"+", "-"})
        layout->addWidget(new QPushButton(caption, row));
    layout->addStretch();
    return row;
}

// Hands back two widgets: the returned box, which the caller puts in a layout, and through the
// reference the list inside it, which Lists() reads later. Both belong to the parent chain, so
// neither is deleted by hand.
QWidget *FilterList(QWidget *parent, const char *caption, QListWidget *&list, const QStringList &entries) {
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(caption, box));
    list = new QListWidget(box);
    // Sorting is on before the entries go in, so Lists() returns them in alphabetical order and
    // not in the designed one.
    list->setSortingEnabled(true);
    list->addItems(entries);
    layout->addWidget(list);
    layout->addWidget(InertButtons(box));
    return box;
}
} // namespace

TFormFileCheckingSettings::TFormFileCheckingSettings(QWidget *parent) : QDialog(parent) {
    setWindowTitle("File Checking Settings");
    const FileCheckLists designed = DesignedFileCheckLists();
    auto *layout = new QVBoxLayout(this);
    PageControl1 = Named("PageControl1", new QTabWidget(this));
    layout->addWidget(PageControl1);

    auto *caps = new QWidget(PageControl1);
    auto *capsLayout = new QVBoxLayout(caps);
    capsLayout->addWidget(new QLabel("Skip these Artists/Bands", caps));
    auto *lists = new QHBoxLayout;
    lists->addWidget(FilterList(caps, "All Caps filter:", ListBox1, designed.CapsFilter));
    lists->addWidget(FilterList(caps, "All Lowercase filter:", ListBox2, designed.LowerFilter));
    capsLayout->addLayout(lists);
    PageControl1->addTab(caps, "Caps/Lowercase");

    auto *empty = new QWidget(PageControl1);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addWidget(new QLabel("Check these fields for empty values", empty));
    for (const char *field : {"Artist", "Title", "Album", "Album Track Nr", "Genre", "Year"}) {
        auto *box = new QCheckBox(field, empty);
        box->setChecked(true);
        emptyLayout->addWidget(box);
        EmptyFieldBoxes.push_back(box);
    }
    emptyLayout->addStretch();
    PageControl1->addTab(empty, "Empty Items");

    auto *errors = new QWidget(PageControl1);
    auto *errorsLayout = new QVBoxLayout(errors);
    // The table gets its row count here, because setItem ignores a row that does not exist.
    StringGrid1 =
        Named("StringGrid1", new QTableWidget(static_cast<int>(designed.CommonErrors.size()), 2, errors));
    StringGrid1->setHorizontalHeaderLabels({"Correct Name", "Possible Wrong Values"});
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    // The pair's first goes to column 0 and its second to column 1. Lists() rebuilds the pair in
    // the same order, so a change of columns must be made in both places.
    for (std::size_t r = 0; r < designed.CommonErrors.size(); ++r) {
        StringGrid1->setItem(static_cast<int>(r), 0, new QTableWidgetItem(designed.CommonErrors[r].first));
        StringGrid1->setItem(static_cast<int>(r), 1, new QTableWidgetItem(designed.CommonErrors[r].second));
    }
    errorsLayout->addWidget(StringGrid1);
    errorsLayout->addWidget(InertButtons(errors));
    PageControl1->addTab(errors, "Common artist errors");

    auto *close = new QPushButton("Close", this);
    connect(close, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(520, 420);
}

FileCheckLists TFormFileCheckingSettings::Lists() const {
    FileCheckLists lists;
    for (int i = 0; i < ListBox1->count(); ++i)
        lists.CapsFilter << ListBox1->item(i)->text();
    for (int i = 0; i < ListBox2->count(); ++i)
        lists.LowerFilter << ListBox2->item(i)->text();
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        // A cell that holds no item gives a null pointer, which is read as empty text. A row with
        // two empty cells still yields a pair, so CommonErrors has as many entries as the table
        // has rows.
        auto text = [this, r](int c) { return StringGrid1->item(r, c) ? StringGrid1->item(r, c)->text() : QString(); };
        lists.CommonErrors.emplace_back(text(0), text(1));
    }
    return lists;
}

#include "moc_formfilecheckingsettings.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
