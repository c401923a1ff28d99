// Recording the radio stream: the file names (kept inside the recordings folder), the
// listing's columns and order, appending, a blocked folder, and the bytes a scripted ICY
// server sends with metadata blocks, of which only the audio reaches the file.
#include "audio/engine.h"
#include "audio/netserver.h"
#include "online/radioplayer.h"
#include "online/radiostate.h"
#include "online/streamrecorder.h"
#include "support/casename.h"
#include "support/fixturecache.h"
#include "support/icecastserver.h"
#include "support/rawhttp.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace streamrecorder_test {

namespace {

// Checks recording from the file name down to the bytes on disk. The first tests call the naming
// and listing functions and feed StreamRecorder blocks by hand; the later ones open a stream
// through RadioState, whose Recorder receives what the player downloads. Those tests need a fixed
// order: audio is initialised before the stream is opened, and the recorder is stopped before the
// file is read, since the stop closes it. The external tools ffmpeg and ffprobe judge the results,
// and the tests that need an Icecast server are skipped where it is not installed.
struct FileNameCase {
    const char *caption;
    const char *name;
};
class RecordFileName : public ::testing::TestWithParam<FileNameCase> {};
// The 42 seconds of the start time are left out, so two recordings of a station begun within one
// minute get the same name. Without an extension argument the name ends in .mp3.
TEST_P(RecordFileName, IsStartTimeAndStationAndStaysInTheFolder) {
    QTemporaryDir dir;
    const QString path = RecordFileNameFor(dir.path(), QDateTime(QDate(2013, 3, 31), QTime(19, 0, 42)),
                                           QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(path, dir.path() + "/" + QString::fromUtf8(GetParam().name));
    // Comparing the parent folder proves that nothing in the caption acted as a path of its own.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
}
// Slashes and line breaks become dashes. The dots of "../../x" may stay, because without a slash
// they are just part of a longer file name.
INSTANTIATE_TEST_SUITE_P(Recording, RecordFileName,
                         ::testing::Values(FileNameCase{"Station (Country)",
                                                        "2013.03.31 19.00 - Station (Country).mp3"},
                                           FileNameCase{"A/B (NL)", "2013.03.31 19.00 - A-B (NL).mp3"},
                                           FileNameCase{"../../x", "2013.03.31 19.00 - ..-..-x.mp3"},
                                           FileNameCase{"Line\nbreak", "2013.03.31 19.00 - Line-break.mp3"}),
                         CaseNamer([](const auto &c) { return c.caption; }));

struct ColumnsCase {
    const char *file, *date, *station;
};
class RecordingColumnsOf : public ::testing::TestWithParam<ColumnsCase> {};
// Only the first separator divides date from station, so "Rock -Hits" keeps its own dash. A name
// without a separator goes whole, extension included, into the date column, and the station stays
// empty.
TEST_P(RecordingColumnsOf, SplitAtTheFirstDashes) {
    const RecordingEntry entry = RecordingColumns(GetParam().file);
    EXPECT_EQ(entry.Date, GetParam().date);
    EXPECT_EQ(entry.Station, GetParam().station);
}
INSTANTIATE_TEST_SUITE_P(Recording, RecordingColumnsOf,
                         ::testing::Values(ColumnsCase{"2013.03.31 19.00 - Station (Country).mp3",
                                                       "2013.03.31 19.00", "Station (Country)"},
                                           ColumnsCase{"2013.03.31 19.00 - Rock -Hits (NL).mp3",
                                                       "2013.03.31 19.00", "Rock -Hits (NL)"},
                                           ColumnsCase{"foo.mp3", "foo.mp3", ""}),
                         CaseNamer([](const auto &c) { return c.file; }));

TEST(StreamRecording, ListingIsTheFolderItsOwnMp3FilesInNameOrder) {
    QTemporaryDir dir;
    // The later date is written first, so the expected order cannot come from the order of
    // creation. The text file must be left out.
    for (const char *name : {"2013.04.01 08.00 - B (X).mp3", "2013.03.31 19.00 - A (X).mp3", "notes.txt"})
        ASSERT_TRUE(WriteBytes(dir.filePath(name), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // This name would sort first if the listing went into subfolders.
    ASSERT_TRUE(WriteBytes(dir.filePath("sub/2013.01.01 00.00 - C (X).mp3"), "x"));
    QStringList listed;
    for (const RecordingEntry &entry : ListRecordings(dir.path()))
        listed << entry.Date + "|" + entry.Station + "|" + QFileInfo(entry.Path).fileName();
    // Because names begin with year, month and day, name order is also order of time.
    EXPECT_EQ(listed, (QStringList{"2013.03.31 19.00|A (X)|2013.03.31 19.00 - A (X).mp3",
                                   "2013.04.01 08.00|B (X)|2013.04.01 08.00 - B (X).mp3"}));
}

TEST(StreamRecording, WritesOnlyWhileOnAndContinuesAFileOfTheSameName) {
    QTemporaryDir dir;
    // Declared before the recorder, which switches this flag in Start and Stop, so the flag
    // outlives it.
    std::atomic<bool> on{false};
    StreamRecorder recorder(on);
    const QString file = dir.filePath("r.mp3");
    recorder.Write("before", 6);
    recorder.Start(file);
    EXPECT_TRUE(on);
    recorder.Write("one", 3);
    recorder.Stop();
    EXPECT_FALSE(on);
    EXPECT_EQ(ReadBytes(file), "one") << "the stop closes the file";
    recorder.Write("lost", 4);
    // Starting again with the same name appends: "two" lands behind "one", and "lost", written
    // between stop and start, is missing.
    recorder.Start(file);
    recorder.Write("two", 3);
    recorder.Write(nullptr, 0); // the download ended: the file is closed
    EXPECT_EQ(ReadBytes(file), "onetwo");
    recorder.Write("three", 5); // a reconnect's first block opens it again
    recorder.Stop();
    EXPECT_EQ(ReadBytes(file), "onetwothree");
    EXPECT_TRUE(recorder.TakeFailures().isEmpty());
}

TEST(StreamRecording, BlockedFolderDropsBlocksReportsThemAndRetries) {
    QTemporaryDir dir;
    // A plain file occupies the name of the folder, so recorded/r.mp3 cannot be created, whatever
    // rights the test runs with.
    ASSERT_TRUE(WriteBytes(dir.filePath("recorded"), "a file in the folder's place"));
    std::atomic<bool> on{false};
    StreamRecorder recorder(on);
    const QString file = dir.filePath("recorded/r.mp3");
    recorder.Start(file);
    recorder.Write("dropped", 7);
    recorder.Write("dropped", 7);
    // Two blocks were dropped, so the path is reported twice. Taking the list also empties it.
    EXPECT_EQ(recorder.TakeFailures(), (QStringList{file, file}));
    EXPECT_TRUE(recorder.TakeFailures().isEmpty()) << "each failure is told once";
    ASSERT_TRUE(QFile::remove(dir.filePath("recorded")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("recorded"));
    // No second Start is needed: the recorder is still on and tries to open the file again with
    // each block, so recording begins as soon as the folder is there.
    recorder.Write("kept", 4);
    recorder.Stop();
    EXPECT_EQ(ReadBytes(file), "kept");
}

// One metadata block: its length byte and the text padded to 16-byte units.
std::string MetaBlock(const std::string &text) {
    // Rounds up to whole units. "StreamTitle='Block 0';" has 22 bytes, so it needs 2 units: one
    // length byte, the text and 10 zero bytes, 33 in all. An empty text gives a single zero byte.
    // The length must fit in one byte, so the text may have at most 255 * 16 = 4080 bytes.
    const size_t units = (text.size() + 15) / 16;
    std::string block(1, static_cast<char>(units));
    block += text;
    block.append(units * 16 - text.size(), '\0');
    return block;
}

TEST(StreamRecording, IcyStreamIsRecordedAsItsAudioBytesOnly) {
    QTemporaryDir dir;
    const QString mp3 = dir.filePath("tone.mp3");
    // The third argument names the file that the command is expected to make. Three seconds at 128
    // kbit/s come to about 48,000 bytes, well over the minimum checked below.
    ASSERT_TRUE(fixturecache::Run("ffmpeg",
                                  {"-v", "error", "-y", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=44100:duration=3", "-c:a", "libmp3lame",
                                   "-b:a", "128k", mp3},
                                  mp3));
    const QByteArray payload = ReadBytes(mp3);
    ASSERT_GT(payload.size(), 20000);
    constexpr int kMetaInt = 1000;
    std::string body;
    // Cuts the audio into pieces of kMetaInt bytes and puts a metadata block after each, which is
    // the layout that icy-metaint announces to the player.
    for (qsizetype at = 0, k = 0; at < payload.size(); at += kMetaInt, ++k) {
        body += payload.mid(at, kMetaInt).toStdString();
        // A block follows only a full piece: with 2500 bytes, the pieces at 0 and 1000 get one and
        // the last 500 bytes do not. Every third block is empty, as stations send them while the
        // title stays the same.
        if (at + kMetaInt <= payload.size())
            body += MetaBlock(k % 3 == 2 ? std::string() : "StreamTitle='Block " + std::to_string(k) + "';");
    }
    // Whatever path is asked for, the script gives the same answer. The interval in the header
    // must equal the one used to build the body, or the player would take audio for metadata.
    NetFixture::ScriptServer server([&](const std::string &, const std::string &, NetFixture::Connection &c) {
        c.Send("ICY 200 OK\r\nicy-name:Scripted\r\ncontent-type:audio/mpeg\r\nicy-metaint:" +
               std::to_string(kMetaInt) + "\r\n\r\n");
        c.SendPaced(body, 4096, 2);
    });

    // Releases whatever an earlier test in the same process may have left open, so that Init
    // starts from a known state.
    Audio::Free();
    ASSERT_TRUE(Audio::Init(0, 44100, 0));
    RadioState radio;
    const QString file = dir.filePath("recorded.mp3");
    // Started before the stream is opened, because the comparison below needs the very first byte.
    // Started later, the recorder would miss what had already arrived.
    radio.Recorder.Start(file);
    Audio::Handle stream = OpenRadioStream(radio, QString::fromStdString(server.Url("/live")));
    ASSERT_NE(stream, 0u);
    // A lost connection is the expected end here: it tells that the whole body has come in.
    ASSERT_TRUE(RawHttp::WaitFor([&] { return radio.RadioConnectionLost.load(); }, 20000))
        << "the server closes after the last byte";
    Audio::StreamFree(stream);
    radio.Recorder.Stop();
    Audio::Free();
    const QByteArray recorded = ReadBytes(file);
    // The sizes are compared first because they give a readable message. The contents are compared
    // as a plain truth value, so a failure does not print thousands of bytes.
    EXPECT_EQ(recorded.size(), payload.size());
    EXPECT_TRUE(recorded == payload) << "no metadata, no headers";
    EXPECT_FALSE(recorded.contains("StreamTitle="));
}

} // namespace

namespace {
// What ffmpeg makes of a file: true when it decodes from the first byte to the end without
// an error, with the decoded seconds.
bool DecodesWhole(const QString &file, double *seconds) {
    QProcess ffmpeg;
    // The decoded sound is thrown away; only errors matter. With -xerror ffmpeg stops at the first
    // error instead of working around it.
    ffmpeg.start("ffmpeg", {"-v", "error", "-xerror", "-i", file, "-f", "null", "-"});
    // On a failure or a time-out the function returns before it sets *seconds, so the caller's
    // starting value stays.
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
        return false;
    QProcess probe;
    // The length is the one ffprobe reports for the file, printed as a bare number so that it
    // converts directly.
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file});
    probe.waitForFinished(30000);
    *seconds = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble();
    // At this log level ffmpeg prints nothing but errors, so any output counts as a failure, even
    // with exit code 0.
    return probe.exitCode() == 0 && ffmpeg.readAllStandardError().isEmpty();
}
} // namespace

// A live Ogg station sends its header pages once, when the connection opens; a recording
// started a few seconds later has them first all the same, and carries the Ogg name.
TEST(StreamRecording, OggStationJoinedMidStreamIsRecordedAsAPlayableOggFile) {
    if (!IcecastFixture::IcecastServer::Installed())
        GTEST_SKIP() << "icecast2 is not installed";
    QTemporaryDir dir;
    IcecastFixture::IcecastServer server;
    ASSERT_EQ(server.Start(dir.path()), "");
    // The tone is fed as Vorbis in Ogg. The station name is passed as a header line, which must
    // end in a line break of its own.
    ASSERT_EQ(server.FeedTone("/test.ogg", {"-c:a", "libvorbis", "-q:a", "2", "-f", "ogg"}, "application/ogg",
                              "Ice-Name: Test Ogg\r\n", 440),
              "");
    Audio::Free();
    ASSERT_TRUE(Audio::Init(0, 44100, 0));
    RadioState radio;
    Audio::Handle stream = OpenRadioStream(radio, server.Url("/test.ogg"));
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(Audio::ChannelPlay(stream, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500)); // the headers are long past
    // The recorder has to know the container before recording starts, because the file name is
    // made first and takes its extension from FileExtension.
    EXPECT_TRUE(radio.Recorder.StreamIsOgg());
    const QString file = RecordFileNameFor(dir.path(), QDateTime::currentDateTime(), "Test Ogg (Nederland)",
                                           radio.Recorder.FileExtension());
    EXPECT_TRUE(file.endsWith(" - Test Ogg (Nederland).ogg")) << file.toStdString();
    radio.Recorder.Start(file);
    // About three seconds of sound: a busy machine feeds the mount more slowly, so the wait
    // goes by what arrived (Vorbis at this quality is under 12 kB a second), within a bound.
    for (int waited = 0; waited < 15000 && QFileInfo(file).size() < 36000; waited += 250)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    // Stops while the stream is still playing, so the recording ends at a moment that the server
    // knows nothing about.
    radio.Recorder.Stop();
    Audio::StreamFree(stream);
    Audio::Free();
    const QByteArray recorded = ReadBytes(file);
    ASSERT_GT(recorded.size(), 4000);
    EXPECT_TRUE(recorded.startsWith("OggS"));
    // An Ogg page header has 27 bytes, and a page with one short packet adds one length byte, so
    // the first packet begins at 28. For Vorbis that packet opens with the byte 1 and the word
    // "vorbis". The explicit length 7 covers both.
    EXPECT_TRUE(recorded.mid(28, 7) == QByteArray("\x01vorbis", 7)) << "the identification header comes first";
    double seconds = 0;
    EXPECT_TRUE(DecodesWhole(file, &seconds)) << "ffmpeg cannot decode the recording from its first byte";
    // Set well below the three seconds aimed for, since a slow feed can end the wait by time with
    // less sound in the file.
    EXPECT_GT(seconds, 1.5);
    // The server was started in this same folder, so the count also shows that none of its files
    // are taken for recordings.
    EXPECT_EQ(ListRecordings(dir.path()).size(), 1) << "the recordings list holds Ogg files too";
}

namespace {
// ffprobe's view of a recording: its container, its start and its length in seconds.
struct Probed {
    QString Format;
    // A value of -1 means that ffprobe gave no such line. A missing duration then fails the lower
    // bound in the test, which is at least 1.5 after four seconds of recording.
    double Start = -1, Duration = -1;
};
Probed Probe(const QString &file) {
    QProcess probe;
    // Asks for plain key=value lines without section marks, which the loop below can tell apart by
    // their beginnings, in whatever order they come.
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=format_name,start_time,duration", "-of",
                            "default=noprint_wrappers=1", file});
    probe.waitForFinished(30000);
    Probed result;
    for (const QString &line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n')) {
        // Takes everything behind the first equals sign.
        const QString value = line.section('=', 1);
        if (line.startsWith("format_name="))
            result.Format = value;
        else if (line.startsWith("start_time="))
            result.Start = value.toDouble();
        else if (line.startsWith("duration="))
            result.Duration = value.toDouble();
    }
    return result;
}

struct LiveCodec {
    const char *Name, *Mount;
    // The encoder arguments handed to ffmpeg, the container included. Extension and Format are the
    // expected results, one seen in the file name and the other in ffprobe's answer.
    QStringList Codec;
    const char *ContentType, *Extension, *Format;
};
void PrintTo(const LiveCodec &c, std::ostream *os) { *os << c.Name; }

// A station joined long after its stream began: the recording is named by what it holds,
// starts at 0 and lasts as long as it was recorded, as ffprobe reads it.
class LiveRecording : public ::testing::TestWithParam<LiveCodec> {};
TEST_P(LiveRecording, IsNamedByItsCodecAndLastsWhatWasRecorded) {
    const LiveCodec &c = GetParam();
    if (!IcecastFixture::IcecastServer::Installed())
        GTEST_SKIP() << "icecast2 is not installed";
    QTemporaryDir dir;
    IcecastFixture::IcecastServer server;
    ASSERT_EQ(server.Start(dir.path()), "");
    ASSERT_EQ(server.FeedTone(c.Mount, c.Codec, c.ContentType, "Ice-Name: Live\r\n", 440), "");
    // The stream has run for a while before the listener comes.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    Audio::Free();
    ASSERT_TRUE(Audio::Init(0, 44100, 0));
    RadioState radio;
    Audio::Handle stream = OpenRadioStream(radio, server.Url(c.Mount));
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(Audio::ChannelPlay(stream, false));
    // Gives the player time to receive enough of the stream for the recorder to know its type
    // before the name is made.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const QString file = RecordFileNameFor(dir.path(), QDateTime::currentDateTime(), "Live (Nederland)",
                                           radio.Recorder.FileExtension());
    EXPECT_TRUE(file.endsWith(QString(" - Live (Nederland)") + c.Extension)) << file.toStdString();
    radio.Recorder.Start(file);
    // The clock runs from just after Start to just after Stop, so the expected length is the time
    // really spent, even when the sleep takes longer than four seconds.
    QElapsedTimer recorded;
    recorded.start();
    std::this_thread::sleep_for(std::chrono::seconds(4));
    radio.Recorder.Stop();
    const double seconds = recorded.elapsed() / 1000.0;
    Audio::StreamFree(stream);
    Audio::Free();
    const Probed probed = Probe(file);
    EXPECT_EQ(probed.Format, c.Format);
    // The burst of the connection and the pace of the feed make the sound in the file differ
    // a little from the wall clock; a recording that counts the stream's own time is off by
    // the 8 s it ran before.
    EXPECT_GT(probed.Duration, seconds - 2.5) << "recorded " << seconds << " s";
    // With about 4 s recorded, the accepted range is roughly 1.5 to 6.5 s. A file that still
    // carried the stream's own time would show about 12 s and fail here.
    EXPECT_LT(probed.Duration, seconds + 2.5) << "recorded " << seconds << " s";
    // Ogg pages carry a position in the stream, which has to be counted anew for the recording.
    // Raw AAC frames have no such position, so there is nothing to check for them.
    if (QString(c.Format) == "ogg") {
        EXPECT_LT(probed.Start, 0.1) << "the recording starts at 0";
    }
    double decoded = 0;
    EXPECT_TRUE(DecodesWhole(file, &decoded)) << "ffmpeg cannot decode the recording from its first byte";
    EXPECT_EQ(ListRecordings(dir.path()).size(), 1) << "the recordings list holds the file";
}
// Opus and Vorbis share the .ogg extension although they arrive with different content types, and
// AAC comes as bare ADTS frames without a container. The names become part of the test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    StreamRecording, LiveRecording,
    ::testing::Values(LiveCodec{"Opus", "/live.opus", {"-c:a", "libopus", "-b:a", "64k", "-f", "ogg"}, "audio/ogg",
                                ".ogg", "ogg"},
                      LiveCodec{"Vorbis", "/live.ogg", {"-c:a", "libvorbis", "-q:a", "2", "-f", "ogg"},
                                "application/ogg", ".ogg", "ogg"},
                      LiveCodec{"Aac", "/live.aac", {"-c:a", "aac", "-b:a", "64k", "-f", "adts"}, "audio/aac", ".aac",
                                "aac"}),
    [](const auto &info) { return std::string(info.param.Name); });
} // namespace

} // namespace streamrecorder_test
