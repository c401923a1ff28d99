// The search bars under the song grid and the queue grid: as-you-type, next and previous,
// the wrap-around question, and the "/" key that shows and hides a bar.
#include "library/gridsearch.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/songsearch.h"
#include "library/ui/formsearch.h"
#include "library/ui/librarypages.h"
#include "library/ui/songgridwrite.h"
#include "library/ui/gridsearchpanel.h"
#include "library/ui/librarywindow.h"

#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The row count is taken once, while the cells are read from the grid as the search asks for them,
// so the result must not outlive the grid. The count includes the title row: three songs give 4,
// with songs in rows 1 to 3.
SearchGrid GridOf(const TStringGrid *grid, std::vector<int> columns) {
    return {grid->RowCount(), [grid](int col, int row) { return grid->Cells(col, row); }, std::move(columns)};
}
// Both lists leave out column 2, so a text that stands only there is never found. The queue's list
// ends at its year column, 5.
const std::vector<int> kSongGridSearchColumns = {1, 3, 4, 5, 6};
const std::vector<int> kQueueSearchColumns = {1, 3, 4, 5};
} // namespace

// Must run before any search handler: Edit4 and Edit5 are only second names for the panels' own
// fields and are set here. The browser tab needs its layout by then, because the panel is appended
// to it.
void LibraryWindow::BuildSearchPanels() {
    SearchPanelBrowser = new GridSearchPanel(TabSheetBrowser);
    TabSheetBrowser->layout()->addWidget(SearchPanelBrowser);
    SearchPanelQueue = new GridSearchPanel;
    SG_Play->SetBottomPanel(SearchPanelQueue);
    Edit5 = SearchPanelBrowser->Edit;
    SpeedButton30 = SearchPanelBrowser->Previous;
    SpeedButton29 = SearchPanelBrowser->Next;
    SpeedButton28 = SearchPanelBrowser->Close;
    Edit4 = SearchPanelQueue->Edit;
    SpeedButton15 = SearchPanelQueue->Previous;
    SpeedButton13 = SearchPanelQueue->Next;
    SpeedButton4 = SearchPanelQueue->Close;
    connect(SearchPanelBrowser, &GridSearchPanel::KeyUp, this, [this] { Edit5KeyUp(); });
    connect(SpeedButton29, &QToolButton::clicked, this, [this] { SpeedButton29Click(); });
    connect(SpeedButton30, &QToolButton::clicked, this, [this] { SpeedButton30Click(); });
    connect(SpeedButton28, &QToolButton::clicked, this, [this] { SpeedButton28Click(); });
    connect(SearchPanelQueue, &GridSearchPanel::KeyUp, this, [this] { Edit4KeyUp(); });
    connect(SpeedButton13, &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
    connect(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
}

// Without the dialog the question counts as declined. The flag only picks the wording: true asks
// about going on from the beginning, false from the end.
bool LibraryWindow::AskSearchWrap(bool fromBeginning) const {
    if (!FormShowMyDialog)
        return false;
    return FormShowMyDialog->ShowWith("Info Message", Vertaal("End of Playlist reached."),
                                      Vertaal(fromBeginning ? "Do you want to search from beginning?"
                                                            : "Do you want to search from the end?"),
                                      " ", Vertaal("YES"), Vertaal("NO"), false);
}

// Shared by both search bars. Any grid other than SG_All is searched in the queue's columns, so a
// third grid would need its own list here. The current row is handed over as the place to search
// from.
void LibraryWindow::RunGridSearch(TStringGrid *grid, const QLineEdit *edit, SearchMove move) {
    const SearchGrid rows = GridOf(grid, grid == SG_All ? kSongGridSearchColumns : kQueueSearchColumns);
    const QString needle = edit->text();
    const int current = grid->Row();
    int found = -1;
    switch (move) {
    case SearchMove::AsYouType:
        found = SearchAsYouType(rows, needle, current);
        break;
    case SearchMove::Next:
        // The question goes along as a callback, so the search itself decides whether the user has
        // to be asked.
        found = SearchNext(rows, needle, current, [this] { return AskSearchWrap(true); });
        break;
    case SearchMove::Previous:
        found = SearchPrevious(rows, needle, current, [this] { return AskSearchWrap(false); });
        break;
    }
    // Row 0 is the title row and -1 means no match, so neither may become current. A hit on the
    // current row changes nothing: from row 4, a result of 4 leaves the view unscrolled, while 9
    // selects row 9 and scrolls to it.
    if (found > 0 && found != current) {
        grid->SetRow(found);
        grid->scrollTo(grid->currentIndex());
    }
}

void LibraryWindow::ToggleSearchPanel(GridSearchPanel *panel, bool focusWhenShown) {
    // isHidden() tells whether the panel itself was hidden, whereas isVisible() is also false
    // while its page is not showing. The toggle therefore works on a page in the background too.
    panel->setVisible(panel->isHidden());
    if (focusWhenShown && !panel->isHidden())
        panel->Edit->setFocus();
    if (panel == SearchPanelBrowser)
        SG_All->viewport()->update(); // the song grid marks its current row only while searching
}

void LibraryWindow::Edit5KeyUp() {
    RunGridSearch(SG_All, Edit5, SearchMove::AsYouType);
}
void LibraryWindow::SpeedButton29Click() {
    RunGridSearch(SG_All, Edit5, SearchMove::Next);
}
void LibraryWindow::SpeedButton30Click() {
    RunGridSearch(SG_All, Edit5, SearchMove::Previous);
}
// Closing by the button bypasses ToggleSearchPanel, so the song grid's repaint has to be asked for
// here as well.
void LibraryWindow::SpeedButton28Click() {
    SearchPanelBrowser->hide();
    SG_All->viewport()->update();
}
void LibraryWindow::Edit4KeyUp() {
    RunGridSearch(SG_Play, Edit4, SearchMove::AsYouType);
}
void LibraryWindow::SpeedButton13Click() {
    RunGridSearch(SG_Play, Edit4, SearchMove::Next);
}
void LibraryWindow::SpeedButton15Click() {
    RunGridSearch(SG_Play, Edit4, SearchMove::Previous);
}
void LibraryWindow::SpeedButton4Click() {
    SearchPanelQueue->hide();
}

void LibraryWindow::SpeedButton7Click() {
    if (!FormSearch)
        return;
    // Both callbacks are set before exec(), which returns only when the dialog closes; its
    // searches run during that call. They hold this window's pointer and stay in the dialog
    // afterwards, until the next opening replaces them.
    FormSearch->Search = [this](const SongQuery &query) { return SearchLibrary(query); };
    FormSearch->Vertaal = [this](const QString &text) { return Vertaal(text); };
    FormSearch->exec();
}

// Gives true when the grid now shows the result. With no match the grid, the playlist mode and the
// visible page all stay as they were.
bool LibraryWindow::SearchLibrary(const SongQuery &query) {
    const std::vector<int> found = SearchSongs(Lib.Songs, Lib.SongCount, query);
    if (found.empty()) {
        ShowMessage(Vertaal("No songs found"));
        return false;
    }
    // Comes before the rows are replaced: the result is no playlist and must not be saved over the
    // one shown before.
    LeavePlaylistMode();
    WriteSongRows(Lib, SG_All, found, false);
    // The selection was made on the previous listing; kept, it would point at rows that now carry
    // other songs.
    if (GridSelectionAll)
        GridSelectionAll->Reset();
    AutosizeAllColumns();
    ShowPage(LB_Artist1);
    ShowPage(TabSheetBrowser);
    return true;
}
