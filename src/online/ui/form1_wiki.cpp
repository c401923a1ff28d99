// The main window's commands that open an artist's encyclopedia article in the browser.
#include "core/settings.h"
#include "core/ui/form1.h"
#include "online/wikiartist.h"

QString TForm1::MakeWikiArtist(const QString &artist, QChar separator) {
    return ::MakeWikiArtist(artist, separator);
}

// A name of only blanks opens nothing, and neither does an empty address from the helpers. Without
// settings the language falls back to EN.
void TForm1::OpenWikiArticle(const QString &artist, bool english) {
    if (artist.trimmed().isEmpty())
        return;
    const QString url =
        english ? WikiArticleUrlEN(WikiSiteEN, artist)
                : WikiArticleUrlLanguage(Settings ? Settings->Language : QString("EN"), WikiDomain, artist);
    if (!url.isEmpty())
        BrowseTo(url);
}

namespace {
// Without a grid or a selected data row the result is empty, which OpenWikiArticle ignores, so the
// click handlers need no checks of their own.
QString SelectedCell(TStringGrid *grid, int column) {
    if (!grid || grid->Row() < 1)
        return {};
    return grid->Cells(column, grid->Row());
}
QString SelectedItem(QListWidget *list) {
    // In Qt an item can be current without being selected, so both are tested before its text is
    // used.
    return list && list->currentItem() && list->currentItem()->isSelected() ? list->currentItem()->text()
                                                                            : QString();
}
} // namespace

void TForm1::MenuItem81Click() {
    OpenWikiArticle(SelectedCell(SG_Play, 1), true);
}
void TForm1::Mi_Wiki1ENClick() {
    OpenWikiArticle(SelectedItem(LB_Artist1), true);
}
void TForm1::MI_Wiki1CustomClick() {
    OpenWikiArticle(SelectedItem(LB_Artist1), false);
}
void TForm1::MI_SGALL_WikiClick() {
    OpenWikiArticle(SelectedCell(SG_All, 1), true);
}
