// flacoggtools.h — running the outside tools that make and check FLAC and Ogg fixtures.
#pragma once
#include "support/fixturecache.h"
#include "support/outsidetools.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#define REQUIRE_TOOLS(...)                                                                                   \
    do {                                                                                                     \
        for (const char *tool : {__VA_ARGS__})                                                               \
            if (QString(tool) == "mutagen" ? !HaveMutagen() : !HaveTool(tool))                               \
                GTEST_SKIP() << tool << " is not installed";                                                 \
    } while (0)

// A 0.1-second stereo tone, the source of every encoded fixture.
inline QString MakeWav(const QString &dir, double seconds = 0.1) {
    const QString path = dir + "/tone.wav";
    if (!QFile::exists(path))
        fixturecache::Run("sox",
                          {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", QString::number(seconds), "sine",
                           "440"},
                          path);
    return path;
}

inline QString MakeFlac(const QString &dir, const QString &name, const QStringList &extra = {}) {
    const QString path = dir + "/" + name;
    fixturecache::Run("flac", QStringList{"-s", "-f"} + extra + QStringList{"-o", path, MakeWav(dir)}, path);
    return path;
}

inline QString MakeVorbis(const QString &dir, const QString &name, const QStringList &extra = {}) {
    const QString path = dir + "/" + name;
    fixturecache::Run("oggenc", QStringList{"-Q"} + extra + QStringList{"-o", path, MakeWav(dir)}, path);
    return path;
}

inline QString MakeOpus(const QString &dir, const QString &name, const QStringList &extra = {}) {
    const QString path = dir + "/" + name;
    fixturecache::Run("opusenc", QStringList{"--quiet"} + extra + QStringList{MakeWav(dir), path}, path);
    return path;
}

// An untagged song of a kind the tag editor saves ("mp3", "flac", "ogg", "opus", "ape") named
// song.<kind> in `dir`; empty when its encoder failed. The APE one is bytes that stand for
// the audio: only the tag at its end is read and written.
inline QString MakeSongOfKind(const QString &dir, const QString &kind) {
    const QString path = dir + "/song." + kind;
    if (kind == "mp3")
        return fixturecache::Run("lame", {"--quiet", "-b", "64", MakeWav(dir), path}, path) ? path : QString();
    if (kind == "flac")
        return MakeFlac(dir, "song.flac");
    if (kind == "ogg")
        return MakeVorbis(dir, "song.ogg");
    if (kind == "opus")
        return MakeOpus(dir, "song.opus");
    QByteArray audio;
    for (int i = 0; i < 4096; ++i)
        audio.append(char(i * 7));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(audio) == audio.size() ? path : QString();
}

// A few hundred copies of `bytes`, each with one byte changed at a spread of positions;
// the same copies on every run.
template <typename Load> void ForEachMutation(const QByteArray &bytes, int count, Load load) {
    uint32_t state = 0x9E3779B9u;
    for (int i = 0; i < count && !bytes.isEmpty(); ++i) {
        state = state * 1664525u + 1013904223u;
        QByteArray copy = bytes;
        const qsizetype at = qsizetype(state % uint32_t(std::min<qsizetype>(copy.size(), 1 << 16)));
        copy[at] = char(copy[at] ^ char(1 + (state >> 24) % 255));
        load(copy);
    }
}
