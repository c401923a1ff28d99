// The encoder option records as the window and the encoders read them: a text that is no
// number falls back to its default, the AAC mode past the list and the Opus 2.5 ms frame.
#include "rip/encoderoptionsmodel.h"

#include <gtest/gtest.h>

namespace encoderoptions_test {

namespace {

// Calls the option helpers directly on hand-set values, with no window or encoder running. Numeric
// texts run through a table in which the number form and the text form of the helper must agree.
// The AAC and Opus records start from their built-in values and are asked both for the list
// position to show and for the argument to pass on, so the two readings of one stored value are
// checked together.
struct NumberCase {
    const char *name, *text;
    int want;
};

class OptionNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(OptionNumbers, FallBackOrClampInsteadOfFailing) {
    // The fallback is 192 and the range 8 to 320. "12.5" is no whole number and gives 192, while
    // "2" is one and is raised to 8.
    EXPECT_EQ(OptionNumber(GetParam().text, 192, 8, 320, "LameOpties.MinBitrate"), GetParam().want);
    EXPECT_EQ(OptionText(GetParam().text, 192, 8, 320, "LameOpties.MinBitrate"),
              QString::number(GetParam().want));
}

INSTANTIATE_TEST_SUITE_P(Options, OptionNumbers,
                         ::testing::Values(NumberCase{"Plain", "256", 256}, NumberCase{"Blanks", " 64 ", 64},
                                           NumberCase{"NoNumber", "abc", 192}, NumberCase{"Empty", "", 192},
                                           NumberCase{"BelowRange", "2", 8},
                                           NumberCase{"AboveRange", "999", 320},
                                           NumberCase{"Fraction", "12.5", 192}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AacMode, BuiltInFiveIsTheLastItemAndTheEncoderGetsFive) {
    TAacOpties aac;
    ASSERT_EQ(aac.VBRMode, 5);
    EXPECT_EQ(AacVbrModeIndex(aac), 4);
    EXPECT_EQ(AacVbrModes()[AacVbrModeIndex(aac)], "5 - 192 kbps");
    EXPECT_EQ(AacVbrModeArgument(aac), "5");
    // Zero lies below the first mode, and the argument is raised to 1.
    aac.VBRMode = 0;
    EXPECT_EQ(AacVbrModeArgument(aac), "1");
}

struct FrameCase {
    const char *name;
    uint8_t size, index;
    int shown;
    const char *argument;
};

class OpusFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(OpusFrame, TheStoredSizeDecidesTheItemAndTheArgument) {
    TOpusOpties opus;
    opus.FrameSize = GetParam().size;
    opus.FrameSizeIndex = GetParam().index;
    // A known size wins over the index: 20 shows item 3 although the index says 5. For the unknown
    // size 33 the index 1 is used, and with index 9, which is no item, position 3.
    EXPECT_EQ(OpusFrameSizeIndex(opus), GetParam().shown);
    EXPECT_EQ(OpusFrameSizeArgument(opus), GetParam().argument);
}

INSTANTIATE_TEST_SUITE_P(Options, OpusFrame,
                         ::testing::Values(
                             // The built-in pair: size 20 with an index that names 60.
                             FrameCase{"BuiltIn", 20, 5, 3, "20"}, FrameCase{"TwoAndAHalf", 2, 0, 0, "2.5"},
                             FrameCase{"Sixty", 60, 5, 5, "60"},
                             FrameCase{"UnknownSizeTakesTheIndex", 33, 1, 1, "33"},
                             FrameCase{"NeitherKnown", 33, 9, 3, "33"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(OpusFrame, EveryItemStoresASizeThatShowsItAgain) {
    for (int i = 0; i < OpusFrameSizes().size(); ++i) {
        TOpusOpties opus;
        // The index field keeps its built-in value, so only the size can lead back to item i.
        opus.FrameSize = OpusFrameSizeOfItem(i);
        EXPECT_EQ(OpusFrameSizeIndex(opus), i) << OpusFrameSizes()[i].toStdString();
    }
}

} // namespace

} // namespace encoderoptions_test
