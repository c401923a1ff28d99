// archivepage.h — the "Archive" page of the main window: internet-archive recordings in
// eight fixed categories, the catalogue's refresh, playing a recording as a network
// stream and queueing selected recordings for download.
#pragma once
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QToolButton>
#include <functional>
#include <memory>

class OnlineWindow;
class TStringGrid;
class SourceListPort;
class WebFetch;
class QTemporaryDir;

class ArchivePage : public QObject {
    Q_OBJECT
public:
    ArchivePage(OnlineWindow &online, QWidget *frame);
    ~ArchivePage() override;

    void SpeedButton33Click(); // "Check for online updates"
    void ListBox3Click();
    void ListBox4Click();
    void ListBox4DblClick();
    void StringGrid2Click();
    void StringGrid2DblClick();
    void SB_DownLoadFromArchiveClick();
    void Image17Click();
    // `afterStart` runs once the track's stream connect has ended (at once when the transport
    // kept what plays), `dropped` instead when a newer start or a stop came first.
    void PlayArchive(const QString &url, const QString &artist, const QString &title,
                     std::function<void()> afterStart = {}, std::function<void()> dropped = {});
    SourceListPort *TrackList();

    QString ArchiveDir; // the catalogue folder; the frame sets it
    // The folder dialog's answer (empty: cancelled); empty port: the real dialog.
    std::function<QString(const QString &startFolder)> AskFolder;
    bool RefreshRunning() const;
    bool RedirectProbesRunning() const { return ProbesWaiting > 0; }

    QWidget *Page = nullptr;
    QToolButton *SpeedButton33 = nullptr, *SB_DownLoadFromArchive = nullptr;
    QListWidget *ListBox3 = nullptr, *ListBox4 = nullptr;
    TStringGrid *StringGrid2 = nullptr;
    QLabel *Label25 = nullptr, *Image17 = nullptr;
    // What became of the last track the user started here: empty while it plays.
    QLabel *ArchiveStatus = nullptr;

signals:
    void RefreshEnded(); // the catalogue refresh ended, whatever its outcome

private:
    QString Vertaal(const QString &text) const;
    void CatalogueRevisionFetched(bool ok);
    void CatalogueFetched(bool ok);
    void EndRefresh();
    // The refresh runs from the event loop: its fetch, the folder it fetches into and what
    // the revision asked for.
    std::unique_ptr<WebFetch> CatalogueFetch;
    int ProbesWaiting = 0; // redirect probes of download clicks not yet answered
    std::unique_ptr<QTemporaryDir> CatalogueWork;
    int CatalogueWish = 0;
    QString CategoryBase() const;
    OnlineWindow &Online;
    class Tracks;
    std::unique_ptr<Tracks> TrackRows;
};
