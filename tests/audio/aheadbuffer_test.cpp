// The decode-ahead buffer knows the source position of every frame it holds: a stream is
// cut at a source frame (a song's end trim, where the next song takes over), and a change
// of tempo keeps only a short lead and goes on from the position after it.
#include "audio/aheadbuffer.h"
#include "support/casename.h"

#include <gtest/gtest.h>

#include <vector>

namespace aheadbuffer_test {

namespace {

// Two runs: 100 frames standing for source frames 1000..1200 (a tempo of 2), then 100
// standing for 1200..1250 (a tempo of 0.5).
Audio::AheadBuffer TwoRuns() {
    Audio::AheadBuffer buffer;
    buffer.Reset(2, 1000, 1000);
    std::vector<float> frames(200 * 2, 0.5f);
    buffer.Push(frames.data(), 100, 1200);
    buffer.Push(frames.data(), 100, 1250);
    return buffer;
}

struct CutCase {
    int64_t end;
    int64_t frames;
};

class AheadCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(AheadCut, FramesBeforeASourceFrameAreThoseThatReachIt) {
    Audio::AheadBuffer buffer = TwoRuns();
    EXPECT_EQ(buffer.FramesBefore(GetParam().end), GetParam().frames);
    // Taking that many frames brings the position to the end frame, not past it by a run.
    std::vector<float> out(200 * 2);
    buffer.Pop(out.data(), GetParam().frames);
    EXPECT_GE(buffer.Position(), std::min<int64_t>(GetParam().end, 1250));
    EXPECT_LE(buffer.Position(), std::max<int64_t>(GetParam().end + 2, 1000));
}

INSTANTIATE_TEST_SUITE_P(Table, AheadCut,
                         ::testing::Values(CutCase{900, 0}, CutCase{1000, 0}, CutCase{1001, 1},
                                           CutCase{1100, 50}, CutCase{1200, 100}, CutCase{1225, 150},
                                           CutCase{1250, 200}, CutCase{5000, 200}),
                         CaseNamer([](const auto &c) { return CaseText(c.end) + "_end"; }));

TEST(AheadTruncate, KeepsTheLeadAndGivesThePositionAfterIt) {
    Audio::AheadBuffer buffer = TwoRuns();
    std::vector<float> out(200 * 2);
    buffer.Pop(out.data(), 20); // position 1040
    EXPECT_EQ(buffer.Truncate(100), 1040 + 80 * 2 + 20 / 2);
    EXPECT_EQ(buffer.Frames(), 100);
    std::vector<float> more(10 * 2, 0.25f);
    buffer.Push(more.data(), 10, 1300);
    EXPECT_EQ(buffer.Pop(out.data(), 200), 110);
    EXPECT_EQ(buffer.Position(), 1300);
    EXPECT_EQ(out[100 * 2], 0.25f); // the new frames follow the kept lead at once
}

} // namespace

} // namespace aheadbuffer_test
