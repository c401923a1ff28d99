// ripfixture.h — what the CD and DVD tests build at run time: a BIN/CUE disc image of
// three 3-second audio tracks (sox), optionally with a data track, a catalogue number and
// CD-Text, and stand-in scripts for the media player and the eject program.
#pragma once
#include "audio/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

namespace RipFixture {

// 3 seconds each: lba 150, 375, 600, lead-out 825 with three tracks.
constexpr int kTrackSectors = 225;
constexpr int kSectorBytes = 2352;

struct CueText {
    const char *Title = nullptr, *Performer = nullptr;
};

struct ImageSpec {
    int AudioTracks = 3;
    bool DataTrack = false; // a MODE1 track after the audio tracks
    const char *Catalog = "0123456789012";
    CueText Disc;
    std::vector<CueText> Tracks; // per track, in order
};

// dir/<name>.cue + dir/<name>.bin (libcdio reads the .bin of the cue's base name); the
// path of the cue, empty when sox failed.
inline QString MakeImage(const QTemporaryDir &dir, const QString &name, const ImageSpec &spec) {
    const int tracks = spec.AudioTracks + (spec.DataTrack ? 1 : 0);
    const QString raw = dir.filePath(name + ".raw");
    const QString seconds = QString::number(spec.AudioTracks * kTrackSectors / 75);
    if (!fixturecache::Run("sox",
                           {"-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer", "-L", "-t",
                            "raw", raw, "synth", seconds, "sine", "300-3000", "vol", "0.5"},
                           raw))
        return {};
    QFile rawFile(raw);
    if (!rawFile.open(QIODevice::ReadOnly))
        return {};
    QByteArray bin = rawFile.readAll();
    if (bin.size() != qsizetype(spec.AudioTracks) * kTrackSectors * kSectorBytes)
        return {};
    if (spec.DataTrack)
        bin += QByteArray(qsizetype(kTrackSectors) * kSectorBytes, '\x5a');

    QString cue;
    QTextStream out(&cue);
    if (spec.Catalog)
        out << "CATALOG " << spec.Catalog << "\n";
    if (spec.Disc.Performer)
        out << "PERFORMER \"" << spec.Disc.Performer << "\"\n";
    if (spec.Disc.Title)
        out << "TITLE \"" << spec.Disc.Title << "\"\n";
    out << "FILE \"" << name << ".bin\" BINARY\n";
    for (int t = 0; t < tracks; ++t) {
        const bool audio = t < spec.AudioTracks;
        out << QString("  TRACK %1 %2\n").arg(t + 1, 2, 10, QChar('0')).arg(audio ? "AUDIO" : "MODE1/2352");
        if (size_t(t) < spec.Tracks.size()) {
            if (spec.Tracks[size_t(t)].Title)
                out << "    TITLE \"" << spec.Tracks[size_t(t)].Title << "\"\n";
            if (spec.Tracks[size_t(t)].Performer)
                out << "    PERFORMER \"" << spec.Tracks[size_t(t)].Performer << "\"\n";
        }
        const int start = t * kTrackSectors;
        out << QString("    INDEX 01 %1:%2:%3\n")
                   .arg(start / 75 / 60, 2, 10, QChar('0'))
                   .arg(start / 75 % 60, 2, 10, QChar('0'))
                   .arg(start % 75, 2, 10, QChar('0'));
    }
    out.flush();
    QFile binFile(dir.filePath(name + ".bin")), cueFile(dir.filePath(name + ".cue"));
    if (!binFile.open(QIODevice::WriteOnly) || binFile.write(bin) != bin.size() ||
        !cueFile.open(QIODevice::WriteOnly) || cueFile.write(cue.toUtf8()) <= 0)
        return {};
    return cueFile.fileName();
}

// The disc of most tests: CD-Text at disc level and for each track, but no performer for
// track 2.
inline ImageSpec TextDisc() {
    ImageSpec spec;
    spec.Disc = {"Disc Title", "Disc Artist"};
    spec.Tracks = {{"First", "Artist One"}, {"Second", nullptr}, {"Third", "Artist Three"}};
    return spec;
}

// An executable stand-in: it writes its arguments, one a line and each run ended by a
// line "--", to <path>.args, then prints <path>.out.
inline QString MakeStandIn(const QString &folder, const QString &name, const QByteArray &output = {}) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$0.args\"\n"
                 "echo -- >> \"$0.args\"\n"
                 "cat \"$0.out\" 2>/dev/null\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile out(path + ".out");
    if (!out.open(QIODevice::WriteOnly) || out.write(output) != output.size())
        return {};
    return path;
}

// The runs of a stand-in, each its argument list.
inline std::vector<QStringList> StandInRuns(const QString &path) {
    QFile file(path + ".args");
    std::vector<QStringList> runs;
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    QStringList run;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line == "--") {
            runs.push_back(run);
            run.clear();
        } else if (!line.isEmpty()) {
            run.append(line);
        }
    }
    return runs;
}

// Identification output as the media player prints it for a DVD of two titles, the first
// with three chapters and the second with five.
inline QByteArray DvdIdentifyOutput() {
    return "MPlayer 1.5 (Debian), built with gcc-12\n"
           "Playing dvd://.\n"
           "ID_DVD_TITLES=2\n"
           "ID_DVD_TITLE_1_CHAPTERS=3\n"
           "ID_DVD_TITLE_1_ANGLES=1\n"
           "ID_DVD_TITLE_2_CHAPTERS=5\n"
           "CHAPTERS: 00:00:00.000,00:05:12.345,00:09:00.000,\n"
           "ID_DVD_CURRENT_TITLE=1\n"
           "Exiting... (End of file)\n";
}

} // namespace RipFixture
