// The commands that open an artist's encyclopedia article in the browser; the artist comes
// from the list the command belongs to (queue, song grid, artist list).
#include "core/settings.h"
#include "online/radiostate.h"
#include "online/ui/onlinewindow.h"
#include "online/wikiartist.h"

QString OnlineWindow::MakeWikiArtist(const QString &artist, QChar separator) {
    return ::MakeWikiArtist(artist, separator);
}

void OnlineWindow::OpenWikiArticle(const QString &artist, bool english) {
    if (artist.trimmed().isEmpty())
        return;
    const QString url =
        english ? WikiArticleUrlEN(Radio.WikiSiteEN, artist)
                : WikiArticleUrlLanguage(Settings ? Settings->Language : QString("EN"), Radio.WikiDomain, artist);
    if (!url.isEmpty())
        Browse(url);
}

namespace {
QString Selected(const std::function<QString()> &artist) {
    return artist ? artist() : QString();
}
} // namespace

void OnlineWindow::MenuItem81Click() {
    OpenWikiArticle(Selected(Ports.QueueArtist), true);
}
void OnlineWindow::Mi_Wiki1ENClick() {
    OpenWikiArticle(Selected(Ports.ArtistListArtist), true);
}
void OnlineWindow::MI_Wiki1CustomClick() {
    OpenWikiArticle(Selected(Ports.ArtistListArtist), false);
}
void OnlineWindow::MI_SGALL_WikiClick() {
    OpenWikiArticle(Selected(Ports.SongGridArtist), true);
}
