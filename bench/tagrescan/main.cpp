// bench_tagrescan — the tag re-read of a library of 10 000 songs (MP3, FLAC and Ogg files
// tagged by the encoder, ten songs an album), as "Rescan ID3-Tag" does it: every song's
// tags, the file name for a song without an artist, the artist and album lists. Prints
// `name value unit` lines on stdout; progress goes to stderr.
#include "library/folderscan.h"
#include "library/songdetails.h"
#include "library/tagrescan.h"
#include "support/benchtools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int kSongs = 10000;
constexpr int kRuns = 3;

bool MakeTree(const QString &root, std::vector<TSong> &songs) {
    const QString seeds = root + "/seeds";
    QDir().mkpath(seeds);
    const QStringList formats{"mp3", "flac", "ogg"};
    for (const QString &format : formats) {
        QStringList args{"-v", "quiet", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                         "-metadata", "artist=Bench Artist", "-metadata", "title=Bench Title",
                         "-metadata", "album=Bench Album", "-metadata", "track=3", "-metadata", "genre=Rock"};
        if (format == "ogg")
            args << "-c:a" << "libvorbis";
        args << seeds + "/seed." + format;
        if (!Run("ffmpeg", args))
            return false;
    }
    for (int i = 0; i < kSongs; ++i) {
        const QString folder = QString("%1/tree/Artist %2/Album %3").arg(root).arg(i / 1000).arg(i / 10);
        if (i % 10 == 0)
            QDir().mkpath(folder);
        const QString &format = formats.at(i % formats.size());
        const QString name =
            QString("%1/%2 - Song %3.%4").arg(folder).arg(i % 10 + 1, 2, 10, QChar('0')).arg(i).arg(format);
        if (!QFile::copy(seeds + "/seed." + format, name))
            return false;
        songs.emplace_back();
        songs.back().SetFullPath(name);
    }
    songs.resize(songs.size() + 2);
    return true;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::vector<TSong> songs;
    std::fprintf(stderr, "making %d tagged files\n", kSongs);
    if (!dir.isValid() || !MakeTree(dir.path(), songs)) {
        std::fprintf(stderr, "could not generate the music files (ffmpeg)\n");
        return 1;
    }
    const TagReaders readers = BuiltInTagReaders();
    SongFiller filler{[&readers](TSong &song) { GetId3FromFilename(song, readers); },
                      [](TSong &song) { GetDetailsFromFilename(song); }};
    double best = 1e30;
    int artists = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        artists = static_cast<int>(RescanSongTags(songs, kSongs, filler).Artists.size());
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    if (artists != 1)
        std::fprintf(stderr, "%d artists where the files name one\n", artists);
    Figure("library.tag_rescan_10k", kSongs / best, "files/s");
    return 0;
}
