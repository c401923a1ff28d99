// Network streams from a real icecast2 on 127.0.0.1, fed live by ffmpeg with an MP3 and
// an Ogg Vorbis mount: the headers as icecast sends them, a title set through the admin
// interface, a recording that decodes to the fed tone, and the download's end when the
// server stops.
#include "fixtures.h"
#include "netserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>

using namespace Audio;
using namespace Fixture;

namespace {

template <typename F> bool WaitFor(F condition, int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// Ends a process by its id: SIGTERM, then SIGKILL when it does not go in time.
void EndProcess(QProcess &process, int graceMs) {
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(graceMs)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

class Icecast : public NullDeviceTest {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("icecast2").isEmpty())
            GTEST_SKIP() << "icecast2 is not installed";
        NullDeviceTest::SetUp();
        port = NetFixture::ClosedPort();
        QString log = Path("log");
        ASSERT_TRUE(QDir().mkpath(log));
        QString security;
        if (::geteuid() == 0) {
            // icecast2 refuses to run as root: it changes to its own user, which must
            // reach and write the log folder.
            const passwd *user = ::getpwnam("icecast2");
            const group *group = ::getgrnam("icecast");
            ASSERT_TRUE(user && group) << "the icecast2 user of the package is missing";
            ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
            ASSERT_EQ(::chown(QFile::encodeName(log).constData(), user->pw_uid, group->gr_gid), 0);
            security = "<security><chroot>0</chroot><changeowner><user>icecast2</user>"
                       "<group>icecast</group></changeowner></security>";
        }
        QString config = QString(R"(<icecast>
  <location>test</location><admin>test@localhost</admin>
  <limits><clients>10</clients><sources>4</sources><queue-size>524288</queue-size>
    <client-timeout>30</client-timeout><header-timeout>15</header-timeout><source-timeout>10</source-timeout>
    <burst-on-connect>1</burst-on-connect><burst-size>65535</burst-size></limits>
  <authentication><source-password>%2</source-password><relay-password>%3</relay-password>
    <admin-user>admin</admin-user><admin-password>%4</admin-password></authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>%1</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <fileserve>1</fileserve>
  <paths><basedir>/usr/share/icecast2</basedir><logdir>%5</logdir>
    <webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>2</loglevel></logging>
  %6
</icecast>
)")
                             .arg(port)
                             .arg(sourcePassword, "relay-pw-7", adminPassword, log, security);
        QFile file(Path("icecast.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(config.toUtf8()) > 0);
        file.close();
        ::chmod(QFile::encodeName(file.fileName()).constData(), 0644);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start("icecast2", {"-c", file.fileName()});
        ASSERT_TRUE(server.waitForStarted(10000));
        ASSERT_TRUE(WaitFor(
            [&] {
                return NetFixture::RawGet(port, "/status-json.xsl", "", 300).find("200") != std::string::npos;
            },
            20000))
            << server.readAll().toStdString();
    }
    void TearDown() override {
        for (auto &feeder : feeders)
            EndProcess(*feeder, 1000);
        EndProcess(server, 3000);
        if (!IsSkipped())
            NullDeviceTest::TearDown();
    }
    // ffmpeg encodes a live tone and sends it with the source protocol of icecast 2.4.
    void Feed(const QString &mount, const QStringList &codec, const QString &type, double hz) {
        auto feeder = std::make_unique<QProcess>();
        feeder->setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments = {"-v",
                                 "error",
                                 "-re",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 QString("sine=frequency=%1:sample_rate=44100").arg(hz),
                                 "-ac",
                                 "2"};
        arguments << codec;
        arguments << QStringList{
            "-method",
            "PUT",
            "-auth_type",
            "basic",
            "-chunked_post",
            "0",
            "-content_type",
            type,
            "-headers",
            "Ice-Name: VYK Test\r\nIce-Bitrate: 128\r\nIce-Genre: Tones\r\n",
            QString("http://source:%1@127.0.0.1:%2%3").arg(sourcePassword).arg(port).arg(mount)};
        feeder->start("ffmpeg", arguments);
        ASSERT_TRUE(feeder->waitForStarted(10000));
        feeders.push_back(std::move(feeder));
        ASSERT_TRUE(WaitFor(
            [&] {
                return NetFixture::RawGet(port, "/status-json.xsl", "", 300).find(mount.toStdString()) !=
                       std::string::npos;
            },
            20000));
    }
    std::string AdminAuth() const {
        return "Authorization: Basic " +
               QByteArray("admin:" + adminPassword.toUtf8()).toBase64().toStdString() + "\r\n";
    }
    std::string Url(const std::string &mount) const {
        return "http://127.0.0.1:" + std::to_string(port) + mount;
    }

    int port = 0;
    const QString sourcePassword = "source-pw-3";
    const QString adminPassword = "admin-pw-5";
    QProcess server;
    std::vector<std::unique_ptr<QProcess>> feeders;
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
    std::string answer = NetFixture::RawGet(
        port,
        "/admin/metadata?mount=/radio.mp3&mode=updinfo&song=Artist%20-%20T%C3%A9st%3B%20one&charset=UTF-8",
        AdminAuth());
    ASSERT_NE(answer.find("200"), std::string::npos) << answer;
    const std::string title = "StreamTitle='Artist - T\xc3\xa9st; one';";
    EXPECT_TRUE(WaitFor(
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
    EndProcess(server, 3000);
    ASSERT_TRUE(WaitFor([&] { return syncs > 0; }, 15000));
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
