// bench_responsiveness — how long the window stops answering: the real program body is
// started offscreen in a private home (the window tests' harness), and a 5 ms probe timer
// in the window's own event loop records the longest time between two of its turns while
// the program starts on a library of 100,000 songs (from the loop's first turn to the end
// of the start-up sequence; the splash is what the user sees then), while "All" lists the
// 100,000 songs, while the user switches to another 100,000-song library and back, while a
// double-click on a song row of "All" puts the 100,000 songs in the queue and shows it, and
// while a Fast Search runs over them; while the "Virtual FS" page builds the folder tree of
// 20,000 songs and a click on their top folder with its sub-folders lists them all; then
// while a first start scans 10,000 new files; and
// while the station list, a station's logo and a podcast feed are fetched from a local
// server that holds each answer back for 30 s (measured over the first seconds of the wait,
// then the server stops).
// Figures on stdout as `name value unit` (ms), progress on stderr.
#include "core/ui/stringgrid.h"
#include "library/musicdatabase.h"
#include "library/ui/formsearch.h"
#include "library/ui/librarywindow.h"
#include "onlineui/fetchhome.h"
#include "support/benchtools.h"
#include "support/generatedsong.h"
#include "support/usersession.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr int kSongs = 100000;
constexpr int kTreeSongs = 20000;
constexpr int kScanFiles = 10000;
constexpr int kServerHoldsMs = 30000;
constexpr int kFetchWatchMs = 3000;

// Progress, stamped with the monotonic clock so a profile taken with that clock
// (`perf record -k CLOCK_MONOTONIC`) can be cut at the actions.
void Note(const char *text) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "[%ld.%03ld] %s\n", static_cast<long>(now.tv_sec), now.tv_nsec / 1000000, text);
}

// A timer that fires every 5 ms whenever the event loop lets it: the longest time between
// two firings while it watches is the longest the window could not answer.
class StallProbe {
public:
    StallProbe() {
        Clock.start();
        Timer.setTimerType(Qt::PreciseTimer);
        Timer.setInterval(5);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            const qint64 now = Clock.nsecsElapsed();
            const double cpu = ThreadCpuMs();
            if (Watching && Last >= 0 && now - Last > Longest) {
                Longest = now - Last;
                LongestEnd = Monotonic();
                LongestCpuMs = cpu - LastCpuMs;
            }
            if (Watching && Last >= 0)
                MostCpuMs = std::max(MostCpuMs, cpu - LastCpuMs);
            Last = now;
            LastCpuMs = cpu;
            ++Turns;
        });
        Timer.start();
    }
    // From now on, or from the loop's next turn when `fromFirstTurn`.
    void Begin(bool fromFirstTurn = false) {
        Watching = true;
        Longest = 0;
        LongestCpuMs = 0;
        MostCpuMs = 0;
        Last = fromFirstTurn ? -1 : Clock.nsecsElapsed();
        LastCpuMs = ThreadCpuMs();
    }
    // The longest wait, counting the one still running.
    // The stderr line says when the longest wait ended, on the clock of Note, so a profile
    // can be cut at it, and how much of it the window's thread spent on the processor: on a
    // busy machine the wait also holds the time the thread waited for a processor. It also
    // names the most processor time the thread spent between two turns, which a busy
    // machine stretches less: the work the window did at once.
    double EndMs() {
        if (Last >= 0)
            MostCpuMs = std::max(MostCpuMs, ThreadCpuMs() - LastCpuMs);
        if (Last >= 0 && Clock.nsecsElapsed() - Last > Longest) {
            Longest = Clock.nsecsElapsed() - Last;
            LongestEnd = Monotonic();
            LongestCpuMs = ThreadCpuMs() - LastCpuMs;
        }
        Watching = false;
        const double ms = static_cast<double>(Longest) / 1e6;
        std::fprintf(stderr,
                     "longest wait %.1f ms (%.1f ms on the processor), ended at [%.3f]; most on the processor "
                     "between two turns %.1f ms\n",
                     ms, LongestCpuMs, LongestEnd, MostCpuMs);
        return ms;
    }

private:
    QTimer Timer;
    QElapsedTimer Clock;
    static double Monotonic() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }
    static double ThreadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    qint64 Last = -1, Longest = 0;
    double LongestEnd = 0, LastCpuMs = 0, LongestCpuMs = 0, MostCpuMs = 0;
    bool Watching = false;
    int Turns = 0;
};

// The songs' files are there, empty, so the start-up scan lists them and keeps their
// records as they are (a known path is not read again): the library holds all 100,000.
bool MakeSongFiles(const QString &musicFolder, int count = kSongs) {
    for (int i = 0; i < count; ++i) {
        const TSong song = GeneratedSong(i);
        if (i % 10 == 0 && !QDir().mkpath(musicFolder + song.Path.Text()))
            return false;
        QFile file(musicFolder + song.FullPath());
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

bool WriteLibrary(const QString &configFolder, const QString &musicFolder, const QString &file,
                  int count = kSongs) {
    std::vector<TSong> songs;
    songs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        TSong song = GeneratedSong(i);
        song.SetFullPath(musicFolder + song.FullPath());
        song.Fade = 255;
        songs.push_back(std::move(song));
    }
    std::vector<const TSong *> records;
    for (const TSong &song : songs)
        records.push_back(&song);
    return WriteSongFile(configFolder + "/" + file, records, nullptr, {});
}

// The second library ("Check out") takes its songs from the same music folder.
bool WriteFolderSet(UserSession &user, const QString &name) {
    QFile file(user.ConfigFolder() + "/" + name);
    return file.open(QIODevice::WriteOnly) && file.write(("[Local]\n-1;" + user.MusicFolder() + "/\n").toUtf8()) > 0;
}

// Waits (the loop turning) until `done`, then a little longer for what follows at once.
bool Await(const std::function<bool()> &done, int timeoutMs) {
    const bool ok = UserSession::WaitUntil(done, timeoutMs);
    UserSession::Settle(200);
    return ok;
}

void LargeLibraryFigures() {
    UserSession user;
    if (!MakeSongFiles(user.MusicFolder()) || !WriteLibrary(user.ConfigFolder(), user.MusicFolder(), "music.db") ||
        !WriteLibrary(user.ConfigFolder(), user.MusicFolder(), "work.db") || !WriteFolderSet(user, "work.dir")) {
        Note("bench_responsiveness: the library could not be written");
        return;
    }
    StallProbe probe;
    Note("start-up with 100,000 songs...");
    probe.Begin(true);
    if (!user.Start(120000)) {
        Note("bench_responsiveness: the window did not start");
        return;
    }
    // The conditions are checked between the loop's turns, on the window's thread: the widgets
    // are looked up once, so the checks cost the probe nothing it would count.
    auto *artists = user.Find<QListWidget>("LB_Artist1");
    auto *songGrid = user.Find<QAbstractItemView>("SG_All");
    if (!artists || !songGrid) {
        Note("bench_responsiveness: the artist list or the song grid is missing");
        return;
    }
    auto artistsListed = [artists] { return artists->count() > 1; };
    Await([&] { return !user.Window().Core.StartingUp && artistsListed(); }, 120000);
    Figure("ui.stall_startup_100k_ms", probe.EndMs(), "ms");
    if (user.Window().Lib.SongCount != kSongs)
        Note("bench_responsiveness: the library did not load all its songs");
    Note("start-up done");

    Note("\"All\" over 100,000 songs...");
    probe.Begin();
    user.ClickCell("LB_Artist1", 0);
    Await([songGrid] { return songGrid->model()->rowCount() >= kSongs; }, 60000);
    Figure("ui.stall_all_100k_ms", probe.EndMs(), "ms");
    Note("\"All\" done");

    Note("switch to another 100,000-song library and back...");
    auto *chooser = user.Find<QComboBox>("CB_Library");
    auto shows = [&](int library) {
        return [chooser, library, artistsListed] {
            return chooser && chooser->currentIndex() == library && artistsListed();
        };
    };
    probe.Begin();
    user.Key(Qt::Key_Down, {}, "CB_Library");
    Await(shows(1), 60000);
    user.Key(Qt::Key_Up, {}, "CB_Library");
    Await(shows(0), 60000);
    Figure("ui.stall_switch_100k_ms", probe.EndMs(), "ms");
    Note("switch done");

    Note("double-click on a song of \"All\": 100,000 songs to the queue...");
    auto *queue = user.Find<QAbstractItemView>("SG_Play");
    auto *rows = qobject_cast<StringGridModel *>(songGrid->model());
    user.ClickCell("LB_Artist1", 0);
    // The listing is done and its rows written: the double-click finds the window idle.
    Await([songGrid, rows] { return songGrid->model()->rowCount() >= kSongs && rows && rows->PendingRows() == 0; },
          60000);
    // A row half-way down, scrolled to and clicked first, as a user finds it.
    user.ClickCell("SG_All", kSongs / 2, 3);
    UserSession::Settle(200);
    probe.Begin();
    if (!queue || !user.DoubleClickCell("SG_All", kSongs / 2, 3)) {
        Note("bench_responsiveness: the song grid or the queue is missing");
        return;
    }
    Await([queue] { return queue->isVisible() && queue->model()->rowCount() >= kSongs; }, 60000);
    Figure("ui.stall_queue_100k_ms", probe.EndMs(), "ms");
    Note("queue done");

    Note("Fast Search over 100,000 songs...");
    TFormSearch *search = user.Window().Library().FormSearch;
    if (search) {
        search->show();
        UserSession::Settle(100);
        probe.Begin();
        user.Type("Edit1", "number 4242");
        user.Key(Qt::Key_Return, {}, "Edit1");
        UserSession::Settle(1000);
        Figure("ui.stall_search_100k_ms", probe.EndMs(), "ms");
        Note("search done");
    }
    user.Close(60000);
}

// The tree item of a folder (with its trailing "/"), walked down from the first root "/".
QTreeWidgetItem *FolderItem(QTreeWidget *tree, const QString &folder) {
    QTreeWidgetItem *item = tree->topLevelItem(0);
    for (const QString &name : folder.split('/', Qt::SkipEmptyParts)) {
        QTreeWidgetItem *child = nullptr;
        for (int i = 0; item && i < item->childCount() && !child; ++i)
            if (item->child(i)->text(0) == name)
                child = item->child(i);
        item = child;
    }
    return item;
}

// A click on the tree item, where a user sees it.
bool ClickItem(QTreeWidget *tree, QTreeWidgetItem *item) {
    tree->scrollToItem(item);
    const QRect shown = tree->visualItemRect(item);
    if (shown.isEmpty())
        return false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, shown.center());
    return true;
}

void FolderTreeFigures() {
    UserSession user;
    if (!MakeSongFiles(user.MusicFolder(), kTreeSongs) ||
        !WriteLibrary(user.ConfigFolder(), user.MusicFolder(), "music.db", kTreeSongs)) {
        Note("bench_responsiveness: the library could not be written");
        return;
    }
    if (!user.Start(120000))
        return;
    auto *artists = user.Find<QListWidget>("LB_Artist1");
    auto *songGrid = user.Find<QAbstractItemView>("SG_All");
    Await([&] { return !user.Window().Core.StartingUp && artists && artists->count() > 1; }, 120000);
    StallProbe probe;
    Note("the \"Virtual FS\" page with the folders of 20,000 songs...");
    probe.Begin();
    auto *tree = user.Find<QTreeWidget>("TV_VFS");
    if (!songGrid || !tree || !user.ClickTab("PageControl1", "Virtual FS")) {
        Note("bench_responsiveness: the folder tree is missing");
        return;
    }
    Await([tree] { return tree->topLevelItemCount() > 0; }, 60000);
    Figure("ui.stall_vfs_tree_20k_ms", probe.EndMs(), "ms");
    user.Click("CB_SubDirs");
    UserSession::Settle(200);
    Note("a click on the folder of 20,000 songs, sub-folders included...");
    QTreeWidgetItem *top = FolderItem(tree, user.MusicFolder() + "/music/");
    probe.Begin();
    if (!top || !ClickItem(tree, top)) {
        Note("bench_responsiveness: the music folder is not in the tree");
        return;
    }
    Await([songGrid] { return songGrid->isVisible() && songGrid->model()->rowCount() >= kTreeSongs; }, 60000);
    Figure("ui.stall_vfs_folder_20k_ms", probe.EndMs(), "ms");
    Note("folder done");
    user.Close(60000);
}

void FirstScanFigure() {
    UserSession user;
    Note("making 10,000 files...");
    if (!user.MakeSong("seed/seed.mp3", "Bench Artist", "Bench Title", "Bench Album", 1.0))
        return;
    const QString seed = user.MusicFolder() + "/seed/seed.mp3";
    for (int i = 0; i < kScanFiles; ++i) {
        const QString folder = QString("%1/Artist %2/Album %3").arg(user.MusicFolder()).arg(i / 1000).arg(i / 10);
        if (i % 10 == 0)
            QDir().mkpath(folder);
        QFile::copy(seed, QString("%1/%2 - Song %3.mp3").arg(folder).arg(i % 10 + 1, 2, 10, QChar('0')).arg(i));
    }
    StallProbe probe;
    Note("first start, scanning 10,000 new files...");
    probe.Begin(true);
    if (!user.Start(300000))
        return;
    auto *artists = user.Find<QListWidget>("LB_Artist1");
    Await([&] { return !user.Window().Core.StartingUp && artists && artists->count() > 1; }, 300000);
    Figure("ui.stall_first_scan_10k_ms", probe.EndMs(), "ms");
    user.Close(60000);
}

void SlowFetchFigure() {
    StationListServer server;
    UserSession user;
    if (!FetchHome::Prepare(user, server)) {
        Note("bench_responsiveness: the fetch home could not be written");
        return;
    }
    for (const char *path : {"/download/radio.lst", "/logo.png", "/feed"})
        server.Answer(path, CannedAnswer::Stalled(kServerHoldsMs));
    if (!user.Start())
        return;
    StallProbe probe;
    Note("station list, logo and podcast feed from a server that waits 30 s...");
    probe.Begin();
    const bool started = user.ClickTab("PageControl1", "Radio") && user.Click("SB_RadioUpdate") &&
                         user.DoubleClickCell("StringGridRadioAir", 1, 1) &&
                         user.ClickTab("PageControl1", "Podcast") && user.ClickCell("SG_Podcast", 1, 0);
    UserSession::Settle(kFetchWatchMs);
    const double longest = probe.EndMs();
    if (!started) {
        Note("bench_responsiveness: the fetches could not be started");
        return;
    }
    Figure("ui.stall_slow_fetch_ms", longest, "ms");
    user.Close(60000);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Named parts ("large", "tree", "scan", "fetch") run alone; without names every part runs.
    // "large" includes the folder tree's figures.
    const QStringList parts = QApplication::arguments().mid(1);
    auto wanted = [&](const char *part) { return parts.isEmpty() || parts.contains(part); };
    if (wanted("large"))
        LargeLibraryFigures();
    if (wanted("large") || wanted("tree"))
        FolderTreeFigures();
    if (wanted("scan"))
        FirstScanFigure();
    if (wanted("fetch"))
        SlowFetchFigure();
    return 0;
}
