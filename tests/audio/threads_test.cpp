// The meter thread reads levels and the spectrum of whatever plays while the main thread
// creates, stops and frees channels and the real-time null output mixes: no race, no
// crash (this program also runs under ThreadSanitizer).
#include "fixtures.h"

#include <array>
#include <atomic>
#include <thread>

namespace threads_test {

using namespace Audio;

TEST(Threads, MeterThreadRacesPlayStopAndFree) {
    QTemporaryDir dir;
    QString path = dir.filePath("s.wav");
    ASSERT_TRUE(Fixture::WriteWav(path, 44100, 2, Fixture::Sine(44100, 2, 2.0, 440)));
    SetNullClockManual(false);
    ASSERT_TRUE(Init(0, 44100, 0));

    std::atomic<Handle> vu{0};
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread meter([&] {
        std::array<float, 128> fft{};
        while (!done) {
            Handle h = vu.load();
            ChannelGetData(h, fft.data(), DataFlag::Fft256);
            ChannelGetLevel(h);
            ChannelGetPosition(h);
            ++reads;
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 40; ++round) {
        Handle source = StreamCreateFile(path.toStdString(), Flag::Decode);
        Handle h = round % 2 ? TempoCreate(source, Flag::FreeSource | Flag::AutoFree)
                             : ReverseCreate(source, 2.0f, Flag::FreeSource | Flag::AutoFree);
        ASSERT_NE(h, 0u);
        vu = h;
        ChannelSetFX(h, FxType::Echo, 1);
        ChannelSetAttribute(h, Attribute::Tempo, 20);
        ChannelPlay(h, false);
        ChannelSlideAttribute(h, Attribute::Volume, 0, 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (round % 3 == 0) {
            ChannelStop(h);
            StreamFree(h); // the second free fails quietly
        } else {
            StreamFree(h);
        }
    }
    done = true;
    meter.join();
    EXPECT_GT(reads.load(), 0);
    Free();
}

} // namespace threads_test
