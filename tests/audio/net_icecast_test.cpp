// Network streams from a real icecast2 on 127.0.0.1, fed live by ffmpeg with an MP3 and
// an Ogg Vorbis mount: the headers as icecast sends them, a title set through the admin
// interface, a recording that decodes to the fed tone, and the download's end when the
// server stops.
#include "fixtures.h"
#include "support/icecastserver.h"

#include <QFile>

#include <atomic>
#include <mutex>

namespace net_icecast_test {

using namespace Audio;
using namespace Fixture;

namespace {

class Icecast : public NullDeviceTest {
protected:
    void SetUp() override {
        if (!IcecastFixture::IcecastServer::Installed())
            GTEST_SKIP() << "icecast2 is not installed";
        NullDeviceTest::SetUp();
        ASSERT_EQ(server.Start(dir.path()), "");
    }
    void TearDown() override {
        server.Stop();
        if (!IsSkipped())
            NullDeviceTest::TearDown();
    }
    void Feed(const QString &mount, const QStringList &codec, const QString &type, double hz) {
        ASSERT_EQ(server.FeedTone(mount, codec, type,
                                  "Ice-Name: VYK Test\r\nIce-Bitrate: 128\r\nIce-Genre: Tones\r\n", hz),
                  "");
    }
    std::string Url(const std::string &mount) const {
        return server.Url(QString::fromStdString(mount)).toStdString();
    }

    IcecastFixture::IcecastServer server;
};

// The frequency of the tone in the left channel, from its upward swings through a band
// around zero (coding noise near zero crossings does not count).
double ToneHz(const Pcm &pcm, int rate) {
    int64_t cycles = 0;
    bool low = false;
    size_t frames = pcm.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        int16_t v = pcm[i * 2];
        if (v < -1000)
            low = true;
        else if (v > 1000 && low) {
            low = false;
            ++cycles;
        }
    }
    return frames ? cycles / (static_cast<double>(frames) / rate) : 0;
}

TEST_F(Icecast, ListensToMp3AndOggMountsUntilTheServerStops) {
    Feed("/radio.mp3", {"-c:a", "libmp3lame", "-b:a", "128k", "-f", "mp3"}, "audio/mpeg", 440);
    Feed("/radio.ogg", {"-c:a", "libvorbis", "-f", "ogg"}, "application/ogg", 660);

    std::mutex mutex;
    std::string recorded;
    int nullCalls = 0;
    std::atomic<int> syncs{0};
    Handle mp3 = StreamCreateURL(Url("/radio.mp3"), 0, 0, [&](const void *buffer, uint32_t length) {
        std::lock_guard lock(mutex);
        if (buffer)
            recorded.append(static_cast<const char *>(buffer), length);
        else
            ++nullCalls;
    });
    ASSERT_NE(mp3, 0u);
    ASSERT_NE(ChannelSetSync(mp3, SyncType::Download, 0, [&](Handle, Handle, uint32_t) { ++syncs; }), 0u);
    EXPECT_TRUE(ChannelPlay(mp3, false));
    EXPECT_EQ(ChannelIsActive(mp3), ActiveState::Playing);

    // icecast answers as HTTP/1.0 with no blank after the colons.
    EXPECT_FALSE(ChannelGetTags(mp3, TagType::Icy));
    auto headers = ChannelGetTags(mp3, TagType::Http);
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->front(), "HTTP/1.0 200 OK");
    EXPECT_NE(std::find(headers->begin(), headers->end(), "icy-name:VYK Test"), headers->end());
    EXPECT_NE(std::find(headers->begin(), headers->end(), "icy-br:128"), headers->end());
    EXPECT_NE(std::find(headers->begin(), headers->end(), "Content-Type: audio/mpeg"), headers->end());

    // A title with a non-ASCII letter: icecast sends it in Latin-1, the tag gives UTF-8.
    std::string answer = server.SetTitle("/radio.mp3", QString::fromUtf8("Artist - T\xc3\xa9st; one"));
    ASSERT_NE(answer.find("200"), std::string::npos) << answer;
    const std::string title = "StreamTitle='Artist - T\xc3\xa9st; one';";
    EXPECT_TRUE(RawHttp::WaitFor(
        [&] {
            auto meta = ChannelGetTags(mp3, TagType::Meta);
            return meta && meta->at(0).rfind(title, 0) == 0;
        },
        20000))
        << (ChannelGetTags(mp3, TagType::Meta) ? ChannelGetTags(mp3, TagType::Meta)->at(0) : "no meta");

    Handle ogg = StreamCreateURL(Url("/radio.ogg"), 0, 0);
    ASSERT_NE(ogg, 0u);
    EXPECT_EQ(ChannelGetInfo(ogg)->Frequency, 44100u);
    EXPECT_EQ(ChannelGetInfo(ogg)->Channels, 2u);
    EXPECT_FALSE(ChannelGetTags(ogg, TagType::Meta)) << "an Ogg mount carries no inline metadata";
    EXPECT_EQ(ChannelGetTags(ogg, TagType::Http)->front(), "HTTP/1.0 200 OK");
    EXPECT_TRUE(StreamFree(ogg));

    AdvanceNullClock(1000);
    EXPECT_EQ(ChannelIsActive(mp3), ActiveState::Playing);
    EXPECT_EQ(syncs, 0);

    // The server goes away: the download ends by itself.
    server.StopServer();
    ASSERT_TRUE(RawHttp::WaitFor([&] { return syncs > 0; }, 15000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(syncs, 1);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(nullCalls, 1);
    }
    EXPECT_TRUE(StreamFree(mp3));

    // The recording is a clean MP3 of the fed 440 Hz tone.
    std::string bytes;
    {
        std::lock_guard lock(mutex);
        bytes = recorded;
        EXPECT_EQ(nullCalls, 1);
    }
    ASSERT_GT(bytes.size(), 16000u);
    QFile file(Path("recording.mp3"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    Handle decoded = StreamCreateFile(file.fileName().toStdString(), Flag::Decode);
    ASSERT_NE(decoded, 0u);
    Pcm pcm = ReadAll(decoded);
    StreamFree(decoded);
    const double seconds = pcm.size() / 2.0 / 44100;
    EXPECT_NEAR(seconds, bytes.size() / 16000.0, 0.3) << "128 kbit/s: every byte decodes";
    EXPECT_NEAR(ToneHz(pcm, 44100), 440.0, 5.0);
}

} // namespace

} // namespace net_icecast_test
