// The playing song's rating stars and the title caption's way into the song details, and
// the Build Playlist panel of the Playlists page: minimum stars, years and genres. The
// filter lives in library/songfilters.
#include "core/ui/named.h"
#include "library/ui/librarywindow.h"

#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "library/songfilters.h"
#include "library/ui/formdetails.h"
#include "library/ui/librarypages.h"
#include "library/ui/ratingstars.h"
#include "playback/playbackstate.h"
#include "playback/playstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Calls `clicked` on a left click on the watched label.
class ClickWatcher : public QObject {
public:
    ClickWatcher(QObject *parent, std::function<void()> clicked) : QObject(parent), Clicked(std::move(clicked)) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            Clicked();
        return false;
    }
    std::function<void()> Clicked;
};
} // namespace

void LibraryWindow::BuildRatings(QWidget *frame, QVBoxLayout *playlistPage) {
    PlayingStars = new RatingStars(QString(), frame);
    connect(PlayingStars, &RatingStars::Clicked, this, [this](int n) { VulSterren(n); });
    connect(&Playback, &PlaybackState::SongStarted, this, [this](int song) {
        if (!Lib.IsPlayableSong(song))
            return; // a file from outside: the stars keep the last song
        RatedSong = song;
        VulSterren(Lib.Songs[static_cast<std::size_t>(song)].Rating);
    });

    Panel5 = Named("Panel5", new QWidget(TabSheetPlaylists));
    Panel5->setFixedHeight(160);
    auto *grid = new QGridLayout(Panel5);
    CheckBox1 = Named("CheckBox1", new QCheckBox("Genre", Panel5));
    CB_Genre->setParent(Panel5);
    CB_Genre->setEditable(true);
    CB_Genre->setEnabled(false);
    CB_Genre->setToolTip("You can specify different genre's, seperated with a comma (eg: Rock, Metal, Punk)");
    CB_Year = Named("CB_Year", new QCheckBox("From year", Panel5));
    SE_Jaar1 = Named("SE_Jaar1", new QSpinBox(Panel5));
    SE_Jaar1->setRange(1, 3000);
    SE_Jaar1->setValue(1900);
    SE_Jaar2 = Named("SE_Jaar2", new QSpinBox(Panel5));
    SE_Jaar2->setRange(1900, 3000);
    SE_Jaar2->setValue(2013);
    SE_Jaar1->setEnabled(false);
    SE_Jaar2->setEnabled(false);
    PlaylistStars = new RatingStars("Stars:", Panel5);
    SpeedButton17 = Named("SpeedButton17", new QToolButton(Panel5));
    SpeedButton17->setText("Build Playlist");
    grid->addWidget(CheckBox1, 0, 0);
    grid->addWidget(CB_Genre, 0, 1, 1, 3);
    grid->addWidget(CB_Year, 1, 0);
    grid->addWidget(SE_Jaar1, 1, 1);
    grid->addWidget(new QLabel("to", Panel5), 1, 2);
    grid->addWidget(SE_Jaar2, 1, 3);
    grid->addWidget(PlaylistStars, 2, 0, 1, 4, Qt::AlignLeft);
    grid->addWidget(SpeedButton17, 3, 0, 1, 4, Qt::AlignLeft);
    playlistPage->addWidget(Panel5);
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Change(); });
    connect(CB_Year, &QCheckBox::toggled, this, [this] { CB_YearChange(); });
    connect(PlaylistStars, &RatingStars::Clicked, this, [this](int n) { VulSterrenPlaylist(n); });
    connect(SpeedButton17, &QToolButton::clicked, this, [this] { SpeedButton17Click(); });
}

void LibraryWindow::WatchTitleCaption(QLabel *caption) {
    if (caption)
        caption->installEventFilter(new ClickWatcher(this, [this] { LB_TitelClick(); }));
}

// Only a song that was played is rated: before the first one the click just redraws. The
// record carried from the previous library is rated too; it is kept in that library.
void LibraryWindow::VulSterren(int n) {
    if (Lib.IsPlayableSong(RatedSong))
        Lib.Songs[static_cast<std::size_t>(RatedSong)].Rating = static_cast<uint8_t>(n);
    PlayingStars->Show(n);
}

void LibraryWindow::LB_TitelClick() {
    switch (Playback.Stream) {
    case kStreamDeckA:
    case kStreamDeckB:
    case kStreamReverse:
        // The playing song, loaded as the grids' "Information" loads it, then in front.
        ShowSongDetails(QueueData.songplaying);
        if (FormDetails && FormDetails->isVisible()) {
            FormDetails->raise();
            FormDetails->activateWindow();
        }
        break;
    case kStreamFile:
        ShowMessage("Detailed info not yet available for individual files");
        break;
    default:
        break;
    }
}

void LibraryWindow::CheckBox1Change() {
    CB_Genre->setEnabled(CheckBox1->isChecked());
}

void LibraryWindow::CB_YearChange() {
    SE_Jaar1->setEnabled(CB_Year->isChecked());
    SE_Jaar2->setEnabled(CB_Year->isChecked());
}

void LibraryWindow::VulSterrenPlaylist(int n) {
    Lib.PlaylistMinRating = n;
    PlaylistStars->Show(n);
}

void LibraryWindow::SpeedButton17Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PlaylistCriteria criteria;
    criteria.MinRating = Lib.PlaylistMinRating;
    criteria.UseYears = CB_Year->isChecked();
    criteria.FromYear = SE_Jaar1->value();
    criteria.ToYear = SE_Jaar2->value();
    criteria.UseGenres = CheckBox1->isChecked();
    criteria.Genres = SplitGenres(CB_Genre->currentText());
    ShowPage(TabSheetBrowser);
    FillSongGrid(BuildPlaylistSongs(Lib.Songs, Lib.SongCount, criteria));
    QApplication::restoreOverrideCursor();
}
