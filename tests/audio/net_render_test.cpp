// vyk-render with an http address as its input: the served WAV comes out unchanged.
#include "fixtures.h"
#include "netserver.h"

#include <QFileInfo>

namespace net_render_test {

using namespace Fixture;

namespace {
// Builds the headers alone; the caller appends the body, which must be exactly `length` bytes
// long, and the blank line that ends the headers is already included.
std::string Head(size_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Type: audio/wav\r\nContent-Length: " + std::to_string(length) +
           "\r\n\r\n";
}
} // namespace

TEST(NetRender, RendersAServedWavExactly) {
    // The tool is built beside the tests: build/tests/audio/… and build/tools/vyk-render.
    QString tool =
        QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).dir().filePath("../../tools/vyk-render");
    ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
    QTemporaryDir dir;
    const Pcm pcm = Ramp(44100);
    ASSERT_TRUE(WriteWav(dir.filePath("in.wav"), 44100, 2, pcm));
    QFile in(dir.filePath("in.wav"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray wav = in.readAll();
    // The handler reads `wav` by reference, so `wav` is declared before the server and outlives
    // it. It ignores the request and gives the same answer to whatever path is asked for.
    NetFixture::ScriptServer server([&](const std::string &, const std::string &, NetFixture::Connection &c) {
        c.Send(Head(static_cast<size_t>(wav.size())) +
               std::string(wav.constData(), static_cast<size_t>(wav.size())));
    });
    QProcess process;
    process.start(tool, {QString::fromStdString(server.Url("/in.wav")), dir.filePath("out.wav")});
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile out(dir.filePath("out.wav"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray rendered = out.readAll();
    ASSERT_EQ(rendered.size(), wav.size());
    // WriteWav puts 44 header bytes before the samples, so this compares the sample data alone:
    // 44100 frames of 4 bytes, 176400 bytes. Ramp frames carry their index, so a lost, repeated or
    // side-swapped frame changes them.
    EXPECT_TRUE(rendered.mid(44) == wav.mid(44)) << "the samples pass through unchanged";

    // An address that answers nothing usable is refused with exit 1.
    process.start(tool,
                  {QString::fromStdString(server.Url("/"))
                       .replace(QString::number(server.Port()), QString::number(NetFixture::ClosedPort())),
                   dir.filePath("none.wav")});
    ASSERT_TRUE(process.waitForFinished(20000));
    // Finishing in time is checked first, because the exit code means nothing while the tool still
    // runs.
    EXPECT_EQ(process.exitCode(), 1);
}

} // namespace net_render_test
