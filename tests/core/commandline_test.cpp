// Option presence and values as the start-up reads them.
#include "core/commandline.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsTakeOneOrTwoDashesAndAreCaseSensitive)
{
    CommandLine line("/usr/bin/vykmusicplayer", {"-shuffle", "--noshuffle", "-Help"});
    EXPECT_TRUE(line.HasOption("shuffle"));
    EXPECT_TRUE(line.HasOption("noshuffle"));
    EXPECT_FALSE(line.HasOption("help"));
    EXPECT_FALSE(line.HasOption("h"));
}

struct ValueCase {
    QStringList arguments;
    const char *want;
    bool present;
};
class LibraryValue : public ::testing::TestWithParam<ValueCase> {};
TEST_P(LibraryValue, ByLongNameOrShortLetter)
{
    CommandLine line("/p/vykmusicplayer", GetParam().arguments);
    EXPECT_EQ(line.HasOption("library") || line.HasOption("l"), GetParam().present);
    EXPECT_EQ(line.OptionValue('l', "library"), GetParam().want);
}
INSTANTIATE_TEST_SUITE_P(CommandLine, LibraryValue,
                         ::testing::Values(ValueCase{{"--library=Jazz"}, "Jazz", true},
                                           ValueCase{{"-library=Two words"}, "Two words", true},
                                           ValueCase{{"--library="}, "", true}, ValueCase{{"-l", "Jazz"}, "Jazz", true},
                                           ValueCase{{"-l=Rock"}, "Rock", true}, ValueCase{{"-shuffle"}, "", false}));

TEST(CommandLine, HelpTextStartsAndEndsWithAnEmptyLine)
{
    QStringList lines = CommandLineHelpText().split('\n');
    ASSERT_GE(lines.size(), 26);
    EXPECT_EQ(lines.at(0), "");
    EXPECT_EQ(lines.at(1), "Usage:");
    EXPECT_EQ(lines.at(7), "-h: Shows this help message");
    EXPECT_EQ(lines.at(25), ""); // line 26 of the text, then the final line break
}
