// bench_library — the music database and the folder scan on generated files, beside the
// plain tools: `cat` of the database, `find` over the tree, a single-threaded TagLib read.
// Prints `name value unit` lines on stdout; progress goes to stderr.
#include "library/folderscan.h"
#include "library/musicdatabase.h"
#include "library/songdetails.h"
#include "support/generatedsong.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace {

constexpr int kDatabaseRecords = 100000;
constexpr int kScanFiles = 10000;
constexpr int kRuns = 3;

void Figure(const char *name, double value, const char *unit) {
    std::printf("%s %.4g %s\n", name, value, unit);
}
void Note(const QString &text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// The best of a few runs: the figure of a warm cache, the same for ours and the tool's.
double BestSeconds(const std::function<void()> &work, int runs = kRuns) {
    // Starts far above a real duration, so the first run replaces it.
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

// Waits without a time limit and gives true only for a normal exit with code 0; a program that
// cannot start also gives false. Output goes to the null device, so this process spends no time
// collecting it.
bool RunTool(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

TSong LibrarySong(int i) {
    TSong song = GeneratedSong(i);
    song.Year = "1999";
    song.Genre = "Rock";
    song.Fade = 255;
    song.PlayCount = i;
    return song;
}

// Times writing, then reading, then `cat` of the same file, so the order matters: each later step
// needs the file the write left behind.
void DatabaseFigures(const QString &dir) {
    DatabaseSetup setup;
    setup.ConfigDir = dir;
    setup.SaveDbOnExternal = false;
    std::vector<TSong> songs;
    songs.reserve(kDatabaseRecords);
    for (int i = 0; i < kDatabaseRecords; ++i)
        songs.push_back(LibrarySong(i));

    bool written = true;
    // The write stands left of &&, so it still runs after an earlier failure, while one failed run
    // is enough to keep `written` false.
    const double write =
        BestSeconds([&] { written = WriteMusicDatabases(setup, songs, kDatabaseRecords).Ok && written; });
    if (!written)
        Note("writing the database failed");
    std::size_t records = 0;
    const double read = BestSeconds([&] { records = ReadMusicDatabases(setup).Records.size(); });
    if (records != static_cast<std::size_t>(kDatabaseRecords))
        Note(QString("read %1 records of %2").arg(records).arg(kDatabaseRecords));
    const QString file = dir + "/music.db";
    // The word after the script becomes $0 and the file $1, so the path is never parsed as shell
    // text. The time includes starting the shell.
    const double cat = BestSeconds([&] { RunTool("sh", {"-c", "cat \"$1\" > /dev/null", "sh", file}); });
    Figure("library.dbwrite_100k", write, "s");
    Figure("library.dbread_100k", read, "s");
    Figure("library.cat_100k", cat, "s");
    // Above 1 means reading the records takes longer than copying the raw bytes.
    Figure("library.dbread_vs_cat", read / cat, "ratio");
    // ScanFigures later uses this same folder as its ConfigDir, so the 100000 generated records
    // are cleared away first.
    QFile::remove(file);
}

// Both timings share one listing and the same records; only the order of the records differs
// between them. Each is a single run, not a best of three.
void MatchFigures() {
    // Matching N files against N records must cost the same in any database order.
    constexpr int n = 100000;
    FileListing listing;
    std::vector<TSong> database;
    for (int i = 0; i < n; ++i) {
        database.push_back(LibrarySong(i));
        listing.Paths << database.back().FullPath();
    }
    listing.Paths.sort();
    // One flag per path, all false, and LocalCount equal to n: the whole listing counts as local.
    listing.External.assign(n, false);
    listing.LocalCount = n;
    ScanObserver quiet;
    const double sorted = BestSeconds([&] { BuildSongs(listing, database, n, {}, {}, quiet, 1); }, 1);
    // The fixed seed repeats the same shuffle from one start of the program to the next, which
    // keeps the figures comparable.
    std::shuffle(database.begin(), database.end(), std::mt19937(7));
    const double shuffled = BestSeconds([&] { BuildSongs(listing, database, n, {}, {}, quiet, 1); }, 1);
    Figure("library.match_100k_sorted", sorted, "s");
    Figure("library.match_100k_shuffled", shuffled, "s");
}

// A few seconds of sound per format, tagged by the encoder, copied into a tree of
// kScanFiles files (ten songs an album, a hundred albums an artist).
bool MakeTree(const QString &root) {
    const QString seeds = root + "/seeds";
    QDir().mkpath(seeds);
    const QStringList formats{"mp3", "flac", "ogg"};
    for (const QString &format : formats) {
        QStringList args{"-v",
                         "quiet",
                         "-y",
                         "-f",
                         "lavfi",
                         "-i",
                         "sine=frequency=440:duration=1",
                         "-metadata",
                         "artist=Bench Artist",
                         "-metadata",
                         "title=Bench Title",
                         "-metadata",
                         "album=Bench Album",
                         "-metadata",
                         "track=3",
                         "-metadata",
                         "date=2001",
                         "-metadata",
                         "genre=Rock"};
        // Names the codec for this container instead of leaving the choice to ffmpeg's default.
        if (format == "ogg")
            args << "-c:a"
                 << "libvorbis";
        args << seeds + "/seed." + format;
        if (!RunTool("ffmpeg", args))
            return false;
    }
    for (int i = 0; i < kScanFiles; ++i) {
        // Integer division groups the files: i = 1234 goes to "Artist 1/Album 123" as "05 - Song
        // 1234.flac", since 1234 % 10 + 1 is 5 and 1234 % 3 is 1.
        const QString folder = QString("%1/tree/Artist %2/Album %3").arg(root).arg(i / 1000).arg(i / 10);
        // Only the first song of each ten makes the folder; the next nine rely on it being there.
        if (i % 10 == 0)
            QDir().mkpath(folder);
        const QString &format = formats.at(i % formats.size());
        const QString name =
            QString("%1/%2 - Song %3.%4").arg(folder).arg(i % 10 + 1, 2, 10, QChar('0')).arg(i).arg(format);
        // QFile::copy does not overwrite, so the root must not already hold a tree from an earlier
        // call.
        if (!QFile::copy(seeds + "/seed." + format, name))
            return false;
    }
    return true;
}

void ScanFigures(const QString &root) {
    if (!MakeTree(root)) {
        Note("could not generate the music files (ffmpeg)");
        return;
    }
    const QString tree = root + "/tree";
    ScanFolders folders;
    folders.IncludeLocal.Add(tree, true);
    ScanObserver quiet;
    // The filler's first callback holds this by reference, so it must outlive every BuildSongs
    // call below.
    const TagReaders readers = BuiltInTagReaders();
    SongFiller filler{[&readers](TSong &song) { GetId3FromFilename(song, readers); },
                      [](TSong &song) { GetDetailsFromFilename(song); }};

    // First scan: every file is new, its tags are read.
    SongsBuilt first;
    // Listing the folders is part of the timed work, here and in the TagLib loop, so the two
    // compare like with like. `first` keeps the last run's songs for the tag count and the rescan.
    const double firstScan = BestSeconds([&] {
        const FileListing listing = ListMusicFiles(folders, quiet);
        first = BuildSongs(listing, {}, 0, filler, {}, quiet);
    });
    std::size_t taglibFiles = 0;
    const double taglib = BestSeconds([&] {
        const FileListing listing = ListMusicFiles(folders, quiet);
        // The work runs several times; without this reset three runs would count 30000 files
        // instead of 10000.
        taglibFiles = 0;
        for (const QString &path : listing.Paths) {
            // The false skips reading audio properties such as length and bitrate, leaving just
            // the tags.
            TagLib::FileRef file(QFile::encodeName(path).constData(), false);
            if (!file.isNull() && file.tag()) {
                const TagLib::Tag *tag = file.tag();
                // Adds 1 for a file with an artist. The product with 0 adds nothing to the count
                // but still calls the other tag getters.
                taglibFiles +=
                    !tag->artist().isEmpty() + 0 * (tag->title().size() + tag->album().size() + tag->year() +
                                                    tag->track() + tag->genre().size());
            }
        }
    });
    if (taglibFiles != static_cast<std::size_t>(kScanFiles))
        Note(QString("TagLib found an artist in %1 of %2 files").arg(taglibFiles).arg(kScanFiles));
    int tagged = 0;
    for (int i = 0; i < first.SongCount; ++i)
        tagged += first.Songs[static_cast<std::size_t>(i)].Artist == "Bench Artist";
    Figure("library.first_scan_10k", kScanFiles / firstScan, "files/s");
    Figure("library.taglib_read_10k", kScanFiles / taglib, "files/s");
    // Seconds of TagLib over seconds of the scan, so above 1 means the scan is faster: 2 s against
    // 1 s gives 2.
    Figure("library.scan_vs_taglib", taglib / firstScan, "ratio");
    Figure("library.first_scan_tagged", tagged, "files");

    // Rescan: the database of the first scan is read and every file is known.
    DatabaseSetup setup;
    setup.ConfigDir = root;
    setup.SaveDbOnExternal = false;
    // Saved outside the timed part; the rescan then measures reading the database, listing the
    // tree and matching the two.
    WriteMusicDatabases(setup, first.Songs, first.SongCount);
    // Starts at -1 so that a zero can come only from BuildSongs.
    int reads = -1;
    const double rescan = BestSeconds([&] {
        const DatabaseRead database = ReadMusicDatabases(setup);
        const FileListing listing = ListMusicFiles(folders, quiet);
        reads = BuildSongs(listing, database.Records, static_cast<int>(database.Records.size()), filler, {},
                           quiet)
                    .TagReads;
    });
    // Every file has a record from the first scan, so any tag read here means a file was not
    // recognised.
    if (reads != 0)
        Note(QString("the rescan read %1 tags").arg(reads));
    const double find = BestSeconds([&] { RunTool("find", {tree}); });
    Figure("library.rescan_10k", rescan, "s");
    Figure("library.find_10k", find, "s");
    Figure("library.rescan_vs_find", rescan / find, "ratio");
}

} // namespace

// Only a missing temporary folder gives a failing exit code; wrong counts and failed steps are
// just noted on stderr. The folder and all generated files go when `dir` is destroyed.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        Note("no temporary folder");
        return 1;
    }
    Note("database: " + QString::number(kDatabaseRecords) + " records");
    DatabaseFigures(dir.path());
    Note("matching in sorted and shuffled database order");
    MatchFigures();
    Note("scan: " + QString::number(kScanFiles) + " generated files");
    ScanFigures(dir.path());
    return 0;
}
