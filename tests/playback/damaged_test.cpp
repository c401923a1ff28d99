// A song with a damaged stretch plays to its end: what lies outside the damage is heard
// exactly as ffmpeg decodes the undamaged file, in its place or, where the damage took
// whole frames, sooner by just those. Played through the queue deck (tempo stream,
// heartbeat) and as a single file, rendered on the null output's manual clock.
#include "playback/playerrig.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace damaged_test {

namespace {

constexpr int kRate = PlayerRig::kRate;
constexpr double kSeconds = 10.0;

struct DamageCase {
    std::string name;
    const char *encoder; // of Fixture::Encode
    const char *extension;
    double at;  // where the damage starts, as a fraction of the file's size
    int bytes;  // how many bytes are overwritten with random ones
    bool single; // played as a single file, not from the queue
};

void PrintTo(const DamageCase &c, std::ostream *os) {
    *os << c.name;
}

// Two tones that change their level every 0.25 s, different on each side: any frame
// out of place shows.
Fixture::Pcm Music() {
    const auto frames = static_cast<size_t>(kSeconds * kRate);
    Fixture::Pcm pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double level = 0.15 + 0.1 * static_cast<double>((i / (kRate / 4)) % 3);
        pcm[i * 2] = int16_t(std::lround(32767 * level * std::sin(2 * M_PI * 440.0 * double(i) / kRate)));
        pcm[i * 2 + 1] = int16_t(std::lround(32767 * level * std::sin(2 * M_PI * 659.3 * double(i) / kRate)));
    }
    return pcm;
}

// ffmpeg's own decode of `file` at the device's rate.
Fixture::Pcm FfmpegDecode(const QString &file) {
    return Fixture::FfmpegPcm(file, {"-ar", QString::number(kRate)});
}

bool Damage(const QString &file, double at, int count) {
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    std::mt19937 random(1234);
    const auto start = static_cast<qsizetype>(at * double(bytes.size()));
    for (qsizetype i = start; i < start + count && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(random() & 0xFF);
    return f.seek(0) && f.write(bytes) == bytes.size();
}

class DamagedSong : public PlayerRig, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSong, PlaysToItsEndWithOnlyTheDamagedStretchChanged) {
    const DamageCase &c = GetParam();
    const QString wav = Path("music.wav");
    ASSERT_TRUE(Fixture::WriteWav(wav, kRate, 2, Music()));
    const QString file = Path(QString("song.") + c.extension);
    if (!Fixture::Encode(wav, file, c.encoder))
        GTEST_SKIP() << c.encoder << " is needed";
    const Fixture::Pcm clean = FfmpegDecode(file);
    ASSERT_GT(clean.size(), size_t(kRate) * 2 * 9);
    const qint64 size = QFileInfo(file).size();
    ASSERT_TRUE(Damage(file, c.at, c.bytes));

    if (c.single) {
        core->PlayFromFile(file, "Damaged", "", "");
    } else {
        const int number = Library.SongCount++;
        TSong &song = Library.Songs[size_t(number)];
        song.Path.Set((dir.path() + "/").toStdString());
        song.FileName.Set(QFileInfo(file).fileName().toStdString());
        queue.Songs.push_back(number);
        core->PlayRowDblClick();
    }
    Run(uint32_t(kSeconds * 1000) + 1000);

    // The damage in seconds, by its place in the file, with room for the decoder to find
    // its feet again (a lossy decoder's overlap and bit reservoir, an Ogg page that holds
    // most of a second).
    const double from = c.at * kSeconds - 1.5;
    const double to = (c.at + double(c.bytes) / double(size)) * kSeconds + 1.5;
    const size_t frames = clean.size() / 2, damageFrom = size_t(std::max(0.0, from) * kRate),
                 damageTo = std::min(frames, size_t(to * kRate));
    ASSERT_GE(Frames(), frames);
    // Before the damage every frame is ffmpeg's.
    auto differs = [&](size_t heardFrame, size_t cleanFrame) {
        for (int side = 0; side < 2; ++side)
            if (std::abs(out[heardFrame * 2 + size_t(side)] - clean[cleanFrame * 2 + size_t(side)]) > 2)
                return true;
        return false;
    };
    size_t wrong = 0, firstWrong = 0;
    for (size_t f = 0; f < damageFrom; ++f)
        if (differs(f, f) && wrong++ == 0)
            firstWrong = f;
    EXPECT_EQ(wrong, 0u) << "first at " << double(firstWrong) / kRate << " s";
    // After it, the rest of the song to its last frame: in its place, or sooner by the
    // frames the damage took (a skip to the next good frame).
    if (damageTo + kRate / 10 < frames) {
        std::optional<size_t> skipped;
        for (size_t skip = 0; skip <= damageTo && !skipped; ++skip) {
            bool same = true;
            for (size_t f = damageTo; f < damageTo + kRate / 10 && same; ++f)
                same = !differs(f - skip, f);
            if (same)
                skipped = skip;
        }
        ASSERT_TRUE(skipped.has_value()) << "the song after the damage is not heard";
        EXPECT_LE(*skipped, damageTo - damageFrom);
        wrong = 0;
        for (size_t f = damageTo; f < frames; ++f)
            if (differs(f - *skipped, f) && wrong++ == 0)
                firstWrong = f;
        EXPECT_EQ(wrong, 0u) << "first at " << double(firstWrong) / kRate << " s, " << *skipped << " frames skipped";
    }
    // Nothing follows the song: no frame after its length.
    EXPECT_EQ(Fixture::Peak(out.data() + frames * 2, out.size() - frames * 2), 0);
}

std::vector<DamageCase> Cases() {
    struct Format {
        const char *name, *encoder, *extension;
    };
    const Format formats[] = {
        {"Flac", "flac", "flac"}, {"Mp3", "lame", "mp3"}, {"Ogg", "oggenc", "ogg"}, {"Opus", "opusenc", "opus"}};
    struct Place {
        const char *name;
        double at;
    };
    const Place places[] = {{"Start", 0.15}, {"Middle", 0.5}, {"End", 0.8}};
    std::vector<DamageCase> cases;
    for (const Format &format : formats)
        for (const Place &place : places)
            for (int bytes : {64, 2048, 8192})
                cases.push_back({std::string(format.name) + place.name + std::to_string(bytes), format.encoder,
                                 format.extension, place.at, bytes, false});
    for (const Format &format : formats)
        cases.push_back({std::string(format.name) + "SingleFile", format.encoder, format.extension, 0.4, 2048, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedSong, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return info.param.name; });

} // namespace

} // namespace damaged_test
