// Writing a track's WAV from a BIN/CUE image made at test time: the samples are the BIN's
// bytes, the header sizes are filled in, an unreadable track still gives a header, a planted
// link is never followed; the media player's DVD arguments and its progress scale; and the
// ripper's worker and stand-in media player report back through the event loop.
#include "rip/ripwav.h"
#include "rip/trackripper.h"
#include "ripfixture.h"
#include "support/coreapp.h"
#include "support/littleendian.h"

#include "audio/engine.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace ripwav_test {

namespace {

// Rips tracks of one generated disc image and compares the WAV files with the image's bytes, first
// by calling the writer directly and later through TrackRipper, which answers by callback. The
// image is made once for the suite and set as the drive again before each test, while each test
// writes to a folder of its own. Await turns the callback into a return value by running an event
// loop. For DVD chapters a script takes the media player's place and records the arguments it was
// given.
QByteArray ReadFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RipWav : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        images = std::make_unique<QTemporaryDir>();
        RipFixture::ImageSpec spec = RipFixture::TextDisc();
        // The data track follows the three audio tracks, so its index, counted from zero, is 3.
        spec.DataTrack = true;
        cue = RipFixture::MakeImage(*images, "disc", spec);
    }
    // Removes the image folder when the suite ends instead of leaving it to the destruction of
    // static objects.
    static void TearDownTestSuite() { images.reset(); }
    void SetUp() override {
        // An empty cue means the image could not be made; stopping here keeps the tests from
        // running against no disc.
        ASSERT_FALSE(cue.isEmpty());
        ASSERT_TRUE(Audio::CdSetDrive(cue.toStdString()));
    }
    inline static std::unique_ptr<QTemporaryDir> images;
    inline static QString cue;
    QTemporaryDir dir;
};

TEST_F(RipWav, TrackIsTheBinsBytesBehindAFilledHeader) {
    const QString wav = TrackWavPath(dir.path(), 1);
    EXPECT_TRUE(wav.endsWith("/Track_2.wav"));
    std::vector<int> percents;
    ASSERT_EQ(RipCDTrackToWav(1, wav, [&](int p) { percents.push_back(p); }), RipWavResult::Done);
    const QByteArray bytes = ReadFile(wav);
    const int audio = RipFixture::kTrackSectors * RipFixture::kSectorBytes; // 3 s: 3 x 176400
    ASSERT_EQ(bytes.size(), audio + 44);
    EXPECT_EQ(bytes.left(4), "RIFF");
    // The RIFF size leaves out the first eight bytes of the file: 529200 bytes of audio plus 44 of
    // header, less 8, is 529236.
    EXPECT_EQ(Le32(bytes, 4), uint32_t(audio + 36));
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32(bytes, 16), 16u);
    // PCM with two channels. The fields after it must fit together: 44100 frames of 2 x 2 bytes
    // make 176400 bytes a second, with 4 bytes a frame and 16 bits a sample.
    EXPECT_EQ(Le16(bytes, 20), 1);
    EXPECT_EQ(Le16(bytes, 22), 2);
    EXPECT_EQ(Le32(bytes, 24), 44100u);
    EXPECT_EQ(Le32(bytes, 28), 176400u);
    EXPECT_EQ(Le16(bytes, 32), 4);
    EXPECT_EQ(Le16(bytes, 34), 16);
    EXPECT_EQ(bytes.mid(36, 4), "data");
    EXPECT_EQ(Le32(bytes, 40), uint32_t(audio));
    const QByteArray bin = ReadFile(images->filePath("disc.bin"));
    // Each track is equally long, so the second starts one track length into the BIN and audio
    // serves as both offset and length. Comparing inside EXPECT_TRUE keeps half a megabyte of
    // samples out of a failure message.
    EXPECT_TRUE(bytes.mid(44) == bin.mid(audio, audio)) << "the samples differ from the image";
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    // Progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

TEST_F(RipWav, UnreadableTrackStillGivesAHeaderWithBothSizes) {
    const QString wav = TrackWavPath(dir.path(), 3); // the data track
    // The result is Done even though no samples come out. The progress callback is empty here, and
    // calling an empty std::function throws, so the writer has to check it first.
    ASSERT_EQ(RipCDTrackToWav(3, wav, {}), RipWavResult::Done);
    const QByteArray bytes = ReadFile(wav);
    ASSERT_EQ(bytes.size(), 44);
    EXPECT_EQ(Le32(bytes, 4), 36u);
    EXPECT_EQ(Le32(bytes, 40), 0u);
}

TEST_F(RipWav, NamesCountFromOneWithoutPadding) {
    EXPECT_EQ(TrackWavPath("/t", 0), "/t/Track_1.wav");
    EXPECT_EQ(TrackWavPath("/t", 11), "/t/Track_12.wav");
}

TEST_F(RipWav, FolderMissingOrPlantedLinkIsAnErrorAndTouchesNothing) {
    EXPECT_EQ(RipCDTrackToWav(0, dir.filePath("none/Track_1.wav"), {}), RipWavResult::CreateFailed);
    const QString victim = dir.filePath("victim");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    // Opening through the link for writing would empty the victim, so its unchanged content below
    // shows that the link was not followed.
    ASSERT_TRUE(QFile::link(victim, dir.filePath("Track_1.wav")));
    EXPECT_EQ(RipCDTrackToWav(0, dir.filePath("Track_1.wav"), {}), RipWavResult::CreateFailed);
    EXPECT_EQ(ReadFile(victim), "keep");
}

TEST_F(RipWav, CancelStopsAndRemovesTheFile) {
    // Set before the call, so the cancel is already pending when the rip begins. What counts is
    // the end state: no WAV is left, not even a bare header.
    const std::atomic_bool cancel{true};
    const QString wav = TrackWavPath(dir.path(), 0);
    EXPECT_EQ(RipCDTrackToWav(0, wav, {}, &cancel), RipWavResult::Cancelled);
    EXPECT_FALSE(QFile::exists(wav));
}

struct DvdCase {
    const char *name;
    QString wav;
    int track;
    QStringList want;
};
class DvdArguments : public ::testing::TestWithParam<DvdCase> {};
TEST_P(DvdArguments, ChapterRangeAndFileForm) {
    EXPECT_EQ(DvdRipArguments(GetParam().wav, "2", GetParam().track, "/dev/sr1"), GetParam().want);
}
// Index 0 asks for chapters "0-1", while index 4 asks for "5-5", its own number at both ends. A
// colon or comma would end the file name in the player's option syntax, so such a path is written
// with its length in front: "/t:a,b/Track_1.wav" has 18 characters, hence "%18%".
INSTANTIATE_TEST_SUITE_P(Rip, DvdArguments,
                         ::testing::Values(DvdCase{"FirstChapter",
                                                   "/t/Track_1.wav",
                                                   0,
                                                   {"-vo", "null", "-ao", "pcm:file=/t/Track_1.wav",
                                                    "dvd://2", "-chapter", "0-1", "-dvd-device", "/dev/sr1"}},
                                           DvdCase{"FifthChapter",
                                                   "/t/Track_5.wav",
                                                   4,
                                                   {"-vo", "null", "-ao", "pcm:file=/t/Track_5.wav",
                                                    "dvd://2", "-chapter", "5-5", "-dvd-device", "/dev/sr1"}},
                                           DvdCase{"ColonInPathLengthForm",
                                                   "/t:a,b/Track_1.wav",
                                                   0,
                                                   {"-vo", "null", "-ao", "pcm:file=%18%/t:a,b/Track_1.wav",
                                                    "dvd://2", "-chapter", "0-1", "-dvd-device",
                                                    "/dev/sr1"}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DvdProgress, TimeCellWithoutColonsTimesNineteen) {
    // "05:12" without its colon reads as 512, and 512 x 19 = 9728. A text that gives no number
    // counts as 300, and 300 x 19 = 5700.
    EXPECT_EQ(DvdProgressMaximum("05:12"), 9728);
    EXPECT_EQ(DvdProgressMaximum("x"), 5700);
    EXPECT_EQ(DvdProgressMaximum(""), 5700);
}

// The ripper's end, waited for in the event loop (a guard ends a hung run).
RipStepResult Await(const std::function<void(RipSteps::Done)> &start) {
    QEventLoop loop;
    std::optional<RipStepResult> result;
    // The callback writes to locals of Await, so it must not be called after Await has returned.
    start([&](const RipStepResult &r) {
        result = r;
        loop.quit();
    });
    // The answer may come inside start already. A quit before exec has no effect, so entering the
    // loop then would wait for the guard.
    if (!result) {
        // Bound to the loop object, so a guard still pending when Await returns is dropped with
        // it.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_TRUE(result.has_value());
    return result.value_or(RipStepResult{false, false, "no answer"});
}

TEST_F(RipWav, RipperReadsTheCdTrackOnAWorkerAndReportsProgress) {
    TrackRipper ripper;
    int last = -1;
    QObject::connect(&ripper, &TrackRipper::Progress, [&](int position, int) { last = position; });
    const QString wav = TrackWavPath(dir.path(), 0);
    const RipStepResult result = Await([&](RipSteps::Done done) { ripper.RipCDTrack(0, wav, done); });
    EXPECT_TRUE(result.Ok);
    EXPECT_EQ(QFile(wav).size(), RipFixture::kTrackSectors * RipFixture::kSectorBytes + 44);
    // Runs events that may still be queued once the answer is in, so that last holds the final
    // progress value.
    QCoreApplication::processEvents();
    EXPECT_EQ(last, 100);
    EXPECT_FALSE(ripper.Busy());
}

TEST_F(RipWav, RipperRunsTheMediaPlayerForADvdChapter) {
    QByteArray output(10000, 'x'); // enough output for a few reads
    const QString player = RipFixture::MakeStandIn(dir.filePath("bin"), "mplayer", output);
    TrackRipper ripper;
    int progressSeen = 0;
    QStringList log;
    QObject::connect(&ripper, &TrackRipper::Progress, [&](int, int maximum) {
        ++progressSeen;
        // The maximum handed to RipDVDTrack must come back unchanged with each progress signal.
        EXPECT_EQ(maximum, 9728);
    });
    QObject::connect(&ripper, &TrackRipper::Log, [&](const QString &line) { log.append(line); });
    const RipStepResult result = Await([&](RipSteps::Done done) {
        ripper.RipDVDTrack(4, dir.filePath("Track_5.wav"), player, "2", "/dev/sr1",
                           DvdProgressMaximum("05:12"), done);
    });
    EXPECT_TRUE(result.Ok);
    EXPECT_GT(progressSeen, 0);
    const auto runs = RipFixture::StandInRuns(player);
    // Asserted, because the next line reads the first run. The script's record is compared with
    // DvdRipArguments, whose form the table above pins down.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], DvdRipArguments(dir.filePath("Track_5.wav"), "2", 4, "/dev/sr1"));
    // The line names the chapter counted from one, so index 4 is 5. QStringList::value gives an
    // empty string when the log is too short, which fails the comparison without a crash.
    EXPECT_EQ(log.value(1), "5 Ripped");
}

TEST_F(RipWav, RipperSaysWhenTheMediaPlayerCannotStart) {
    TrackRipper ripper;
    const RipStepResult result = Await([&](RipSteps::Done done) {
        ripper.RipDVDTrack(0, dir.filePath("Track_1.wav"), dir.filePath("no-player"), "1", "/dev/sr1", 10,
                           done);
    });
    EXPECT_FALSE(result.Ok);
    // The player's path is never created, so starting it fails, and that must still reach the
    // callback. If it did not, Await would return "no answer", which does not contain the name
    // looked for here.
    EXPECT_TRUE(result.Error.contains("no-player"));
}

} // namespace

} // namespace ripwav_test
