// vyk-render reads a CD track given as "cd:IMAGE.cue#N": the WAV holds the track's
// sectors unchanged; a data track or a missing track is an unreadable input.
#include "cd_fixture.h"
#include "support/littleendian.h"

#include <QDir>
#include <QFileInfo>

namespace cd_render_test {

namespace {

QString RenderTool() {
    // The test runs from build/tests/audio; the tool is built into build/tools.
    return QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget()).dir().filePath("../../tools/vyk-render");
}

int Render(const QStringList &arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(RenderTool(), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

TEST(CdRender, TrackRendersAsItsSectorsAndDataTracksAreRefused) {
    if (!QFileInfo::exists(RenderTool()))
        GTEST_SKIP() << "vyk-render is not built";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CdFixture::Image image;
    ASSERT_TRUE(CdFixture::MakeImage(dir, "disc", true, &image));
    const QString out = dir.filePath("out.wav");
    ASSERT_EQ(Render({"cd:" + image.cue + "#2", out}), 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    ASSERT_GE(wav.size(), 44);
    EXPECT_EQ(Le32(wav, 24), 44100u);
    EXPECT_EQ(static_cast<uint8_t>(wav[22]), 2);
    EXPECT_EQ(Le32(wav, 40), uint32_t(image.Track(1).size()));
    EXPECT_TRUE(wav.mid(44) == image.Track(1)) << "the rendered track differs from the image";

    EXPECT_EQ(Render({"cd:" + image.cue + "#4", dir.filePath("data.wav")}), 1) << "a data track";
    EXPECT_EQ(Render({"cd:" + image.cue + "#9", dir.filePath("none.wav")}), 1) << "no such track";
    EXPECT_EQ(Render({"cd:" + dir.filePath("none.cue") + "#1", dir.filePath("none.wav")}), 1) << "no image";
}

} // namespace

} // namespace cd_render_test
