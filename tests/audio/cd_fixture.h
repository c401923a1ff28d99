// cd_fixture.h — a BIN/CUE disc image made at test time: three audio tracks synthesised by
// sox as raw little-endian CD audio (5, 7 and 4 seconds) and one 2-second data track, with
// a CUE sheet that names the catalogue number and carries CD-Text. libcdio reads the
// samples from "<cue base name>.bin", so the pair is disc.cue + disc.bin.
#pragma once
#include "fixtures.h"

#include <QRandomGenerator>
#include <QTextStream>

#include <memory>

namespace CdFixture {

// Sectors of the tracks in image order, the last one data: start lba 150 525 1050 1350,
// lead-out 1500.
constexpr int kTrackSectors[] = {375, 525, 300, 150};
constexpr int kTracks = 4;
constexpr int kSectorBytes = 2352;

struct Image {
    QString cue;
    QByteArray bin;
    // Byte offset and size of track i inside bin.
    qsizetype Offset(int track) const {
        qsizetype offset = 0;
        for (int i = 0; i < track; ++i)
            offset += qsizetype(kTrackSectors[i]) * kSectorBytes;
        return offset;
    }
    QByteArray Track(int track) const {
        return bin.mid(Offset(track), qsizetype(kTrackSectors[track]) * kSectorBytes);
    }
};

inline QString CueTime(int sectors) {
    return QString("%1:%2:%3")
        .arg(sectors / 75 / 60, 2, 10, QChar('0'))
        .arg(sectors / 75 % 60, 2, 10, QChar('0'))
        .arg(sectors % 75, 2, 10, QChar('0'));
}

// Writes dir/<name>.cue and dir/<name>.bin; false when sox is missing or fails. The audio
// is one sox sweep over all three tracks, so no two sectors hold the same samples and a
// read from the wrong place shows. `audio` reuses the samples of an earlier image.
inline bool MakeImage(const QTemporaryDir &dir, const QString &name, bool withCdText, Image *image,
                      const Image *audio = nullptr) {
    QByteArray bin;
    const qsizetype audioBytes =
        qsizetype(kTrackSectors[0] + kTrackSectors[1] + kTrackSectors[2]) * kSectorBytes;
    if (audio) {
        bin = audio->bin.left(audioBytes);
    } else {
        const QString raw = dir.filePath(name + ".raw");
        if (!fixturecache::Run(
                "sox", {"-n",       "-r",  "44100", "-c", "2",     "-b", "16",   "-e",       "signed-integer",
                        "-L",       "-t",  "raw",   raw,  "synth", "16", "sine", "200-4000", "sine",
                        "300-5000", "vol", "0.9"},
                raw))
            return false;
        QFile file(raw);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        bin = file.readAll();
        if (bin.size() != audioBytes)
            return false;
    }
    QRandomGenerator random(7);
    QByteArray data(qsizetype(kTrackSectors[3]) * kSectorBytes, '\0');
    for (char &c : data)
        c = static_cast<char>(random.bounded(256));
    bin += data;

    QString cue;
    QTextStream out(&cue);
    out << "CATALOG 0123456789012\n";
    if (withCdText)
        out << "PERFORMER \"Disc Artist\"\nTITLE \"Disc Title\"\n";
    out << "FILE \"" << name << ".bin\" BINARY\n";
    const char *titles[] = {"First", "Second", "Third", nullptr};
    const char *performers[] = {"Artist One", nullptr, "Artist Three", nullptr};
    int start = 0;
    for (int t = 0; t < kTracks; ++t) {
        out << QString("  TRACK %1 %2\n").arg(t + 1, 2, 10, QChar('0')).arg(t < 3 ? "AUDIO" : "MODE1/2352");
        if (withCdText && titles[t])
            out << "    TITLE \"" << titles[t] << "\"\n";
        if (withCdText && performers[t])
            out << "    PERFORMER \"" << performers[t] << "\"\n";
        out << "    INDEX 01 " << CueTime(start) << "\n";
        start += kTrackSectors[t];
    }
    out.flush();
    image->cue = dir.filePath(name + ".cue");
    image->bin = bin;
    QFile binFile(dir.filePath(name + ".bin")), cueFile(image->cue);
    return binFile.open(QIODevice::WriteOnly) && binFile.write(bin) == bin.size() &&
           cueFile.open(QIODevice::WriteOnly) && cueFile.write(cue.toUtf8()) > 0;
}

// A suite that shares one image with CD-Text ("disc") and one without ("plain"), with
// drive 0 set to "disc" before each test.
class ImageSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        ASSERT_TRUE(MakeImage(*dir, "disc", true, &image));
        ASSERT_TRUE(MakeImage(*dir, "plain", false, &plain, &image));
    }
    static void TearDownTestSuite() { dir.reset(); }
    void SetUp() override { ASSERT_TRUE(Audio::CdSetDrive(image.cue.toStdString())); }

    inline static std::unique_ptr<QTemporaryDir> dir;
    inline static Image image, plain;
};

// The same with the engine on the null output and its manual clock, for the track streams.
class EngineSuite : public ImageSuite {
protected:
    void SetUp() override {
        ImageSuite::SetUp();
        Audio::SetNullClockManual(true);
        ASSERT_TRUE(Audio::Init(0, 44100, 0));
    }
    void TearDown() override { Audio::Free(); }
};

} // namespace CdFixture
