/*
 * Runs a check over the library's songs and shows the findings in a read-only grid. A menu command
 * passes the songs to CheckSyntax or CheckMissing, and ShowFindings replaces the grid's contents
 * with the result, one AddSongToErrors call per finding. ErrorCount ties the last two together: it
 * is raised before each call and decides which row is written. Library and Settings are plain
 * pointers set from outside, and the menu commands test them for null before use.
 */
#include "library/ui/formfiletools.h"
#include "core/ui/named.h"

#include "library/librarystate.h"
#include "library/ui/formfilecheckingsettings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The order must match the cells built in AddSongToErrors, and the number of titles sets the
// number of grid columns. The "CD" column shows the album text.
const QStringList kTitles{"Reason", "Nr", "Artist", "Title", "Track", "CD", "Year", "Genre", "Filename"};
} // namespace

TFormFileTools::TFormFileTools(QWidget *parent) : QDialog(parent) {
    setWindowTitle("File Checking Tool");
    auto *layout = new QVBoxLayout(this);
    auto *menus = new QMenuBar(this);
    QMenu *action = menus->addMenu("Action");
    connect(action->addAction("Check for Tags for Syntax Errors"), &QAction::triggered, this,
            [this] { MenuItem2Click(); });
    connect(action->addAction("Check for missing DB Info / Tags"), &QAction::triggered, this,
            [this] { MenuItem6Click(); });
    // Designed without a command.
    action->addAction("Check for Duplicates");
    action->addSeparator();
    action->addAction("Check All");
    connect(menus->addMenu("Settings")->addAction("Configuration"), &QAction::triggered, this,
            [this] { MenuItem8Click(); });
    layout->setMenuBar(menus);

    auto *filter = new QHBoxLayout;
    filter->addWidget(new QLabel("Filter errors/hints on:", this));
    CB_Errors = Named("CB_Errors", new QComboBox(this));
    filter->addWidget(CB_Errors, 1);
    layout->addLayout(filter);
    layout->addWidget(new QLabel("Overview:", this));
    StringGrid1 = Named("StringGrid1", new QTableWidget(0, static_cast<int>(kTitles.size()), this));
    StringGrid1->setHorizontalHeaderLabels(kTitles);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->verticalHeader()->hide();
    layout->addWidget(StringGrid1, 1);
    auto *status = new QStatusBar(this);
    StatusPanel0 = Named("StatusPanel0", new QLabel(status));
    StatusPanel0->setMinimumWidth(150);
    StatusPanel1 = Named("StatusPanel1", new QLabel(status));
    StatusPanel1->setMinimumWidth(50);
    status->addWidget(StatusPanel0);
    status->addWidget(StatusPanel1);
    layout->addWidget(status);
    resize(900, 500);
}

void TFormFileTools::showEvent(QShowEvent *event) {
    FormShow();
    QDialog::showEvent(event);
}

// Runs at every show event, so the song count is refreshed and the filter goes back to its first
// entry. The findings of an earlier check stay in the grid.
void TFormFileTools::FormShow() {
    StatusPanel0->setText(QString::number(Library ? Library->SongCount : 0) + " songs found");
    CB_Errors->clear();
    CB_Errors->addItem("All Errors/Hints");
    // Error numbers start at 1 because entry 0 is "All Errors/Hints", so an entry's index equals
    // its error number. Without the clear() above, each showing would add the whole list again.
    for (int error = 1; error < kFileCheckErrors; ++error)
        CB_Errors->addItem(FileCheckErrorText(error));
    CB_Errors->setCurrentIndex(0);
}

// Needs a non-null Library, a song number that is a valid index into Songs, and an ErrorCount of
// at least 1. For the third finding ErrorCount is 3: the grid grows to three rows and row 2 is
// filled.
void TFormFileTools::AddSongToErrors(int error, int song) {
    const TSong &s = Library->Songs[static_cast<std::size_t>(song)];
    const int row = ErrorCount - 1; // the caller has counted this finding already
    StringGrid1->setRowCount(ErrorCount);
    const QStringList cells{FileCheckErrorText(error), QString::number(song), s.Artist.Text(), s.Title.Text(),
                            QString::number(s.Track),  s.Album.Text(),        s.Year.Text(),   s.Genre.Text(),
                            s.FullPath()};
    for (int c = 0; c < cells.size(); ++c)
        StringGrid1->setItem(row, c, new QTableWidgetItem(cells[c]));
    // Keeps the song number as an integer beside its text. The item must have been set by the loop
    // above, since item() gives null for an empty cell.
    StringGrid1->item(row, 1)->setData(Qt::UserRole, song);
}

void TFormFileTools::ShowFindings(const std::vector<FileCheckRow> &rows) {
    StringGrid1->setRowCount(0);
    ErrorCount = 0;
    for (const FileCheckRow &row : rows) {
        ++ErrorCount;
        AddSongToErrors(row.Error, row.Song);
    }
    // Done once after the last row, as measuring the columns for each finding would slow down a
    // long list.
    StringGrid1->resizeColumnsToContents();
}

void TFormFileTools::MenuItem2Click() {
    if (!Library)
        return;
    // The lists are read at the moment of the click, so changes in the settings window count from
    // the next check on. Without that window the designed lists are used.
    const FileCheckLists lists = Settings ? Settings->Lists() : DesignedFileCheckLists();
    ShowFindings(CheckSyntax(Library->Songs, Library->SongCount, lists));
}

void TFormFileTools::MenuItem6Click() {
    if (Library)
        ShowFindings(CheckMissing(Library->Songs, Library->SongCount));
}

void TFormFileTools::MenuItem8Click() {
    // Blocks until the settings window closes. The findings on show are not checked again
    // afterwards.
    if (Settings)
        Settings->exec();
}

#include "moc_formfiletools.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
