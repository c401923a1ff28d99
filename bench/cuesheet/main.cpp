// bench_cuesheet — reading the CUE sheet of a whole CD (99 tracks, each with a title, a
// performer and two INDEX lines) beside its file, as a click in the file browser does.
// Prints `name value unit` lines on stdout.
#include "library/cuesheet.h"
#include "support/benchtools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int kReads = 2000;
constexpr int kRuns = 5;
} // namespace

int main() {
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QByteArray sheet = "REM GENRE Rock\nREM DATE 1999\nPERFORMER \"Band\"\nTITLE \"Long Album\"\n"
                       "FILE \"album.flac\" WAVE\n";
    for (int track = 1; track <= kMaxCueTracks; ++track)
        sheet += QString("  TRACK %1 AUDIO\n    TITLE \"Song number %1\"\n    PERFORMER \"Band\"\n"
                         "    INDEX 00 %2:58:12\n    INDEX 01 %2:59:37\n")
                     .arg(track, 2, 10, QChar('0'))
                     .arg(track * 3, 2, 10, QChar('0'))
                     .toUtf8();
    const QString audio = dir.filePath("album.flac");
    QFile cue(dir.filePath("album.cue"));
    if (!cue.open(QIODevice::WriteOnly) || cue.write(sheet) != sheet.size())
        return 1;
    cue.close();

    double best = 1e30;
    std::size_t tracks = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kReads; ++i)
            tracks = ReadCueSheet(audio).value_or(TCueSheet{}).Tracks.size();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e3 / kReads);
    }
    if (tracks != static_cast<std::size_t>(kMaxCueTracks))
        std::fprintf(stderr, "read %zu tracks of %d\n", tracks, kMaxCueTracks);
    Figure("cue.read_99_tracks_us", best, "us");
    return 0;
}
