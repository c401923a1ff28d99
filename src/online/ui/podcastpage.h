// podcastpage.h — the "Podcast" page of the main window: the list of subscribed feeds, the
// episodes of the chosen feed with their details, playing an episode as a network stream
// and queueing episodes for download.
#pragma once
#include "online/podcastfeed.h"

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QToolButton>
#include <array>
#include <functional>
#include <memory>

class OnlineWindow;
class TStringGrid;
class SourceListPort;
class WebFetch;

class PodcastPage : public QObject {
    Q_OBJECT
public:
    PodcastPage(OnlineWindow &online, QWidget *frame);
    ~PodcastPage() override;

    void SG_PodcastClick();
    void SG_PodcastDblClick();
    void StringGrid1Click();
    void StringGrid1DblClick();
    void SpeedButton27Click(); // "Download Podcast"
    void SpeedButton14Click(); // "Add"
    void SpeedButton26Click(); // "Delete"
    void SB_PodcastUpClick();
    void SB_PodcastDownClick();
    void SB_PodcastSaveClick();
    void BitBtn1Click(); // "Search for podcasts"
    void Label20Click();
    void GetPodCast(int item);
    // False when the transport kept what plays; `afterStart` runs once the episode's stream
    // connect has ended, `dropped` instead when a newer start or a stop came first.
    bool PlayPodcast(const QString &url, std::function<void()> afterStart = {}, std::function<void()> dropped = {});
    bool SavePodcasts(); // the grid into "podcastnew"
    SourceListPort *EpisodeList();
    // The captions the heartbeat rotates while an episode plays: podcast name, episode
    // title, channel subtitle.
    std::array<QString, 3> Captions() const;

    // The new podcast's address (the "New Podcast" dialog; empty: cancelled) and the
    // save dialog's answer for a proposed file (empty: cancelled). Empty ports: the real dialogs.
    std::function<QString()> AskPodcastUrl;
    std::function<QString(const QString &proposal)> AskSaveFile;

    QWidget *Page = nullptr;
    TStringGrid *SG_Podcast = nullptr, *StringGrid1 = nullptr;
    QToolButton *SpeedButton14 = nullptr, *SpeedButton26 = nullptr, *SB_PodcastUp = nullptr,
                *SB_PodcastDown = nullptr, *SB_PodcastSave = nullptr, *SpeedButton27 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QLabel *Label19 = nullptr, *Label20 = nullptr, *Label21 = nullptr, *Label22 = nullptr, *Label23 = nullptr,
           *Label24 = nullptr;
    // What became of the user's last action on this page (an episode that cannot play or
    // be downloaded, a feed that cannot be read); empty while all went well.
    QLabel *PodcastStatus = nullptr;
    void ShowStatus(const QString &text);
    TPodcast Podcast;
    bool FeedFetchRunning() const { return FeedFetch != nullptr; }

signals:
    void FeedShown();        // a fetched feed was shown or refused
    void PictureShown();     // the channel's picture (or the placeholder) was handed on
    void DirectoryMerged();  // the podcast directory's fetch ended

private:
    void FeedFetched(bool ok);
    void PictureFetched(bool ok);
    void DirectoryFetched(bool ok);
    void BuildButtons(QWidget *page);
    void BuildLabels(QWidget *page);
    void ShowEpisodeDetails();
    void ShowChannelPicture();
    QString FeedFile() const;
    QString Vertaal(const QString &text) const;

    OnlineWindow &Online;
    // The feed whose episodes are listed: the temporary file is gone once it is read.
    PodcastFeed Feed;
    bool ChosenEpisodePlayable(int row) const;
    // Each kind of fetch runs from the event loop; a newer one of its kind replaces it.
    std::unique_ptr<WebFetch> FeedFetch, PictureFetch, DirectoryFetch;
    class Episodes;
    std::unique_ptr<Episodes> EpisodeRows;
};
