// The output side of the engine: a sound card (SDL's dummy driver, which takes the frames
// at the real rate) is called in short periods whatever the buffer setting, and its calls
// only mix what the streams decoded ahead, so a read that hangs holds up neither the
// output nor the other streams nor the player's calls. Also the decode-ahead buffer's
// account of the source position of each frame it hands out.
#include "fixtures.h"

#include "audio/aheadbuffer.h"
#include "audio/mixprobe.h"
#include "support/casename.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace output_test {

using namespace Audio;
using namespace Fixture;

namespace {

// Writes `bytes` into a named pipe once a reader opens it, then holds it open without more
// until it is ended: a read that hangs. It never blocks for good itself (an assertion that
// ends the test before the pipe is read must not leave it waiting), and it is ended and
// joined on every way out of the test.
class HangingWriter {
public:
    HangingWriter(const QString &pipe, const QByteArray &bytes)
        : thread_([this, path = pipe.toLocal8Bit(), bytes] { Write(path, bytes); }) {}
    ~HangingWriter() {
        end_ = true;
        thread_.join();
    }

private:
    void Write(const QByteArray &path, const QByteArray &bytes) {
        // A reader gone makes the write fail instead of ending the program.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        int fd = -1;
        while (!end_ && (fd = open(path.constData(), O_WRONLY | O_NONBLOCK)) < 0)
            QThread::msleep(5); // no reader yet
        for (qsizetype at = 0; fd >= 0 && !end_ && at < bytes.size();) {
            const ssize_t n = write(fd, bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
            if (n > 0)
                at += n;
            else if (n < 0 && errno != EAGAIN)
                break;
            else
                QThread::msleep(5); // the pipe is full
        }
        while (!end_)
            QThread::msleep(5);
        if (fd >= 0)
            close(fd);
    }
    std::atomic<bool> end_{false};
    std::thread thread_;
};

class SoundCard : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override {
        MixProbe::Enable(false);
        Free();
        SetConfig(ConfigOption::DeviceBuffer, 500);
    }
    // Waits (a loaded machine gets plenty of time) until the calls recorded since the
    // last look add up to `frames` with sound in them, or the time is up.
    static std::vector<MixProbe::Call> CallsWithSound(int64_t frames) {
        std::vector<MixProbe::Call> calls;
        int64_t sounding = 0;
        for (int i = 0; i < 3000 && sounding < frames; ++i) {
            QThread::msleep(10);
            for (const MixProbe::Call &call : MixProbe::Take()) {
                calls.push_back(call);
                if (call.Peak > 0)
                    sounding += call.Frames;
            }
        }
        return calls;
    }
    static int64_t Sounding(const std::vector<MixProbe::Call> &calls) {
        int64_t frames = 0;
        for (const MixProbe::Call &call : calls)
            frames += call.Peak > 0 ? call.Frames : 0;
        return frames;
    }
    QTemporaryDir dir;
};

class Period : public SoundCard, public ::testing::WithParamInterface<int> {};

TEST_P(Period, IsAtMostTwentyMillisecondsWhateverTheBufferSetting) {
    ASSERT_TRUE(SetConfig(ConfigOption::DeviceBuffer, GetParam()));
    ASSERT_TRUE(Init(1, 44100, 0));
    QString path = dir.filePath("s.wav");
    ASSERT_TRUE(WriteWav(path, 44100, 2, Sine(44100, 2, 5.0, 440, 0.5)));
    MixProbe::Enable(true);
    Handle h = StreamCreateFile(path.toStdString(), 0);
    ASSERT_TRUE(ChannelPlay(h, false));
    auto calls = CallsWithSound(44100 / 2);
    ASSERT_GE(Sounding(calls), 44100 / 2);
    for (const MixProbe::Call &call : calls)
        EXPECT_LE(call.Frames, 44100 / 50);
}

INSTANTIATE_TEST_SUITE_P(BufferMs, Period, ::testing::Values(20, 500, 5000),
                         CaseNamer([](const auto &c) { return CaseText(c) + "_ms"; }));

TEST_F(SoundCard, HangingReadHoldsUpNeitherTheOutputNorOtherStreamsNorCalls) {
    // A stream read from a pipe whose writer gives three seconds and then hangs, as a slow
    // share would, beside a stream from a file.
    const QString pipe = dir.filePath("hang.wav"), file = dir.filePath("s.wav");
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(WriteWav(file, 44100, 2, Sine(44100, 2, 20.0, 440, 0.5)));
    ASSERT_TRUE(WriteWav(dir.filePath("one.wav"), 44100, 2, Sine(44100, 2, 10.0, 1000, 0.5)));
    QFile one(dir.filePath("one.wav"));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    const QByteArray wav = one.readAll(); // a header for 10 s
    HangingWriter writer(pipe, wav.left(44 + 3 * 44100 * 4)); // the header and three seconds
    ASSERT_TRUE(Init(1, 44100, 0));
    MixProbe::Enable(true);
    Handle hanging = StreamCreateFile(pipe.toStdString(), 0);
    Handle steady = StreamCreateFile(file.toStdString(), 0);
    EXPECT_NE(hanging, 0u);
    ASSERT_NE(steady, 0u);
    ChannelPlay(hanging, false);
    ChannelPlay(steady, false);
    // Five seconds of output: two past the end of what the pipe gave.
    auto calls = CallsWithSound(5 * 44100);
    EXPECT_GE(Sounding(calls), 5 * 44100);
    // The player's calls answer meanwhile; the hanging stream is heard no further than
    // the seconds it got.
    EXPECT_NE(ChannelGetLevel(steady), kLevelError);
    EXPECT_LE(ChannelGetPosition(hanging), int64_t(3 * 44100) * 4);
    EXPECT_EQ(ChannelIsActive(steady), ActiveState::Playing);
}

struct Pushed {
    int64_t frames, endPosition;
};
struct AheadCase {
    const char *name;
    int64_t start;
    std::vector<Pushed> runs;
    std::vector<int64_t> pops, positions; // each pop's size and the position after it
};

void PrintTo(const AheadCase &c, std::ostream *os) {
    *os << c.name;
}

class Ahead : public ::testing::TestWithParam<AheadCase> {};

TEST_P(Ahead, HandsOutTheFramesInOrderWithTheirSourcePositions) {
    const AheadCase &c = GetParam();
    AheadBuffer buffer;
    buffer.Reset(2, 300, c.start);
    std::vector<float> in, out;
    float next = 0;
    for (const Pushed &run : c.runs) {
        std::vector<float> frames(static_cast<size_t>(run.frames * 2));
        for (float &v : frames)
            v = next++;
        ASSERT_EQ(buffer.Push(frames.data(), run.frames, run.endPosition), run.frames);
        in.insert(in.end(), frames.begin(), frames.end());
    }
    for (size_t i = 0; i < c.pops.size(); ++i) {
        std::vector<float> got(static_cast<size_t>(c.pops[i] * 2));
        int64_t n = buffer.Pop(got.data(), c.pops[i]);
        out.insert(out.end(), got.begin(), got.begin() + n * 2);
        EXPECT_EQ(buffer.Position(), c.positions[i]) << "after pop " << i;
    }
    in.resize(out.size());
    EXPECT_EQ(out, in);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Ahead,
    ::testing::Values(
        // One frame for one source frame.
        AheadCase{"Plain", 1000, {{100, 1100}, {100, 1200}}, {50, 100, 50}, {1050, 1150, 1200}},
        // A tempo stream: 100 frames stand for 150 source frames.
        AheadCase{"Stretched", 0, {{100, 150}, {100, 300}}, {40, 60, 100}, {60, 150, 300}},
        // A reverse stream counts down.
        AheadCase{"Backwards", 5000, {{200, 4800}}, {50, 150}, {4950, 4800}},
        // Asking for more than is held gives what there is.
        AheadCase{"Short", 0, {{30, 30}}, {100, 10}, {30, 30}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AheadRing, WrapsAroundAndRefusesMoreThanItsCapacity) {
    AheadBuffer buffer;
    buffer.Reset(1, 8, 0);
    std::vector<float> a{1, 2, 3, 4, 5, 6}, b{7, 8, 9, 10, 11}, out(8);
    EXPECT_EQ(buffer.Push(a.data(), 6, 6), 6);
    EXPECT_EQ(buffer.Pop(out.data(), 5), 5);
    EXPECT_EQ(buffer.Push(b.data(), 5, 11), 5);
    EXPECT_EQ(buffer.Push(a.data(), 6, 17), 2); // only the room there is
    EXPECT_EQ(buffer.Room(), 0);
    EXPECT_EQ(buffer.Pop(out.data(), 8), 8);
    EXPECT_EQ(out, (std::vector<float>{6, 7, 8, 9, 10, 11, 1, 2}));
}

} // namespace

} // namespace output_test
