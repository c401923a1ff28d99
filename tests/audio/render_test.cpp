// vyk-render on every format the player opens: it exits 0 with a WAV of the right
// length, passes lossless sources through unchanged, and refuses an unreadable input.
#include "fixtures.h"
#include "support/littleendian.h"
#include "support/tempdir.h"

namespace render_test {

using namespace Fixture;

namespace {
// Each test builds its source in a fresh temporary directory, runs the renderer as a child process
// through Render, and checks the exit code before looking at the bytes of the WAV it wrote.
struct Rendered {
    int exitCode = -1;
    QByteArray wav;
};

Rendered Render(const QString &in, const QString &out, QStringList options = {}) {
    QProcess process;
    process.start(VYK_RENDER, QStringList{in, out} + options);
    Rendered result;
    // A process that fails to start, crashes or runs past 60 s leaves exitCode at -1, so none of
    // these can pass for the 0 or 1 the tests expect.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    QFile file(out);
    if (file.open(QIODevice::ReadOnly))
        result.wav = file.readAll();
    return result;
}
} // namespace

struct RenderCase {
    const char *name;
    const char *file;
    const char *encoder;
};
class RenderFormats : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderFormats, RendersTheWholeFileWithEffects) {
    QTemporaryDir dir;
    QString wav = dir.filePath("source.wav");
    ASSERT_TRUE(WriteWav(wav, 44100, 2, Sine(44100, 2, 1.0, 440, 0.5)));
    QString in = dir.filePath(GetParam().file);
    // "dff" is not passed to Encode: WriteDff makes that one-second source directly, and the WAV
    // written above goes unused.
    if (QString(GetParam().encoder) == "dff")
        ASSERT_TRUE(WriteDff(in, 1.0));
    else
        ASSERT_TRUE(Encode(wav, in, GetParam().encoder));
    Rendered r =
        Render(in, dir.filePath("out.wav"), {"--eq", "5:6,9:-3", "--echo", "50,6000", "--preamp", "80"});
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_GE(r.wav.size(), 44);
    EXPECT_EQ(r.wav.left(4), "RIFF");
    uint32_t rate = Le32(r.wav, 24);
    // The data size at offset 40 is divided by the bytes per second, 4 per 16-bit stereo frame.
    // The rate comes from the header because it need not be 44100: Opus, for one, decodes at
    // 48000.
    double seconds = static_cast<double>(Le32(r.wav, 40)) / (rate * 4);
    EXPECT_NEAR(seconds, 1.0, 0.06);
}

// The first field becomes the test's name suffix, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Formats, RenderFormats,
    ::testing::Values(RenderCase{"Mp3", "a.mp3", "lame"}, RenderCase{"Ogg", "a.ogg", "oggenc"},
                      RenderCase{"Opus", "a.opus", "opusenc"}, RenderCase{"Flac", "a.flac", "flac"},
                      RenderCase{"Aac", "a.m4a", "aac"}, RenderCase{"Alac", "b.m4a", "alac"},
                      RenderCase{"Wma", "a.wma", "wma"}, RenderCase{"Dff", "a.dff", "dff"}),
    [](const auto &info) { return info.param.name; });

TEST(Render, LosslessSourcePassesThroughAndReverseMirrorsIt) {
    QTemporaryDir dir;
    Pcm ramp = Ramp(44100);
    QString wav = dir.filePath("ramp.wav");
    ASSERT_TRUE(WriteWav(wav, 44100, 2, ramp));
    ASSERT_TRUE(Encode(wav, dir.filePath("ramp.flac"), "flac"));
    Rendered plain = Render(dir.filePath("ramp.flac"), dir.filePath("plain.wav"));
    ASSERT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.wav.mid(44), QByteArray(reinterpret_cast<const char *>(ramp.data()), 44100 * 4));

    Rendered back = Render(wav, dir.filePath("back.wav"), {"--reverse", "--from", "0.5"});
    ASSERT_EQ(back.exitCode, 0);
    // Reverse play starts at 0.5 s and runs back to the start: 22050 frames, with source frame
    // 22049 first and frame 0 last.
    ASSERT_EQ(back.wav.size(), 44 + 22050 * 4);
    auto *frames = reinterpret_cast<const int16_t *>(back.wav.constData() + 44);
    EXPECT_EQ(RampIndex(frames[0], frames[1]), 22049);
    EXPECT_EQ(RampIndex(frames[22049 * 2], frames[22049 * 2 + 1]), 0);

    // The span ends at 0.75 s, inside the one-second source, so --seconds sets the length and not
    // the end of the file.
    Rendered part =
        Render(wav, dir.filePath("part.wav"), {"--from", "0.25", "--seconds", "0.5", "--pan", "-10"});
    ASSERT_EQ(part.exitCode, 0);
    EXPECT_EQ(part.wav.size(), 44 + 22050 * 4);
}

TEST(Render, UnreadableInputExitsWithOne) {
    QTemporaryDir dir;
    QString junk = dir.filePath("junk.flac");
    WriteBytes(junk, QByteArray(1000, 'z'));
    EXPECT_EQ(Render(junk, dir.filePath("o.wav")).exitCode, 1);
    EXPECT_EQ(Render(dir.filePath("missing.mp3"), dir.filePath("o.wav")).exitCode, 1);
}

} // namespace render_test
