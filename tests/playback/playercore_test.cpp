// The player on the null output with the manual clock: a queue of generated songs plays,
// crossfades, trims and moves on by the repeat mode, checked in the rendered frames.
#include "playback/playerrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace playercore_test {

namespace {

// A list of another source: remembers the rows started by a double-click.
class FakeList : public SourceListPort {
public:
    FakeList(int rows, int current, int first = 1) : Rows(rows), Current(current), First(first) {}
    int FirstRow() const override { return First; }
    int RowCount() const override { return Rows; }
    int CurrentRow() const override { return Current; }
    void SetCurrentRow(int row) override { Current = row; }
    void DblClick() override { Started.push_back(Current); }
    QString Cell(int col, int row) const override {
        return row >= 0 && row < int(Cells.size()) && col < int(Cells[size_t(row)].size())
                   ? Cells[size_t(row)][size_t(col)]
                   : QString();
    }
    int Rows, Current, First;
    std::vector<int> Started;
    std::vector<std::vector<QString>> Cells;
};

class Player : public PlayerRig {
protected:
    // First and last frame (in seconds of output) whose channel is not silent.
    std::pair<double, double> Heard(bool right) const {
        double first = -1, last = -1;
        for (size_t f = 0; f < Frames(); ++f)
            if ((right ? Right(f) : Left(f)) != 0) {
                if (first < 0)
                    first = double(f) / kRate;
                last = double(f) / kRate;
            }
        return {first, last};
    }
};

TEST_F(Player, DecksAlternateAndStopResetsToDeckA) {
    AddSong(3);
    AddSong(3);
    queue.Current = 1;
    core->PlayRowDblClick();
    EXPECT_EQ(State.Stream, kStreamDeckA); // the first song after start-up plays on deck A
    const Audio::Handle first = State.ChannelA;
    queue.Current = 2;
    core->PlayRowDblClick();
    EXPECT_EQ(State.Stream, kStreamDeckB);
    EXPECT_EQ(QueueData.songrowplaying, 2);
    EXPECT_EQ(queue.Marked, 2);
    EXPECT_EQ(State.ChannelA, first); // deck A is not reloaded
    core->StopClick();
    EXPECT_EQ(State.Stream, kStreamDeckA);
    EXPECT_FALSE(State.IsPlaying);
    EXPECT_FALSE(core->HeartbeatOn());
    EXPECT_EQ(core->Captions.Title, "--");
    EXPECT_EQ(Audio::ChannelIsActive(State.ChannelA), Audio::ActiveState::Stopped);
    core->PlayRowDblClick();
    EXPECT_EQ(State.Stream, kStreamDeckB); // after a stop the next song opens on deck B
    EXPECT_EQ(Library.Songs[1].PlayCount, 2);
    EXPECT_EQ(Library.Songs[0].PlayCount, 0 + 1);
}

TEST_F(Player, RefusedGuardChangesNothing) {
    AddSong(3);
    core->Ports.ScheduleGuard = [] { return false; };
    QueueData.songplaying = 5;
    core->NextClick();
    core->Play(0);
    EXPECT_EQ(State.Stream, 0);
    EXPECT_EQ(QueueData.songplaying, 5);
    EXPECT_EQ(Library.Songs[0].PlayCount, 0);
    EXPECT_EQ(queue.Marked, -1);
}

TEST_F(Player, CrossfadeOverlapsTheSongsAndSlidesTheOldDeckOut) {
    settings.Crossfade = true;
    settings.FadeTime = 2;
    settings.FadeOnManual = false; // the automatic advance slides all the same
    AddSong(6);                    // left channel
    AddSong(3, true);              // right channel
    core->PlayRowDblClick();
    Run(10000);
    const auto [firstLeft, lastLeft] = Heard(false);
    const auto [firstRight, lastRight] = Heard(true);
    EXPECT_NEAR(firstLeft, 0, 0.01);
    // The point is passed at a position of 6 - 2 = 4 s, seen at the next tick at the latest.
    EXPECT_GE(firstRight, 4.0);
    EXPECT_LE(firstRight, 4.0 + 2 * kTickMs / 1000.0);
    EXPECT_NEAR(lastLeft, 6.0, 0.02); // the old song is heard to its end
    // Within the overlap the old deck's gain falls while the new one plays at full gain,
    // down to silence at the old song's last frame.
    const auto at = [&](double s) { return size_t(s * kRate); };
    const double start = firstRight + 0.05;
    EXPECT_GT(Left(at(start)), Left(at(start + 1.0)));
    EXPECT_GT(Left(at(start + 1.0)), 0);
    EXPECT_LT(Left(at(6.0 - 0.02)), 6000 * 0.05);
    EXPECT_NEAR(Right(at(start)), 1000 + 100, 2); // song 1, its first second, full gain
    // The second song is the last row: crossfading lets it play out, then the player stops.
    EXPECT_NEAR(lastRight, firstRight + 3.0, 0.02);
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    EXPECT_FALSE(State.IsPlaying);
    EXPECT_EQ(State.Stream, kStreamDeckA);
}

// The old deck reaches silence at its last frame, whatever the fade time, the fraction of
// the song's last second, an end trim or the tempo: the new song comes in at the fade
// point and the old one slides out over the time it has left.
struct CrossfadeCase {
    int fadeTime;
    double seconds;
    bool endTrim; // the song ends at 9 s
    int tempo;
};

void PrintTo(const CrossfadeCase &c, std::ostream *os) {
    *os << "fade " << c.fadeTime << " s, song " << c.seconds << " s" << (c.endTrim ? ", end trim at 9 s" : "")
        << ", tempo " << c.tempo << " %";
}

class CrossfadeEnd : public Player, public ::testing::WithParamInterface<CrossfadeCase> {};

TEST_P(CrossfadeEnd, OldDeckIsSilentAtItsEndAndTheNewOneStartsAtThePoint) {
    const CrossfadeCase &c = GetParam();
    settings.Crossfade = true;
    settings.FadeTime = int8_t(c.fadeTime);
    const int old = AddSong(c.seconds);
    AddSong(8, true); // still playing when the old song ends
    if (c.endTrim) {
        Library.Songs[size_t(old)].TrimEnd = true;
        Library.Songs[size_t(old)].EndAt = 9;
    }
    core->TempoPercent = c.tempo;
    core->PlayRowDblClick();
    const double speed = 1 + c.tempo / 100.0;
    const double end = c.endTrim ? 9.0 : c.seconds;                           // in song seconds
    const double endOut = end / speed, pointOut = (end - c.fadeTime) / speed; // in output seconds
    Run(uint32_t((endOut + 0.5) * 1000));

    const auto at = [&](double s) { return size_t(s * kRate); };
    const auto [firstRight, lastRight] = Heard(true);
    EXPECT_GT(firstRight, pointOut);
    EXPECT_LE(firstRight, pointOut + 2 * kTickMs / 1000.0);
    EXPECT_NEAR(Right(at(firstRight + 0.05)), 1000 + 100, 1100 * 0.02); // the new song at full gain

    // Full gain just before the point: song 0 holds 1000 x (second + 1).
    const double before = pointOut - 0.1, source = before * speed - 0.3;
    EXPECT_GE(Left(at(before)), 0.97 * 1000 * (std::floor(source) + 1));
    // Its last second holds 1000 x ceil(end); 20 ms before the end the gain is about 0,
    // and nothing of the old song is heard after its end.
    const double last = 1000 * std::ceil(end);
    EXPECT_GT(Left(at(endOut - 0.02)), 0);
    EXPECT_LT(Left(at(endOut - 0.02)), last * 0.1);
    const auto [firstLeft, lastLeft] = Heard(false);
    EXPECT_NEAR(lastLeft, endOut, 0.03);
}

std::vector<CrossfadeCase> CrossfadeCases() {
    std::vector<CrossfadeCase> cases;
    for (int fade : {1, 2, 5})
        for (double seconds : {12.0, 12.4})
            for (bool trim : {false, true})
                for (int tempo : {0, 100})
                    cases.push_back({fade, seconds, trim, tempo});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, CrossfadeEnd, ::testing::ValuesIn(CrossfadeCases()), [](const auto &info) {
    const CrossfadeCase &c = info.param;
    return QString("Fade%1Song%2%3Tempo%4")
        .arg(c.fadeTime)
        .arg(int(c.seconds * 10))
        .arg(c.endTrim ? "Trimmed" : "Whole")
        .arg(c.tempo)
        .toStdString();
});

TEST_F(Player, TrimsCutTheStartAndTheEnd) {
    const int song = AddSong(6);
    Library.Songs[size_t(song)].TrimStart = true;
    Library.Songs[size_t(song)].StartAt = 1;
    Library.Songs[size_t(song)].TrimEnd = true;
    Library.Songs[size_t(song)].EndAt = 4;
    core->PlayRowDblClick();
    EXPECT_EQ(settings.EndTrimSeconds, 2);
    Run(6000);
    EXPECT_EQ(Left(0), 2000); // the first frame heard is 1 s into the song
    const auto [first, last] = Heard(false);
    EXPECT_NEAR(first, 0, 0.001);
    // The song ends at its trim at 4 s, 3 s after the start at 1 s (at the next tick at most).
    EXPECT_GE(last, 3.0 - 0.001);
    EXPECT_LE(last, 3.0 + kTickMs / 1000.0);
    EXPECT_FALSE(State.IsPlaying);
}

// Without crossfading a song plays to its last frame and an end trim ends at the trim,
// whatever fraction of a second the length has.
struct PlainEndCase {
    const char *name;
    double seconds;
    int endAt; // 0: no end trim
};

void PrintTo(const PlainEndCase &c, std::ostream *os) {
    *os << c.name;
}

class PlainEnd : public Player, public ::testing::WithParamInterface<PlainEndCase> {};

TEST_P(PlainEnd, SongEndsAtItsLastFrameOrAtTheTrim) {
    const PlainEndCase &c = GetParam();
    const int song = AddSong(c.seconds);
    if (c.endAt > 0) {
        Library.Songs[size_t(song)].TrimEnd = true;
        Library.Songs[size_t(song)].EndAt = c.endAt;
    }
    core->PlayRowDblClick();
    Run(uint32_t(c.seconds * 1000) + 500);
    EXPECT_FALSE(State.IsPlaying);
    const double end = c.endAt > 0 ? c.endAt : c.seconds;
    const auto [first, last] = Heard(false);
    const double lastFrame = end - 1.0 / kRate;
    EXPECT_GE(last, lastFrame - 0.001);
    if (c.endAt > 0) {
        EXPECT_LE(last, end + kTickMs / 1000.0); // stopped at the first tick past the trim
    } else {
        EXPECT_NEAR(last, lastFrame, 0.001);
        EXPECT_EQ(Left(size_t(lastFrame * kRate)), 1000 * std::ceil(c.seconds)); // at full gain
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlainEnd,
    ::testing::Values(PlainEndCase{"WholeSeconds", 3.0, 0}, PlainEndCase{"FourTenths", 3.4, 0},
                      PlainEndCase{"SixTenths", 3.6, 0}, PlainEndCase{"TrimOnWholeSeconds", 3.0, 2},
                      PlainEndCase{"TrimOnFourTenths", 3.4, 2}, PlainEndCase{"TrimOnSixTenths", 3.6, 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Player, UnsetEndTrimDoesNotEndTheSong) {
    const int song = AddSong(2);
    Library.Songs[size_t(song)].TrimEnd = true; // EndAt 0, the "00:00" of an unset trim
    core->PlayRowDblClick();
    EXPECT_EQ(settings.EndTrimSeconds, 0);
    Run(1000);
    EXPECT_TRUE(State.IsPlaying);
}

struct RepeatCase {
    const char *name;
    uint8_t repeat;
    bool noQueueAdvance;
    std::vector<int> started;
};

class Repeat : public Player, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(Repeat, QueueMovesOnByTheMode) {
    settings.RepeatMode = GetParam().repeat;
    settings.NoQueueAdvance = GetParam().noQueueAdvance;
    AddSong(1.3);
    AddSong(1.3, true);
    core->PlayRowDblClick();
    Run(5000);
    EXPECT_EQ(started, GetParam().started);
    EXPECT_EQ(SongStartsHeard(), GetParam().started); // and so the output frames show
    if (GetParam().repeat == 0 || GetParam().noQueueAdvance) {
        EXPECT_FALSE(State.IsPlaying);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Repeat,
                         ::testing::Values(RepeatCase{"StopAfterQueue", 0, false, {0, 1}},
                                           RepeatCase{"RepeatSong", 1, false, {0, 0, 0, 0}},
                                           RepeatCase{"RepeatQueue", 2, false, {0, 1, 0, 1}},
                                           RepeatCase{"NoQueueAdvance", 2, true, {0}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Player, UnopenableSongsAreSkippedOnceThenPlaybackStops) {
    settings.RepeatMode = 2;
    AddSong(1, false, false);
    AddSong(1, false, false);
    core->PlayRowDblClick();
    Run(2000);
    EXPECT_FALSE(State.IsPlaying);
    EXPECT_EQ(Library.Songs[0].PlayCount, 0);
    EXPECT_EQ(Library.Songs[1].PlayCount, 0);
    EXPECT_TRUE(started.empty());
}

TEST_F(Player, UnopenableSongIsSkippedToTheNextGoodOne) {
    settings.RepeatMode = 1;
    AddSong(1, false, false);
    AddSong(1, true);
    core->PlayRowDblClick();
    Run(400);
    EXPECT_EQ(started, (std::vector<int>{1}));
}

TEST_F(Player, PauseFreezesPositionAndNoEndFires) {
    AddSong(1);
    core->PlayRowDblClick();
    Run(400);
    core->PauseClick();
    EXPECT_TRUE(State.Paused);
    Run(80); // the pause's fade of a few milliseconds
    const int64_t position = State.SongPosition;
    Run(2000);
    EXPECT_EQ(State.SongPosition, position);
    EXPECT_TRUE(State.IsPlaying);
    core->PauseClick();
    Run(1500);
    EXPECT_FALSE(State.IsPlaying);
}

TEST_F(Player, ManualNextFadesOrStops) {
    settings.FadeTime = 4;
    AddSong(8);
    AddSong(8, true);
    core->PlayRowDblClick();
    Run(400);
    settings.FadeOnManual = true;
    const Audio::Handle old = State.ChannelA;
    core->NextClick();
    EXPECT_EQ(State.Stream, kStreamDeckB);
    EXPECT_TRUE(Audio::ChannelIsSliding(old, Audio::Attribute::Volume));
    EXPECT_EQ(Audio::ChannelIsActive(old), Audio::ActiveState::Playing);
    settings.FadeOnManual = false;
    const Audio::Handle fading = State.ChannelB;
    core->NextClick(); // the last row wraps to row 1
    EXPECT_EQ(QueueData.songrowplaying, 1);
    EXPECT_EQ(Audio::ChannelIsActive(fading), Audio::ActiveState::Stopped);
    core->PreviousClick(); // row 1 wraps to the last row
    EXPECT_EQ(QueueData.songrowplaying, 2);
}

TEST_F(Player, ReversePlaysBackwardsFromThePositionWithoutCounting) {
    AddSong(4);
    core->PlayRowDblClick();
    Run(2400);
    core->ReverseClick();
    EXPECT_EQ(State.Stream, kStreamReverse);
    out.clear();
    Run(800);
    EXPECT_EQ(Left(100), 3000);          // still in the third second
    EXPECT_EQ(Left(Frames() - 1), 2000); // heard backwards: now in the second second
    core->PlayClick();                   // forwards again from the same point
    EXPECT_EQ(State.Stream, kStreamReverse);
    EXPECT_EQ(Library.Songs[0].PlayCount, 1);
    core->StopClick();
    EXPECT_EQ(State.Stream, kStreamDeckA);
    EXPECT_EQ(Audio::ChannelIsActive(State.ChannelReverse), Audio::ActiveState::Stopped);
}

TEST_F(Player, TempoAndRemoteNotice) {
    int notices = 0;
    core->Ports.RemoteNowPlaying = [&] { ++notices; };
    const int song = AddSong(2);
    Library.Songs[size_t(song)].Artist.Set(std::string_view("A"));
    Library.Songs[size_t(song)].Title.Set(std::string_view("T"));
    core->TempoPercent = 25;
    core->PlayRowDblClick();
    float tempo = 0;
    ASSERT_TRUE(Audio::ChannelGetAttribute(State.ChannelA, Audio::Attribute::Tempo, &tempo));
    EXPECT_FLOAT_EQ(tempo, 25.0f);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(core->TrayText(), "A - T  00:02");
    EXPECT_EQ(core->Captions.Extra, "");
    // With an album the tray text gets a second line; composer and original artist show.
    Library.Songs[size_t(song)].Album.Set(std::string_view("Al"));
    Library.Songs[size_t(song)].Composer.Set(std::string_view("X"));
    Library.Songs[size_t(song)].OrigArtist.Set(std::string_view("Y"));
    core->PlayRowDblClick();
    EXPECT_EQ(core->TrayText("op"), QString("A - T  00:02") + QChar(13) + "op \"Al\"");
    EXPECT_EQ(core->Captions.Extra, "(composed by X - Original performed by Y)");
    Library.Songs[size_t(song)].Composer.Set(std::string_view(""));
    core->PlayRowDblClick();
    EXPECT_EQ(core->Captions.Extra, "Original performed by Y");
}

// Next and Previous step through the list of the source that plays, wrapping at both
// ends; the recordings follow the repeat mode.
struct StepCase {
    const char *name;
    uint8_t stream;
    int direction;
    int rows, current; // list rows (with the title row) and the selected row
    uint8_t repeat;
    std::vector<int> started;
    int cdTrack = 1;
};

class StepThroughList : public Player, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepThroughList, StartsTheRightRow) {
    const StepCase &c = GetParam();
    FakeList list(c.rows, c.current);
    settings.RepeatMode = c.repeat;
    core->Sources.CD = core->Sources.Episodes = core->Sources.ArchiveTracks = core->Sources.Recorded = &list;
    core->Sources.RadioList = [&]() -> SourceListPort * { return &list; };
    core->Ports.PlayingRecording = [] { return true; };
    core->CDTrackPlaying = c.cdTrack;
    State.Stream = c.stream;
    if (c.direction > 0)
        core->NextClick();
    else
        core->PreviousClick();
    EXPECT_EQ(list.Started, c.started);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, StepThroughList,
    ::testing::Values(StepCase{"CdNext", kStreamCD, +1, 5, 1, 0, {3}, 1},
                      StepCase{"CdNextOnLastTrack", kStreamCD, +1, 5, 4, 0, {1}, 3},
                      StepCase{"CdPreviousFromFirstTrack", kStreamCD, -1, 5, 1, 0, {4}, 0},
                      StepCase{"RadioNextWraps", kStreamRadio, +1, 4, 3, 0, {1}},
                      StepCase{"RadioPreviousWraps", kStreamRadio, -1, 4, 1, 0, {3}},
                      StepCase{"PodcastNext", kStreamPodcast, +1, 4, 1, 0, {2}},
                      StepCase{"ArchivePrevious", kStreamArchive, -1, 4, 3, 0, {2}},
                      StepCase{"EmptyListDoesNothing", kStreamRadio, +1, 1, 0, 0, {}},
                      StepCase{"RecordingRepeatSong", kStreamFile, +1, 4, 3, 1, {3}},
                      StepCase{"RecordingLastRepeatQueue", kStreamFile, +1, 4, 3, 2, {1}},
                      StepCase{"RecordingLastNoRepeat", kStreamFile, +1, 4, 3, 0, {}},
                      StepCase{"RecordingFirstPreviousRepeatQueue", kStreamFile, -1, 4, 1, 2, {3}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Player, FileBrowserAndCueRowsStep) {
    FakeList files(3, 0, 0), cue(4, 1);
    core->Sources.Files = &files;
    core->Sources.Cue = &cue;
    State.Stream = kStreamFile;
    core->CueTrack = 3;
    core->NextClick(); // past the last CUE row: the next file of the browser starts
    EXPECT_EQ(core->CueTrack, 1);
    EXPECT_EQ(cue.Current, 1);
    EXPECT_EQ(files.Started, (std::vector<int>{1}));
    core->PreviousClick(); // below the first CUE row: the previous file is only selected
    EXPECT_EQ(core->CueTrack, 1);
    EXPECT_EQ(files.Current, 0);
    EXPECT_EQ(files.Started.size(), 1u);
    core->NextClick();
    EXPECT_EQ(cue.Started, (std::vector<int>{2}));
    cue.Rows = 1; // a file without a CUE sheet: the browser wraps to its first item
    files.Current = 2;
    core->FileListIndex = 2;
    core->NextClick();
    EXPECT_EQ(files.Started, (std::vector<int>{1, 0}));
}

TEST_F(Player, HeartbeatMovesOnWhenACdTrackOrArchiveTrackStops) {
    FakeList cd(4, 2), archive(3, 1);
    core->Sources.CD = &cd;
    core->Sources.ArchiveTracks = &archive;
    core->SetHeartbeatState(true);
    State.Stream = kStreamCD; // State.ChannelCD 0 is a stopped channel
    core->CDTrackPlaying = 1;
    core->Tick();
    EXPECT_EQ(cd.Started, (std::vector<int>{3}));
    cd.Current = 3; // the last row: the player stops
    core->Tick();
    EXPECT_EQ(State.Stream, kStreamDeckA);
    EXPECT_FALSE(core->HeartbeatOn());
    State.Stream = kStreamArchive;
    core->Tick();
    EXPECT_EQ(archive.Started, (std::vector<int>{2}));
    State.Stream = kStreamPodcast; // an episode that ended stays
    core->Tick();
    EXPECT_EQ(State.Stream, kStreamPodcast);
}

TEST_F(Player, PodcastCaptionsTakeTurns) {
    core->Ports.PodcastCaptions = [] { return std::array<QString, 3>{"Show", "Episode", "x"}; };
    State.Stream = kStreamPodcast;
    const std::pair<int, const char *> cases[] = {{72, "Show"}, {46, "Episode"}, {22, "Episode"}};
    for (const auto &[elapsed, artist] : cases) {
        State.ElapsedSeconds = elapsed;
        core->Tick();
        EXPECT_EQ(core->Captions.Artist, artist) << elapsed; // "x" is too short to show
    }
}

TEST_F(Player, SingleFileFollowsItsCueSheetAndMovesOn) {
    FakeList files(2, 0, 0), cue(5, 1);
    cue.Cells = {{},
                 {"", "A1", "T1", "00:00", "X"},
                 {"", "A2", "T2", "00:01", "X"},
                 {"", "A3", "T3", "00:02", "X"},
                 {"", "A4", "T4", "00:03", "Y"}};
    core->Sources.Files = &files;
    core->Sources.Cue = &cue;
    int lyrics = 0;
    core->Ports.ReloadLyrics = [&] { ++lyrics; };
    AddSong(4);
    ASSERT_TRUE(core->PlayFromFile(Path("song0.wav"), "", "", ""));
    EXPECT_EQ(core->Captions.Artist, "Unknown artist");
    EXPECT_EQ(State.Stream, kStreamFile);
    Run(1600); // E 2 passes the start of row 2 (1 s) and reaches row 3 (2 s)
    EXPECT_EQ(core->CueTrack, 3);
    EXPECT_EQ(core->Captions.Title, "T3");
    Run(2000);
    EXPECT_EQ(core->CueTrack, 4); // the last row; nothing after it is read
    EXPECT_EQ(core->Captions.Album, "Y");
    EXPECT_GE(lyrics, 2);
    Run(1200); // the file ends: the next file of the browser
    ASSERT_FALSE(files.Started.empty());
    EXPECT_EQ(files.Started.front(), 1);
}

TEST_F(Player, RemainingTimeForLocalSourcesOnly) {
    AddSong(3);
    core->PlayRowDblClick();
    Run(1040);
    core->ElapsedClick();
    EXPECT_EQ(core->Captions.ElapsedText, "-00:02");
    State.Stream = kStreamRadio;
    core->ElapsedClick();
    EXPECT_TRUE(core->ShowRemainingTime); // radio keeps the switch as it is
}

TEST_F(Player, OneQuestionPerActionAndPausedPlayResumes) {
    AddSong(3);
    AddSong(3, true);
    int asked = 0;
    core->Ports.RecordingOn = [] { return true; };
    core->Ports.ConfirmStopRecording = [&](bool) { return ++asked > 0; };
    core->PlayRowDblClick();
    Run(400);
    core->ReverseClick();
    asked = 0;
    queue.Current = 2;
    core->PlayRowDblClick(); // reverse play is stopped on the way without asking again
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(QueueData.songrowplaying, 2);
    core->PauseClick();
    EXPECT_TRUE(State.Paused);
    queue.Current = 1;
    core->PlayRowDblClick();
    EXPECT_FALSE(State.Paused);
    // Stopped without a fade on deck B, as after a stop the song opens on deck B again.
    EXPECT_EQ(State.Stream, kStreamDeckB);
    EXPECT_EQ(Audio::ChannelIsActive(State.ChannelB), Audio::ActiveState::Playing);
}

TEST_F(Player, SeekAndTempoFollowTheDeck) {
    AddSong(4);
    core->PlayRowDblClick();
    core->SeekFraction(0.5);
    EXPECT_NEAR(Audio::ChannelBytes2Seconds(State.ChannelA, Audio::ChannelGetPosition(State.ChannelA)), 2.0, 0.05);
    core->SeekFraction(7.0); // past the end: clamped into the song
    EXPECT_LT(Audio::ChannelGetPosition(State.ChannelA), Audio::ChannelGetLength(State.ChannelA));
    core->SetTempo(150);
    EXPECT_EQ(core->TempoPercent, 100);
    float tempo = 0;
    ASSERT_TRUE(Audio::ChannelGetAttribute(State.ChannelA, Audio::Attribute::Tempo, &tempo));
    EXPECT_FLOAT_EQ(tempo, 100.0f);
    core->PlayFromFile(Path("song0.wav"), "t", "a", "");
    core->SetTempo(-20); // a single file keeps its speed; the next library song takes it
    EXPECT_FALSE(Audio::ChannelGetAttribute(State.ChannelA, Audio::Attribute::Tempo, &tempo) && tempo == -20.0f);
    EXPECT_EQ(core->TempoPercent, -20);
}

} // namespace

} // namespace playercore_test
