// Network streams against a scripted local server: raw ICY/HTTP headers, stream titles,
// recording bytes, the download's end (close, stall, free), redirects and playlists,
// lengths, failures, and restarts from the kept bytes.
#include "fixtures.h"
#include "netserver.h"

#include <QFile>

#include <atomic>
#include <mutex>

namespace net_stream_test {

using namespace Audio;
using namespace Fixture;
using NetFixture::Connection;
using NetFixture::ScriptServer;

namespace {

// What the download callback received.
struct Recording {
    // Held by the callback and by both reader methods, so a test can look at the recording while
    // the download still appends to it.
    std::mutex mutex;
    std::string bytes;
    int nullCalls = 0;
    // Counts whatever arrives after the first null call, data or a second null. The callback tests
    // `nullCalls` before raising it, so the first null call does not count itself.
    int callsAfterNull = 0;
    // The returned callback keeps a pointer to this object, so the Recording has to stay alive and
    // in place for as long as the stream may call it.
    DownloadProc Proc() {
        return [this](const void *buffer, uint32_t length) {
            std::lock_guard lock(mutex);
            if (nullCalls > 0)
                ++callsAfterNull;
            if (!buffer)
                ++nullCalls;
            else
                bytes.append(static_cast<const char *>(buffer), length);
        };
    }
    int NullCalls() {
        std::lock_guard lock(mutex);
        return nullCalls;
    }
    // Returns a copy made under the lock; a reference would let the caller read the string while
    // the callback grows it.
    std::string Bytes() {
        std::lock_guard lock(mutex);
        return bytes;
    }
};

// Counts sync calls and ignores their arguments. The counter is atomic because tests poll it while
// the sync may fire, and Proc() keeps a pointer to the object, which must therefore outlive the
// sync.
struct SyncCounter {
    std::atomic<int> fired{0};
    SyncProc Proc() {
        return [this](Handle, Handle, uint32_t) { ++fired; };
    }
};

using RawHttp::WaitFor;

// One metadata block: its length byte and the text padded to 16-byte units.
std::string MetaBlock(const std::string &text) {
    // Rounds up to whole 16-byte units: a text of 41 characters gives (41 + 15) / 16 = 3 units, so
    // 48 bytes with 7 zeros of padding. An empty text gives 0 units and the block is the single
    // length byte. One byte can count 255 units, so a text may have at most 4080 characters.
    size_t units = (text.size() + 15) / 16;
    std::string block(1, static_cast<char>(units));
    block += text;
    block.append(units * 16 - text.size(), '\0');
    return block;
}

// `audio` with a metadata block after every `metaInt` bytes; `metaAt(k)` is block k's text.
std::string WithMeta(const std::string &audio, size_t metaInt,
                     const std::function<std::string(int)> &metaAt) {
    std::string body;
    int k = 0;
    // `metaInt` must be above 0, or the loop would never move on.
    for (size_t at = 0; at < audio.size(); at += metaInt) {
        body += audio.substr(at, metaInt);
        // A short last piece gets no block, since a block is due only after a full interval. With
        // 10000 bytes of audio and an interval of 4096, the pieces are 4096, 4096 and 1808 bytes,
        // and blocks 0 and 1 follow the first two.
        if (at + metaInt <= audio.size())
            body += MetaBlock(metaAt(k++));
    }
    return body;
}

// Adds to the null device a served MP3, made anew for each test from three seconds of a half-scale
// 440 Hz tone, roughly 48000 bytes at 128 kbit/s. SetUp also turns playlist processing on, so a
// test that turns it off needs no clean-up.
class NetStream : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        SetConfig(ConfigOption::NetPlaylist, 1);
        QString wav = Path("tone.wav");
        ASSERT_TRUE(WriteWav(wav, 44100, 2, Sine(44100, 2, 3.0, 440, 0.5)));
        ASSERT_TRUE(Encode(wav, Path("tone.mp3"), "lame"));
        QFile file(Path("tone.mp3"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // The length is given explicitly because MP3 data may contain zero bytes, which would cut
        // a C string short.
        mp3.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    void TearDown() override {
        // Settings made by a test would otherwise carry over to the next one in the same process,
        // where the test of the 5000 ms defaults would fail.
        SetConfig(ConfigOption::NetReadTimeout, 5000);
        SetConfig(ConfigOption::NetTimeout, 5000);
        NullDeviceTest::TearDown();
    }
    // Joins the status line and headers as they go over the wire: CRLF after each, then an empty
    // line. The status is free text, so the same helper makes "ICY 200 OK" and "HTTP/1.1 302
    // Found" answers.
    static std::string Head(const std::string &status, const std::vector<std::string> &lines) {
        std::string head = status + "\r\n";
        for (const auto &line : lines)
            head += line + "\r\n";
        return head + "\r\n";
    }
    std::string mp3;
};

// The fixture's SetUp leaves both time-outs alone, and TearDown puts them back to 5000, so this
// holds whichever tests ran before.
TEST_F(NetStream, ConfigurationDefaultsAreFiveSecondTimeOuts) {
    EXPECT_EQ(GetConfig(ConfigOption::NetReadTimeout), 5000);
    EXPECT_EQ(GetConfig(ConfigOption::NetTimeout), 5000);
}

TEST_F(NetStream, IcyServerGivesRawHeadersTitlesAndAPlayableRecording) {
    const std::vector<std::string> lines = {"icy-notice1:<BR>a test",  "icy-name:Test Radio",
                                            "icy-genre:Pop",           "icy-br:128",
                                            "content-type:audio/mpeg", "icy-metaint:4096"};
    // Holds back the rest of the body until the first title has been checked; without it the later
    // title could replace the first before the test looks.
    std::atomic<bool> more{false};
    // The title has a semicolon inside its quotes, so a reader that ends the text at the first
    // semicolon would fail, and a single-byte 0xE9 that is not valid UTF-8 by itself.
    const std::string latin1Title = "StreamTitle='Caf\xe9 - Tea; Time';StreamUrl='';";
    std::string body = WithMeta(mp3, 4096, [&](int k) {
        if (k == 0)
            return std::string("StreamUrl='http://x';StreamTitle='A - B';");
        if (k == 1)
            return std::string(); // an empty block keeps the last title
        return latin1Title;
    });
    // Block 0 takes 1 + 48 bytes and block 1 a single byte, so the third audio run starts at 4096
    // + 49 + 4096 + 1 = 8242 and block 2 at 12338. The first part is 12337 bytes, one short of
    // that, so the Latin-1 title cannot arrive early.
    const size_t firstPart = 4096 * 3 + 1 + 48; // through the first two blocks and beyond
    ScriptServer server([&](const std::string &, const std::string &, Connection &c) {
        c.Send(Head("ICY 200 OK", lines));
        c.Send(body.substr(0, firstPart));
        // The wait is bounded at 300 rounds, so the handler still goes on if the test gives up
        // before setting `more`.
        for (int i = 0; i < 300 && !more; ++i)
            c.Wait(10);
        c.SendPaced(body.substr(firstPart), 8192, 5);
    });
    Recording recording;
    SyncCounter sync;
    Handle h = StreamCreateURL(server.Url("/live"), 0, 0, recording.Proc());
    ASSERT_NE(h, 0u);
    ASSERT_NE(ChannelSetSync(h, SyncType::Download, 0, sync.Proc()), 0u);
    // The tag is the status line followed by the headers in the order sent, with their spelling
    // and case untouched.
    std::vector<std::string> expected = {"ICY 200 OK"};
    expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_EQ(ChannelGetTags(h, TagType::Icy), expected);
    EXPECT_FALSE(ChannelGetTags(h, TagType::Http));
    // Creating the stream does not promise a title yet: the first block comes after 4096 bytes of
    // audio, so the tag is polled for.
    ASSERT_TRUE(WaitFor([&] { return ChannelGetTags(h, TagType::Meta).has_value(); }, 3000));
    EXPECT_EQ(ChannelGetTags(h, TagType::Meta)->at(0), "StreamUrl='http://x';StreamTitle='A - B';");
    EXPECT_TRUE(ChannelPlay(h, false));
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Playing);
    EXPECT_EQ(StreamGetFilePosition(h, FilePos::End), 0); // no Content-Length

    more = true;
    ASSERT_TRUE(WaitFor([&] { return sync.fired > 0; }, 5000));
    // Windows-1252 text is given back as UTF-8.
    EXPECT_EQ(ChannelGetTags(h, TagType::Meta)->at(0), "StreamTitle='Caf\xc3\xa9 - Tea; Time';StreamUrl='';");
    EXPECT_EQ(recording.NullCalls(), 1);
    EXPECT_TRUE(recording.Bytes() == mp3) << "the recording is the served MP3 without metadata";
    // Leaves time for a wrong second sync to show; the check straight after the wait could miss
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sync.fired, 1);
    EXPECT_TRUE(StreamFree(h));
    // The download already made its final null call when the server closed, so freeing the stream
    // must not add another.
    EXPECT_EQ(recording.NullCalls(), 1);
    EXPECT_EQ(recording.callsAfterNull, 0);
}

struct LengthCase {
    const char *name;
    bool withLength;
};
// Runs the same answer with and without a Content-Length, on top of the MP3 and settings from
// NetStream.
class NetHttpAnswer : public NetStream, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(NetHttpAnswer, GivesHttpTagAndTheContentLengthOrZero) {
    std::vector<std::string> lines = {"Content-Type: audio/mpeg", "icy-name:Plain"};
    if (GetParam().withLength)
        lines.push_back("Content-Length: " + std::to_string(mp3.size()));
    ScriptServer server([&](const std::string &, const std::string &, Connection &c) {
        c.Send(Head("HTTP/1.0 200 OK", lines));
        c.Send(mp3);
    });
    Handle h = StreamCreateURL(server.Url("/file.mp3"), 0, Flag::Status);
    ASSERT_NE(h, 0u);
    std::vector<std::string> expected = {"HTTP/1.0 200 OK"};
    expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_EQ(ChannelGetTags(h, TagType::Http), expected);
    EXPECT_FALSE(ChannelGetTags(h, TagType::Icy));
    EXPECT_FALSE(ChannelGetTags(h, TagType::Meta));
    EXPECT_EQ(StreamGetFilePosition(h, FilePos::End), GetParam().withLength ? int64_t(mp3.size()) : 0);
    // Connected turns 0 when the download is over; before that, the Download position could still
    // be short of the full size.
    ASSERT_TRUE(WaitFor([&] { return StreamGetFilePosition(h, FilePos::Connected) == 0; }, 3000));
    EXPECT_EQ(StreamGetFilePosition(h, FilePos::Download), int64_t(mp3.size()));
    StreamFree(h);
}
INSTANTIATE_TEST_SUITE_P(Net, NetHttpAnswer,
                         ::testing::Values(LengthCase{"ContentLength", true}, LengthCase{"NoLength", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(NetStream, StallLongerThanTheReadTimeOutEndsTheDownload) {
    SetConfig(ConfigOption::NetReadTimeout, 800);
    // 128 kbit/s is 16000 bytes a second.
    const std::string second = mp3.substr(0, 16000); // about one second at 128 kbit/s
    ScriptServer server([&](const std::string &, const std::string &, Connection &c) {
        c.Send(Head("ICY 200 OK", {"content-type:audio/mpeg"}));
        c.Send(second);
        // Much longer than the 800 ms read time-out and with the connection left open, so the
        // download's end below comes from the time-out and not from a close.
        c.Wait(10000); // silent, connection open
    });
    Recording recording;
    SyncCounter sync;
    auto start = std::chrono::steady_clock::now();
    Handle h = StreamCreateURL(server.Url("/"), 0, 0, recording.Proc());
    ASSERT_NE(h, 0u);
    ChannelSetSync(h, SyncType::Download, 0, sync.Proc());
    ASSERT_TRUE(ChannelPlay(h, false));
    ASSERT_TRUE(WaitFor([&] { return recording.Bytes().size() == second.size(); }, 2000));
    // Played past what arrived while the download still waits: stalled, not stopped.
    EXPECT_TRUE(WaitFor(
        [&] {
            // The condition moves the clock itself: each poll plays another 100 ms, so about ten
            // polls use up the one second that arrived.
            AdvanceNullClock(100);
            return ChannelIsActive(h) == ActiveState::Stalled;
        },
        500));
    // Running out of data must not be taken for the end of the download; the sync waits for the
    // time-out.
    EXPECT_EQ(sync.fired, 0);
    EXPECT_EQ(ChannelGetLevel(h), 0u);
    ASSERT_TRUE(WaitFor([&] { return sync.fired > 0; }, 3000));
    auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The clock started before the request, so at least the 800 ms time-out must have passed; 50
    // ms are allowed for timer tolerance.
    EXPECT_GE(waited.count(), 750);
    EXPECT_EQ(recording.NullCalls(), 1);
    // The decoder drains what is left, then the channel stops.
    EXPECT_TRUE(WaitFor(
        [&] {
            AdvanceNullClock(20);
            return ChannelIsActive(h) == ActiveState::Stopped;
        },
        2000));
    EXPECT_EQ(sync.fired, 1);
    server.Stop();
    StreamFree(h);
}

TEST_F(NetStream, StopAndFreeDuringTheDownloadFireNoSyncAndEndTheCallbacks) {
    ScriptServer server([&](const std::string &, const std::string &, Connection &c) {
        c.Send(Head("ICY 200 OK", {"content-type:audio/mpeg"}));
        // Repeats the MP3 until a send fails, so the download has no natural end and whatever ends
        // it here is the free.
        while (c.SendPaced(mp3, 2000, 60)) {
        }
    });
    Recording recording;
    SyncCounter sync;
    Handle h = StreamCreateURL(server.Url("/"), 0, 0, recording.Proc());
    ASSERT_NE(h, 0u);
    ChannelSetSync(h, SyncType::Download, 0, sync.Proc());
    ChannelPlay(h, false);
    AdvanceNullClock(200);
    EXPECT_TRUE(ChannelStop(h));
    // Real time, not the manual clock: the download goes on in the background and gets a chance to
    // end wrongly after the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Stopped);
    EXPECT_EQ(recording.NullCalls(), 0) << "a stopped stream keeps downloading";
    EXPECT_TRUE(StreamFree(h));
    EXPECT_EQ(recording.NullCalls(), 1) << "the final call comes before the free returns";
    // The size is taken after the free and compared again 200 ms later, so data still delivered to
    // the callback would show.
    size_t size = recording.Bytes().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(recording.Bytes().size(), size);
    EXPECT_EQ(recording.callsAfterNull, 0);
    // Unlike a server close or a time-out, freeing the stream makes the final null call but does
    // not fire the Download sync.
    EXPECT_EQ(sync.fired, 0);
    EXPECT_FALSE(StreamFree(h));
}

struct RouteCase {
    const char *name;
    const char *target;
    bool plays;
};
class NetRoutes : public NetStream, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(NetRoutes, RedirectsAndPlaylistsLeadToTheirStream) {
    // The server's address is known only once it has been constructed, so the handler captures
    // `base` by reference and it is filled in below, before the first request.
    std::string base;
    ScriptServer server([&](const std::string &target, const std::string &, Connection &c) {
        if (target == "/stream.mp3") {
            c.Send(Head("HTTP/1.1 200 OK",
                        {"Content-Type: audio/mpeg", "Content-Length: " + std::to_string(mp3.size())}));
            c.Send(mp3);
        } else if (target == "/relative") {
            // Relative to /relative, this location resolves to /stream.mp3.
            c.Send(Head("HTTP/1.1 302 Found", {"Location: stream.mp3", "Content-Length: 0"}));
        } else if (target == "/absolute") {
            c.Send(Head("HTTP/1.1 307 Temporary Redirect", {"Location: " + base + "/stream.mp3"}));
        } else if (target == "/loop") {
            // Leads back to itself, so the client has to give up on its own for the call to return
            // 0.
            c.Send(Head("HTTP/1.1 301 Moved", {"Location: /loop"}));
        } else if (target == "/list.pls") {
            // File2 comes first in the text but leads to the 404 answer, while File1 holds the
            // stream, so the order of the lines is not the order of the entries.
            std::string pls = "[playlist]\nNumberOfEntries=2\nFile2=" + base + "/missing\nFile1=" + base +
                              "/stream.mp3\nTitle1=x\n";
            c.Send(Head("HTTP/1.1 200 OK",
                        {"Content-Type: audio/x-scpls", "Content-Length: " + std::to_string(pls.size())}) +
                   pls);
        } else if (target == "/list.m3u") {
            // The entry is a bare path, to be resolved against the playlist's own address, after
            // two lines starting with # that are not entries.
            std::string m3u = "#EXTM3U\r\n#EXTINF:-1,Radio\r\n/stream.mp3\r\n";
            c.Send(Head("HTTP/1.1 200 OK", {"Content-Type: audio/x-mpegurl"}) + m3u);
        } else if (target == "/local.pls") {
            c.Send(Head("HTTP/1.1 200 OK", {"Content-Type: audio/x-scpls"}) +
                   "[playlist]\nFile1=file:///etc/passwd\n");
        } else if (target == "/chunked") {
            std::string body;
            for (size_t at = 0; at < mp3.size(); at += 3000) {
                std::string part = mp3.substr(at, 3000);
                char size[16];
                std::snprintf(size, sizeof size, "%zx", part.size());
                // A full piece of 3000 bytes gets the size line "bb8;x=1". The part after the
                // semicolon is a chunk extension, which must be skipped and not read as part of
                // the size.
                body += std::string(size) + ";x=1\r\n" + part + "\r\n";
            }
            c.Send(Head("HTTP/1.1 200 OK", {"Content-Type: audio/mpeg", "Transfer-Encoding: chunked"}) +
                   body + "0\r\n\r\n");
        } else {
            c.Send(Head("HTTP/1.1 404 Not Found", {"Content-Length: 0"}));
        }
    });
    base = server.Url("");
    Recording recording;
    Handle h = StreamCreateURL(server.Url(GetParam().target), 0, 0, recording.Proc());
    EXPECT_EQ(h != 0, GetParam().plays);
    if (h) {
        // The null call marks the end of the download; comparing the bytes earlier could catch a
        // partial recording.
        ASSERT_TRUE(WaitFor([&] { return recording.NullCalls() == 1; }, 3000));
        EXPECT_TRUE(recording.Bytes() == mp3) << "the stream's bytes, with chunk framing removed";
        StreamFree(h);
    }
}
INSTANTIATE_TEST_SUITE_P(Net, NetRoutes,
                         ::testing::Values(RouteCase{"Direct", "/stream.mp3", true},
                                           RouteCase{"RelativeRedirect", "/relative", true},
                                           RouteCase{"AbsoluteRedirect", "/absolute", true},
                                           RouteCase{"PlsFirstEntry", "/list.pls", true},
                                           RouteCase{"M3uRelativeEntry", "/list.m3u", true},
                                           RouteCase{"Chunked", "/chunked", true},
                                           RouteCase{"RedirectLoop", "/loop", false},
                                           RouteCase{"PlaylistToFileScheme", "/local.pls", false},
                                           RouteCase{"NotFound", "/nothing", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(NetStream, PlaylistAnswerWithoutPlaylistProcessingGivesNoStream) {
    // SetUp has just set this to 1, so it is switched off here; the next test's SetUp turns it on
    // again.
    SetConfig(ConfigOption::NetPlaylist, 0);
    ScriptServer server([&](const std::string &, const std::string &, Connection &c) {
        c.Send(Head("HTTP/1.0 200 OK", {"Content-Type: audio/x-scpls"}) +
               "[playlist]\nFile1=http://127.0.0.1:1/\n");
    });
    EXPECT_EQ(StreamCreateURL(server.Url("/list.pls"), 0, 0), 0u);
}

TEST_F(NetStream, UnreachableSilentOrForeignAddressesGiveNoHandleInTime) {
    SetConfig(ConfigOption::NetTimeout, 500);
    SetConfig(ConfigOption::NetReadTimeout, 500);
    // Accepts the request but sends nothing for 5 seconds, longer than the limit checked below, so
    // the call must end by its own time-out.
    ScriptServer silent([&](const std::string &, const std::string &, Connection &c) { c.Wait(5000); });
    ScriptServer notAudio([&](const std::string &, const std::string &, Connection &c) {
        c.Send(Head("HTTP/1.0 200 OK", {"Content-Type: text/html"}) + std::string(20000, 'x'));
    });
    // In order: a port nobody listens on, a server that stays silent, an answer that is not audio,
    // two schemes other than http, a host with a blank in it, and a port above 65535.
    const std::vector<std::string> addresses = {
        "http://127.0.0.1:" + std::to_string(NetFixture::ClosedPort()) + "/",
        silent.Url("/"),
        notAudio.Url("/"),
        "file:///etc/passwd",
        "ftp://127.0.0.1/x.mp3",
        "http://exa mple/",
        "http://127.0.0.1:99999/"};
    for (const auto &address : addresses) {
        SCOPED_TRACE(address);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(StreamCreateURL(address, 0, 0), 0u);
        // The limit lies well above the 500 ms set here and below the default 5000 ms, so a call
        // that ignored the settings fails.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    }
}

TEST_F(NetStream, FinishedDownloadRestartsAndDecodesToAPositionWithoutReconnecting) {
    const int64_t frames = 44100 * 2;
    ASSERT_TRUE(WriteWav(Path("ramp.wav"), 44100, 2, Ramp(frames)));
    QFile file(Path("ramp.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    ScriptServer server([&](const std::string &, const std::string &, Connection &c) {
        c.Send(Head("HTTP/1.1 200 OK",
                    {"Content-Type: audio/wav", "Content-Length: " + std::to_string(wav.size())}));
        c.Send(std::string(wav.constData(), static_cast<size_t>(wav.size())));
    });
    Handle h = StreamCreateURL(server.Url("/ramp.wav"), 0, Flag::Status);
    ASSERT_NE(h, 0u);
    // Waits until the whole file has arrived, so the restarts and the jump below have all the
    // bytes they need without the server.
    ASSERT_TRUE(WaitFor([&] { return StreamGetFilePosition(h, FilePos::Connected) == 0; }, 3000));
    ASSERT_TRUE(ChannelPlay(h, false));
    std::vector<int16_t> out;
    AdvanceNullClock(500, &out);
    EXPECT_EQ(RampIndex(out[0], out[1]), 0);
    ASSERT_TRUE(ChannelStop(h));
    ASSERT_TRUE(ChannelPlay(h, true));
    EXPECT_EQ(ChannelGetPosition(h), 0);
    // Positions are in bytes and a stereo 16-bit frame has 4, so the 3 extra bytes point inside
    // frame 44100; the position is rounded down to that frame's start, 176400.
    ASSERT_TRUE(ChannelSetPosition(h, 44100 * 4 + 3, PosMode::DecodeTo));
    EXPECT_EQ(ChannelGetPosition(h), 44100 * 4);
    out.clear();
    AdvanceNullFrames(1000, &out);
    for (int64_t i = 0; i < 1000; ++i)
        ASSERT_EQ(RampIndex(out[static_cast<size_t>(i * 2)], out[static_cast<size_t>(i * 2 + 1)]), 44100 + i);
    // Played to its end the stream stops, stays allocated and restarts from 0.
    // (The manual clock drains faster than real time: it is advanced in steps while the
    // decoder refills.)
    EXPECT_TRUE(WaitFor(
        [&] {
            AdvanceNullClock(50);
            return ChannelIsActive(h) == ActiveState::Stopped;
        },
        3000));
    EXPECT_EQ(ChannelGetLength(h), frames * 4);
    ASSERT_TRUE(ChannelPlay(h, false));
    ASSERT_TRUE(WaitFor([&] { return ChannelIsActive(h) == ActiveState::Playing; }, 1000));
    out.clear();
    AdvanceNullFrames(100, &out);
    // 100 frames are 200 samples, so the last pair is at 198 and 199. Index 99 there means that
    // playback began again at frame 0.
    EXPECT_EQ(RampIndex(out[200 - 2], out[200 - 1]), 99);
    // A single request for the whole test proves that the restarts and the jump used the kept
    // bytes.
    EXPECT_EQ(server.Requests().size(), 1u);
    StreamFree(h);
}

TEST_F(NetStream, SlideOutFreesTheStreamAndEndsItsDownload) {
    ScriptServer server([&](const std::string &, const std::string &, Connection &c) {
        c.Send(Head("ICY 200 OK", {"content-type:audio/mpeg"}));
        while (c.SendPaced(mp3, 4000, 100)) {
        }
    });
    Recording recording;
    Handle h = StreamCreateURL(server.Url("/"), 0, 0, recording.Proc());
    ASSERT_NE(h, 0u);
    ChannelPlay(h, false);
    ASSERT_TRUE(ChannelSlideVolumeAndFree(h, 0.0f, 200));
    AdvanceNullClock(100);
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Playing);
    // 400 ms have now been played in total, past the end of the 200 ms slide.
    AdvanceNullClock(300);
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Stopped);
    // A stream that merely stopped still reports its length, as in the restart test; -1 shows that
    // the handle is gone.
    EXPECT_EQ(ChannelGetLength(h), -1);
    // Polled for, because here the free comes from the slide and the final call need not have been
    // made when AdvanceNullClock returns.
    EXPECT_TRUE(WaitFor([&] { return recording.NullCalls() == 1; }, 2000));
}

} // namespace

} // namespace net_stream_test
