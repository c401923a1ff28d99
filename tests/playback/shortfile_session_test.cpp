// A file shorter than its header says (what is left of a 30-second MP3 after its first five
// seconds) in the running program: it shows its real length, and the next song follows at
// its crossfade point, while it still sounds, or at its end without crossfading.
#include "app/form1.h"
#include "audio/engine.h"
#include "core/settings.h"
#include "playback/playbackstate.h"
#include "support/sessionrows.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace shortfile_session_test {

namespace {

// A 30-second tone encoded by lame, whose header counts all 30 seconds, cut after its
// first five (the tag stays at the start, so the tags are read as ever).
bool Remnant(const QString &work, const QString &path) {
    const QString wav = work + "/tone.wav";
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", wav, "synth", "30", "sine", "440"}) != 0 ||
        QProcess::execute("lame", {"--quiet", "-b", "128", "--id3v2-only", "--ta", "Band", "--tt", "Remnant",
                                   "--tl", "Album", wav, path}) != 0)
        return false;
    QFile file(path);
    return file.resize(file.size() * 5 / 30);
}

struct CutCase {
    const char *name;
    bool crossfade;
    bool stillSoundsWhenTheNextStarts; // the outgoing song slides out under the next one
};

void PrintTo(const CutCase &cut, std::ostream *out) {
    *out << cut.name;
}

class ShortFile : public ::testing::TestWithParam<CutCase> {};

TEST_P(ShortFile, ShowsItsRealLengthAndTheNextSongFollowsAtItsCrossfadePointOrItsEnd) {
    if (QStandardPaths::findExecutable("lame").isEmpty() || QStandardPaths::findExecutable("sox").isEmpty())
        GTEST_SKIP() << "lame and sox are needed";
    UserSession user;
    ASSERT_TRUE(Remnant(user.HomeFolder(), user.MusicFolder() + "/Band/1.mp3"));
    ASSERT_TRUE(user.MakeSong("Band/2.mp3", "Band", "Next", "Album", 2.0));
    ASSERT_TRUE(user.Start());
    // The options the user chose: crossfading over two seconds, or none.
    Settings->Crossfade = GetParam().crossfade;
    Settings->FadeTime = 2;

    ASSERT_TRUE(user.ClickCell("LB_Artist1", 1));
    ASSERT_TRUE(user.WaitUntil([&] { return RowWithTitle(user, "SG_All", "Next") > 0; }));
    ASSERT_LT(RowWithTitle(user, "SG_All", "Remnant"), RowWithTitle(user, "SG_All", "Next"))
        << "the next song follows in the queue";

    PlaybackState &state = user.Window().PlayState;
    bool outgoingSounded = false;
    int startedAfterSeconds = -1;
    QObject::connect(&state, &PlaybackState::SongStarted, [&] {
        const Audio::Handle outgoing = state.Stream == kStreamDeckB ? state.ChannelA : state.ChannelB;
        outgoingSounded = Audio::ChannelIsActive(outgoing) == Audio::ActiveState::Playing;
    });
    ASSERT_TRUE(user.DoubleClickCell("SG_All", RowWithTitle(user, "SG_All", "Remnant"), 3));
    ASSERT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel") == "Remnant"; }));
    EXPECT_EQ(user.VisibleText("LabelTime"), "00:05") << "the length of what the file holds";

    QElapsedTimer clock;
    clock.start();
    outgoingSounded = false;
    ASSERT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel") == "Next"; }, 12000));
    startedAfterSeconds = int(clock.elapsed() / 1000);
    EXPECT_EQ(outgoingSounded, GetParam().stillSoundsWhenTheNextStarts);
    EXPECT_LE(startedAfterSeconds, 6) << "the remnant does not play for 30 seconds";
    EXPECT_EQ(user.VisibleText("LabelTime"), "00:02");
}

INSTANTIATE_TEST_SUITE_P(Playback, ShortFile,
                         ::testing::Values(CutCase{"Crossfading", true, true},
                                           CutCase{"Plain", false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace shortfile_session_test
