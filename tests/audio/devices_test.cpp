// Devices and start-up: the list, opening the default (or the null output when there is
// no sound card), a second open failing harmlessly, the device buffer, and the version.
#include "fixtures.h"

namespace devices_test {

using namespace Audio;

class Devices : public ::testing::Test {
protected:
    void TearDown() override { Free(); }
};

TEST_F(Devices, ListStartsWithTheNullOutputAndTheDefault) {
    auto none = GetDeviceInfo(0);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Name, "No sound");
    auto standard = GetDeviceInfo(1);
    ASSERT_TRUE(standard);
    EXPECT_TRUE(standard->Default);
    int count = 0;
    while (GetDeviceInfo(count))
        ++count;
    EXPECT_GE(count, 2);
    EXPECT_FALSE(GetDeviceInfo(-1));
}

TEST_F(Devices, DefaultInitSucceedsAndTheSecondInitOfDeviceOneIsHarmless) {
    ASSERT_TRUE(Init(-1, 44100, 0));
    int opened = GetDevice();
    EXPECT_TRUE(opened == 0 || opened == 1);
    if (opened == 1) {
        EXPECT_FALSE(Init(1, 44100, 0));
        EXPECT_EQ(ErrorGetCode(), Error::Already);
    }
    Init(1, 44100, 0); // as the player does after reading its settings: result unchecked
    EXPECT_TRUE(GetDeviceInfo(opened)->Initialised);
    EXPECT_FALSE(Init(opened, 44100, 0));
    EXPECT_TRUE(SetDevice(opened));
    EXPECT_FALSE(SetDevice(57));
    EXPECT_GE(GetVolume(), 0.0f);
}

TEST_F(Devices, NullOutputInRealTimeConsumesAtTheSampleRate) {
    SetNullClockManual(false);
    ASSERT_TRUE(Init(0, 44100, 0));
    QTemporaryDir dir;
    QString path = dir.filePath("s.wav");
    ASSERT_TRUE(Fixture::WriteWav(path, 44100, 2, Fixture::Sine(44100, 2, 0.3, 440)));
    Handle h = StreamCreateFile(path.toStdString(), Flag::AutoFree);
    ASSERT_TRUE(ChannelPlay(h, false));
    EXPECT_FALSE(AdvanceNullClock(10)); // the manual clock is off
    // Plays out in about 0.3 s of wall time; give a loaded machine plenty of slack.
    for (int i = 0; i < 300 && ChannelIsActive(h) != ActiveState::Stopped; ++i)
        QThread::msleep(10);
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Stopped);
}

TEST_F(Devices, ConfigurationIsKeptAndTheVersionIsTwoFour) {
    EXPECT_EQ(GetVersion() >> 16, 0x0204u);
    ASSERT_TRUE(SetConfig(ConfigOption::DeviceBuffer, 5));
    EXPECT_EQ(GetConfig(ConfigOption::DeviceBuffer), 5);
    EXPECT_TRUE(SetConfig(ConfigOption::NetPlaylist, 1));
    EXPECT_FALSE(SetConfig(ConfigOption::DeviceBuffer, -1));
    SetNullClockManual(true);
    EXPECT_TRUE(Init(0, 44100, 0)); // a 5 ms buffer is raised, not refused
    EXPECT_FALSE(StreamCreateFile("/nonexistent.wav", 0));
    ASSERT_TRUE(Free());
    EXPECT_FALSE(Pause());
    EXPECT_EQ(StreamCreateFile("/nonexistent.wav", 0), 0u);
}

} // namespace devices_test
