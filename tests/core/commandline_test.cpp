// Option presence and values as the start-up reads them, and the help text.
#include "core/commandline.h"

#include "support/casename.h"
#include "support/tempdir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace commandline_test {

// Gives CommandLine a program path and a list of arguments, then asks for presence, value and raw
// position. The case tables check presence and value separately, since an option can be present
// with an empty value, and a value can be found by letter while the long name is absent. The help
// text is compared with one literal twice, as returned and as printed, so the two cannot drift
// apart.
TEST(CommandLine, OptionsTakeOneOrTwoDashesAndAreCaseSensitive) {
    CommandLine line("/usr/bin/vykmusicplayer", {"-shuffle", "--noshuffle", "-Help"});
    EXPECT_TRUE(line.HasOption("shuffle"));
    EXPECT_TRUE(line.HasOption("noshuffle"));
    EXPECT_FALSE(line.HasOption("help"));
    EXPECT_FALSE(line.HasOption("h"));
}

// An empty value does not tell whether the option was given, so both answers are kept:
// "--library=" and "-shuffle" both give "", but only the first has the option present.
struct ValueCase {
    QStringList arguments;
    const char *want;
    bool present;
};
class LibraryValue : public ::testing::TestWithParam<ValueCase> {};
TEST_P(LibraryValue, ByLongNameOrShortLetter) {
    CommandLine line("/p/vykmusicplayer", GetParam().arguments);
    // This form accepts either the letter or the long name, so "-l Jazz" counts as present. A
    // following argument that starts with a dash is not taken as the value: "-l -shuffle" gives
    // presence and "".
    EXPECT_EQ(line.HasOption('l', "library"), GetParam().present);
    EXPECT_EQ(line.OptionValue('l', "library"), GetParam().want);
}
// With one dash, "=" is part of the name: such an argument names no known option.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, LibraryValue,
    ::testing::Values(ValueCase{{"--library=Jazz"}, "Jazz", true},
                      ValueCase{{"-library=Two words"}, "", false}, ValueCase{{"--library="}, "", true},
                      ValueCase{{"-l", "Jazz"}, "Jazz", true},
                      ValueCase{{"-library", "Two words"}, "Two words", true},
                      ValueCase{{"-l=Rock"}, "", false}, ValueCase{{"-shuffle"}, "", false},
                      ValueCase{{"--Library=x"}, "", false}, ValueCase{{"-L", "x"}, "", false},
                      ValueCase{{"--library"}, "", true}, ValueCase{{"-l", "-shuffle"}, "", true},
                      ValueCase{{"-l"}, "", true},
                      // The letter is looked up before the name.
                      ValueCase{{"--library=Long", "-l", "Short"}, "Short", true},
                      ValueCase{{"-l", "Short", "--library=Long"}, "Short", true},
                      // The last repetition counts.
                      ValueCase{{"--library=One", "--library=Two"}, "Two", true},
                      // "=" splits at its first occurrence; the rest is the value.
                      ValueCase{{"--library=a=b"}, "a=b", true}),
    CaseNamer([](const auto &c) { return c.arguments.join(" "); }));

// One option line and what each start-up reading of it gives.
struct LineCase {
    QStringList arguments;
    const char *option;
    // A null QChar stands for an option that is asked for by its name alone.
    QChar letter;
    bool present;
    const char *value;
};
class OptionLine : public ::testing::TestWithParam<LineCase> {};
TEST_P(OptionLine, GivesPresenceAndValue) {
    const LineCase &c = GetParam();
    CommandLine line("/p/vykmusicplayer", c.arguments);
    // Presence is asked by name only, but the value by letter or name. For "-y radio" the name
    // "autoplay" is therefore absent while the value is "radio". The option is added to the
    // message because several cases share the same arguments.
    EXPECT_EQ(line.HasOption(c.option), c.present) << c.option;
    EXPECT_EQ(line.OptionValue(c.letter, c.option), c.value) << c.option;
}
INSTANTIATE_TEST_SUITE_P(
    CommandLine, OptionLine,
    ::testing::Values(LineCase{{"-h"}, "h", QChar(), true, ""}, LineCase{{"--h"}, "h", QChar(), true, ""},
                      LineCase{{"-help"}, "help", QChar(), true, ""},
                      LineCase{{"--help"}, "help", QChar(), true, ""},
                      LineCase{{"--help"}, "h", QChar(), false, ""},
                      LineCase{{"--autoplay=radio", "--nr=12"}, "autoplay", 'y', true, "radio"},
                      LineCase{{"--autoplay=radio", "--nr=12"}, "nr", 'n', true, "12"},
                      LineCase{{"-autoplay", "radio", "-nr", "12"}, "autoplay", 'y', true, "radio"},
                      LineCase{{"-autoplay", "radio", "-nr", "12"}, "nr", 'n', true, "12"},
                      LineCase{{"-autoplay=radio"}, "autoplay", 'y', false, ""},
                      LineCase{{"-autoplay", "-playlist", "Party"}, "autoplay", 'y', true, ""},
                      LineCase{{"-autoplay", "-playlist", "Party"}, "playlist", 'p', true, "Party"},
                      LineCase{{"-y", "radio"}, "autoplay", 'y', false, "radio"},
                      LineCase{{"--artist=Abba Gold"}, "artist", 'a', true, "Abba Gold"},
                      LineCase{{"-a", "Queen"}, "artist", 'a', false, "Queen"},
                      // A lone "-" and plain words are no options.
                      LineCase{{"-", "help"}, "help", QChar(), false, ""},
                      LineCase{{"help"}, "help", QChar(), false, ""}),
    CaseNamer([](const auto &c) { return c.arguments.join(" "); }));

TEST(CommandLine, RawParametersKeepTheirPlace) {
    CommandLine line("/p/vykmusicplayer", {"-cdb", "400"});
    // Counting starts at the first argument, not at the program path, and the dash is kept. An
    // index past the end gives an empty string.
    EXPECT_EQ(line.Parameter(0), "-cdb");
    EXPECT_EQ(line.Parameter(1), "400");
    EXPECT_EQ(line.Parameter(2), "");
}

namespace {
// The help text as users see it, 26 lines each ended by a line break.
const char kHelpText[] = R"(
Usage:

VykMusicPlayer [options]

Possible options/parameters are:

-h: Shows this help message
-startwizard: Starts VykMusicPlayer as it was the first time.  The start wizard is shown
-cdb: The audiobuffer specified in the settings menu is used
-minimized: Minimize VykMusicPlayer after loading
-fullscreen: Start the player fullscreen
-shuffle: Select Random order
-noshuffle: Don't use random order
-iminahurry: Load files only from DB.  Do not save DB at close

-autoplay [options]: Starts to play music from the previous used library
  --artist="artist": Stars playing the artist specified
  --playlist="playlist": Select the songs from "playlist"
  --mediamode: Select the fullscreen Mediamode (not yet for streams)
  --library="library": Select the library with name "library", when not found, the previous used library is used

-autoplay=radio [options]: Starts to play Radiostream
  --nr=xx: Select station xx from the list
  --preset=xx:  Play the station at the chosen preset

)";
} // namespace

TEST(CommandLine, HelpTextIsExactlyTheTwentySixLines) {
    const QByteArray text = CommandLineHelpText().toUtf8();
    // The raw literal begins right after its opening parenthesis, so its first byte is a line
    // break, which is the first of the 26.
    EXPECT_EQ(text, QByteArray(kHelpText));
    // Counted apart from the comparison, so that editing the text and the literal together still
    // has to keep the number of lines.
    EXPECT_EQ(text.count('\n'), 26);
}

TEST(CommandLine, PrintCommandLineHelpWritesTheTextToStandardOutput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("stdout");
    // Sends out what the test runner has buffered so far, so that it reaches the real output
    // before the stream is redirected.
    std::fflush(stdout);
    // freopen closes the descriptor behind stdout; this second one keeps the real output open so
    // that it can be put back.
    const int saved = dup(fileno(stdout));
    ASSERT_TRUE(std::freopen(path.toLocal8Bit().constData(), "w", stdout));
    PrintCommandLineHelp();
    // Output to a file is buffered in full. Without this flush the file would still lack the text
    // when it is read, and the text would come out on the real output later.
    std::fflush(stdout);
    // Puts the real output back under the stream's descriptor, after which the saved copy can be
    // closed. This comes before the check so that a failure message is seen and does not go into
    // the file.
    dup2(saved, fileno(stdout));
    close(saved);
    EXPECT_EQ(ReadBytes(path), QByteArray(kHelpText));
}

} // namespace commandline_test
