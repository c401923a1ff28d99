// The frame's side of the download and copy queue: the counter at the lower right, the
// downloads window it opens, and the podcast list the player steps through.
#include "app/form1.h"
#include "core/ui/formdownloadoverview.h"
#include "core/ui/showmessage.h"
#include "online/radiostate.h"
#include "online/ui/archivepage.h"
#include "online/ui/clicklabel.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/podcastpage.h"
#include "playback/playercore.h"
#include "playback/ui/playbackwindow.h"

#include <QFileInfo>
#include <QStatusBar>

void TForm1::BuildDownloads() {
    auto *counter = new ClickLabel("0", this);
    counter->Clicked = [this] { LabelPodcastClick(); };
    counter->setToolTip("Downloads & File Operations");
    LabelPodcast = counter;
    statusBar()->addPermanentWidget(LabelPodcast);
    // The worker's counts come queued, so the label and the list change on this thread only.
    connect(&Radio.Downloads, &DownloadQueue::CountChanged, this, [this](int count) {
        LabelPodcast->setText(QString::number(count));
        if (FormDownLoadOverView && FormDownLoadOverView->isVisible()) {
            FormDownLoadOverView->ListBox1->clear();
            FormDownLoadOverView->ListBox1->addItems(Radio.Downloads.Sources());
        }
    });
    // A download or copy that did not end well says so: nothing is left of it to find.
    connect(&Radio.Downloads, &DownloadQueue::TransferFailed, this,
            [this](const QString &source, const QString &target, const QString &why) {
                const bool download = source.left(4).compare("http", Qt::CaseInsensitive) == 0;
                const QString name = QFileInfo(download ? target : source).fileName();
                ShowMessage(Vertaal(download ? "Download failed" : "Copy failed") + ": " + name + " (" + Vertaal(why) + ")");
            });
    PodcastPage &podcasts = *Online().Podcasts;
    PlayerCore &player = *Playback().Player;
    player.Sources.Episodes = podcasts.EpisodeList();
    player.Sources.StartPodcast = [&podcasts] { podcasts.SG_PodcastDblClick(); };
    player.Ports.PodcastCaptions = [&podcasts] { return podcasts.Captions(); };
    ArchivePage &archive = *Online().Archive;
    player.Sources.ArchiveTracks = archive.TrackList();
    player.Sources.StartArchive = [&archive] { archive.ListBox4DblClick(); };
}

void TForm1::LabelPodcastClick() {
    if (!FormDownLoadOverView)
        return;
    FormDownLoadOverView->ListBox1->clear();
    FormDownLoadOverView->ListBox1->addItems(Radio.Downloads.Sources());
    FormDownLoadOverView->exec();
}
