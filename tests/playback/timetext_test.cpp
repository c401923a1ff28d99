// Time captions and the end-of-song rule.
#include "playback/enddecision.h"
#include "playback/timetext.h"

#include <gtest/gtest.h>

namespace timetext_test {

// Hours appear only from 3600 seconds and are not padded, while minutes and seconds keep two
// digits: 4000 is 1 h, 6 min and 40 s, so "1:06:40". A negative count loses its sign.
TEST(TimeText, SecondsToCaption) {
    const std::pair<int64_t, const char *> cases[] = {
        {0, "00:00"},      {59, "00:59"},     {60, "01:00"},     {65, "01:05"},      {3599, "59:59"},
        {3600, "1:00:00"}, {3661, "1:01:01"}, {4000, "1:06:40"}, {36000, "10:00:00"}, {-1, "00:01"}, {-65, "01:05"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(SecToTime(seconds), text) << seconds;
}

// The last part counts seconds and each part before it sixty times more: "1:02:03" is 3600 + 120 +
// 3. A part that is not a number adds nothing, so "1:xx" keeps its 60, but a fourth part makes the
// whole caption 0.
TEST(TimeText, CaptionToSeconds) {
    const std::pair<const char *, int64_t> cases[] = {{"1:02:03", 3723}, {"2:05", 125}, {"45", 45},  {"", 0},
                                                      {"1:2:3:4", 0},    {"abc", 0},    {"1:xx", 60}};
    for (const auto &[text, seconds] : cases)
        EXPECT_EQ(TimeToSec(text), seconds) << text;
}

struct EndCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    EndInput in;
    EndAction expected;
};

class EndRule : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndRule, Decides) {
    EXPECT_EQ(DecideEnd(GetParam().in), GetParam().expected);
}

namespace {
// `l` is the length and `e` the position, both in seconds. The flags after `repeat` are
// positional, and two swapped bools still compile.
EndInput Make(double l, double e, bool xf, uint8_t repeat, bool last = false, bool stopped = false,
              int32_t trim = 0, bool noAdvance = false) {
    EndInput in;
    in.SongSeconds = l;
    in.Position = e;
    in.EndTrim = trim;
    // The same for every row: a 200.4 s song crossfades from 195.4, so 195 waits and 195.45 moves
    // on. In a 4 s song that point would lie before the start, so half the length counts instead.
    in.FadeTime = 5;
    in.Crossfade = xf;
    in.SongMayFade = true;
    in.RepeatMode = repeat;
    // On the last row without repeat, passing the crossfade point is not enough: 197 of 200.4
    // plays on, and the stop comes once `Stopped` is set.
    in.LastRow = last;
    in.Stopped = stopped;
    in.NoQueueAdvance = noAdvance;
    return in;
}
// Reaching the length is no end here: 10 of 10 gives None, and only a stopped deck leads to an
// action.
EndInput Backwards(EndInput in) {
    in.Backwards = true;
    return in;
}
EndInput NoFadeByte(EndInput in) {
    in.SongMayFade = false;
    return in;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, EndRule,
    ::testing::Values(
        EndCase{"XfBeforePoint", Make(200.4, 195, true, 0), EndAction::None},
        EndCase{"XfAtPoint", Make(200.4, 196, true, 0), EndAction::Next},
        EndCase{"XfLastRowPlaysOut", Make(200.4, 197, true, 0, true), EndAction::None},
        EndCase{"XfLastRowStoppedStops", Make(200.4, 200, true, 0, true, true), EndAction::Stop},
        EndCase{"PlainBeforeEnd", Make(200.4, 200, false, 0), EndAction::None},
        EndCase{"PlainAtEnd", Make(200.4, 201, false, 0), EndAction::Next},
        EndCase{"PlainLastRowStops", Make(200.4, 0, false, 0, true, true), EndAction::Stop},
        EndCase{"PlainEndTrim", Make(240, 210, false, 0, false, false, 30), EndAction::Next},
        EndCase{"PlainEndTrimBefore", Make(240, 209, false, 0, false, false, 30), EndAction::None},
        // Exact positions: a song of whole seconds plays its last half second, and a song
        // of x.6 s the last tenth.
        EndCase{"PlainHalfSecondBeforeEnd", Make(200, 199.5, false, 0), EndAction::None},
        EndCase{"PlainAtExactEnd", Make(200, 200, false, 0), EndAction::Next},
        EndCase{"PlainLastTenth", Make(200.6, 200.5, false, 0), EndAction::None},
        EndCase{"PlainBeforeTrim", Make(240, 209.6, false, 0, false, false, 30), EndAction::None},
        EndCase{"XfJustPastPoint", Make(200.4, 195.45, true, 0), EndAction::Next},
        EndCase{"NoAdvanceUsesNoFade", Make(200.4, 199, true, 2, false, false, 0, true), EndAction::None},
        EndCase{"NoAdvanceStops", Make(200.4, 201, true, 2, false, false, 0, true), EndAction::Stop},
        EndCase{"FadeByteZeroIsPlain", NoFadeByte(Make(200.4, 196, true, 0)), EndAction::None},
        EndCase{"RepeatSong", Make(10, 10, false, 1, true), EndAction::Play},
        EndCase{"RepeatQueueLastRow", Make(10, 10, false, 2, true), EndAction::Next},
        EndCase{"OtherRepeatValue", Make(10, 10, false, 3), EndAction::None},
        // A jingle shorter than the crossfade still plays half its length.
        EndCase{"ShortSongHalfFade", Make(4, 2, true, 0), EndAction::None},
        EndCase{"ShortSongAfterHalf", Make(4, 3, true, 0), EndAction::Next},
        EndCase{"BackwardsOnlyStops", Backwards(Make(10, 10, true, 0)), EndAction::None},
        EndCase{"BackwardsStopped", Backwards(Make(10, 0, true, 1, false, true)), EndAction::Play}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace timetext_test
