// The lyrics-site plug-ins: reading a plug-in file, building the request address and
// cutting the lyrics out of a page.
#include "online/fetchlyrics.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fetchlyrics_test {

namespace {

// A plug-in with both optional sections and two replace pairs, its lines as the format has them.
QByteArray FullPlugin() {
    // The format goes by line position, so adding or removing a line here shifts the fields that
    // follow. Lines reading "skipped" only hold a place. Some values are chosen to be awkward:
    // "-x" is longer than the one character that is kept, 259 does not fit in a byte, and the
    // closing "0" is what turns SplitOnBreaks off.
    return "VYK Lyrics Plugin\n"
           "Test Lyrics\n"
           "http://127.0.0.1:8000\n"
           "/{a}/{artist}/{title}.html\n"
           "[IGNORECHARS]\n"
           "'\n"
           "[REPLACECHARS]\n"
           " \n"
           "-x\n"
           "&\n"
           "+\n"
           "[DROP]\n"
           "<div class=\"lyricbox\">\n"
           "<!-- start -->\n"
           "skipped\n"
           "[READ]\n"
           "<!-- end -->\n"
           "</div>\n"
           "skipped\n"
           "skipped\n"
           "259\n"
           "Not found\n"
           "skipped\n"
           "skipped\n"
           "1\n"
           "0\n";
}

TEST(LyricsPlugin, ReadsEveryFieldOfAFullFile) {
    // LoadPluginText takes the bytes directly, so the parsing is tested without a file on disk.
    TLyrics lyrics;
    lyrics.LoadPluginText(FullPlugin());
    EXPECT_EQ(lyrics.SiteName, "Test Lyrics");
    EXPECT_EQ(lyrics.BaseURL, "http://127.0.0.1:8000");
    EXPECT_EQ(lyrics.URLTemplate, "/{a}/{artist}/{title}.html");
    EXPECT_EQ(lyrics.IgnoreChars, "'");
    EXPECT_EQ(lyrics.ReplaceChars1, " ");
    EXPECT_EQ(lyrics.ReplaceWith1, "-") << "only the first character of the replacement line counts";
    EXPECT_EQ(lyrics.ReplaceChars2, "&");
    EXPECT_EQ(lyrics.ReplaceWith2, "+");
    EXPECT_EQ(lyrics.BeginMarker1, "<div class=\"lyricbox\">");
    EXPECT_EQ(lyrics.BeginMarker2, "<!-- start -->");
    EXPECT_EQ(lyrics.EndMarker1, "<!-- end -->");
    EXPECT_EQ(lyrics.EndMarker2, "</div>");
    // The file says 259, and 259 - 256 = 3 is what remains. A plug-in that asks for 256 lines
    // would therefore end up with 0.
    EXPECT_EQ(lyrics.NotFoundLines, 3) << "kept modulo 256";
    EXPECT_EQ(lyrics.NotFoundText, "Not found");
    EXPECT_EQ(lyrics.BeginLineOffset, 1);
    EXPECT_FALSE(lyrics.SplitOnBreaks);
}

// Without the optional sections the lines move up: the reader's look-ahead line is the
// "[DROP]" header, and a missing last line reads as empty (split on: not "0").
TEST(LyricsPlugin, LinesMoveUpWithoutTheOptionalSections) {
    TLyrics lyrics;
    // Windows line ends are used throughout, and the expected values hold no "\r", so the reader
    // has to strip it. The empty line after BEGIN is the unused second begin marker, and the one
    // after END is the unused second end marker. The text stops after the "2", which leaves the
    // split setting without a line.
    lyrics.LoadPluginText("VYK Lyrics Plugin\r\nSite\r\nhttps://lyrics.test\r\n/{artist}\r\n[DROP]\r\nBEGIN\r\n\r\n"
                          "x\r\n[READ]\r\nEND\r\n\r\nx\r\nx\r\nabc\r\nNone\r\nx\r\nx\r\n2\r\n");
    EXPECT_EQ(lyrics.IgnoreChars, "");
    EXPECT_EQ(lyrics.ReplaceChars1, "");
    EXPECT_EQ(lyrics.BeginMarker1, "BEGIN");
    EXPECT_EQ(lyrics.EndMarker1, "END");
    EXPECT_EQ(lyrics.NotFoundLines, 0) << "not a number reads as 0";
    EXPECT_EQ(lyrics.NotFoundText, "None");
    EXPECT_EQ(lyrics.BeginLineOffset, 2);
    EXPECT_TRUE(lyrics.SplitOnBreaks);
}

TEST(LyricsPlugin, ForeignOrMissingFileLeavesEverythingEmpty) {
    TLyrics lyrics;
    // The first line decides whether the file is a plug-in at all. The name, address and template
    // below it are well formed, yet none of them may be taken over.
    lyrics.LoadPluginText("Some Other Plugin\nSite\nhttp://127.0.0.1:1\n/{artist}\n");
    EXPECT_EQ(lyrics.SiteName, "");
    EXPECT_EQ(lyrics.BaseURL, "");
    // With base and template both empty the built address is empty too, which IsFetchableURL has
    // to turn down.
    lyrics.BuildURL("Artist", "Title");
    EXPECT_EQ(lyrics.URL, "");
    EXPECT_FALSE(lyrics.IsFetchableURL()) << "an empty address is never asked for";
    lyrics.LoadPlugin("/nonexistent/plugin.lpl");
    EXPECT_EQ(lyrics.BaseURL, "");
}

TEST(LyricsPlugin, FindsPluginFilesInSubFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteBytes(dir.path() + "/a.lpl", FullPlugin()));
    // The test never makes the folder "more" itself; it relies on WriteBytes creating it.
    ASSERT_TRUE(WriteBytes(dir.path() + "/more/b.lpl", FullPlugin()));
    ASSERT_TRUE(WriteBytes(dir.path() + "/readme.txt", "x"));
    TLyrics lyrics;
    lyrics.FindPlugins(dir.path());
    // The lists are compared in order, with full paths: the file in the top folder comes before
    // the one in the sub-folder, and readme.txt is left out.
    EXPECT_EQ(lyrics.PluginFiles, QStringList({dir.path() + "/a.lpl", dir.path() + "/more/b.lpl"}));
}

// The rows below fill these fields by position, so a new field belongs at the end or every row
// must change. The last one, want, is only the part of the address after the base.
struct UrlCase {
    const char *ignore, *replace1, *with1, *pathTemplate, *artist, *title, *want;
};
class LyricsUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(LyricsUrl, FillsTheTemplate) {
    const UrlCase &c = GetParam();
    TLyrics lyrics;
    // The fields are set by hand instead of through a plug-in text, so a failing row points at
    // BuildURL and not at the reader.
    lyrics.BaseURL = "http://127.0.0.1:8000";
    lyrics.IgnoreChars = c.ignore;
    lyrics.ReplaceChars1 = c.replace1;
    lyrics.ReplaceWith1 = c.with1;
    lyrics.URLTemplate = c.pathTemplate;
    lyrics.BuildURL(QString::fromUtf8(c.artist), QString::fromUtf8(c.title));
    EXPECT_EQ(lyrics.URL.toStdString(), std::string("http://127.0.0.1:8000") + c.want);
}

// {a} is the artist's first character in lower case, or "0-9" for a digit, as for 2Pac. {artist}
// is put in lower case, while {Artist} and {Title} get one capital at the very start: "guns n
// roses" gives "Guns%20n%20roses". Ignored characters go and replacements are made before the
// percent encoding: "Guns N' Roses" loses its "'", its blanks become "-", and "guns-n-roses" needs
// no encoding. An empty replacement deletes the character, so "my song" becomes "Mysong". Literal
// text in the template, such as the "+" between two fields, stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Plugin, LyricsUrl,
    ::testing::Values(UrlCase{"", "", "", "/{a}/{artist}.html", "2Pac", "", "/0-9/2pac.html"},
                      UrlCase{"", "", "", "/{Artist}", "guns n roses", "", "/Guns%20n%20roses"},
                      UrlCase{"'", " ", "-", "/{a}/{artist}/{title}.html", "Guns N' Roses", "Don't Cry",
                              "/g/guns-n-roses/dont-cry.html"},
                      UrlCase{"", ". ", "_", "/{artist}", "10.000 Maniacs", "", "/10000_maniacs"},
                      // Any replace pair turns "10.000" into "10000", not only one holding ".".
                      UrlCase{"", " ", "_", "/{artist}", "10.000 Maniacs", "", "/10000_maniacs"},
                      UrlCase{"", "", "", "/{artist}", "10.000 Maniacs", "", "/10.000%20maniacs"},
                      UrlCase{"", " ", "", "/{Title}", "x", "my song", "/Mysong"},
                      UrlCase{"", " ", "+", "/{artist}+{title}", "Ab C", "D e", "/ab+c+d+e"},
                      // Outside text never leaves its path segment.
                      UrlCase{"", " ", "-", "/{artist}/{title}", "AC/DC", "T.N.T.?#x",
                              "/ac%2Fdc/t.n.t.%3F%23x"},
                      UrlCase{"", "", "", "/{artist}", "user@evil", "", "/user%40evil"},
                      // Case changes touch ASCII letters only; other letters go in as UTF-8.
                      UrlCase{"", "", "", "/{artist}", "ÉMILIE Simon", "", "/%C3%89milie%20simon"},
                      UrlCase{"", "", "", "/{a}", "/x", "", "/%2F"}),
    CaseNamer([](const auto &c) { return std::string(c.pathTemplate) + "_" + c.artist + "_" + c.title; }));

TEST(LyricsPlugin, OnlyWebAddressesAreFetched) {
    // The empty base yields just "/a", which has no scheme. The other three carry a scheme that is
    // neither http nor https.
    for (const char *base : {"file:///etc", "ftp://127.0.0.1", "javascript:alert(1)//", ""}) {
        TLyrics lyrics;
        lyrics.BaseURL = base;
        lyrics.URLTemplate = "/{artist}";
        lyrics.BuildURL("a", "b");
        EXPECT_FALSE(lyrics.IsFetchableURL()) << base;
    }
    TLyrics lyrics;
    lyrics.BaseURL = "https://lyrics.test";
    // No template is set here, so the address is the bare base, and that is enough to be
    // fetchable.
    lyrics.BuildURL("a", "b");
    EXPECT_TRUE(lyrics.IsFetchableURL());
}

// A site with the usual markers: the lyrics between a begin and an end marker line.
TLyrics Site(uint8_t offset = 0) {
    TLyrics lyrics;
    lyrics.BeginMarker1 = "<div class=\"lyricbox\">";
    lyrics.EndMarker1 = "<!-- end -->";
    // Offset 0 starts the lyrics on the line after the begin marker, offset 1 on the marker's own
    // line.
    lyrics.BeginLineOffset = offset;
    lyrics.NotFoundLines = 3;
    lyrics.NotFoundText = "We do not have the lyrics";
    return lyrics;
}

// result is what FetchLyrics returns and lines is what it leaves in Lines. They are separate
// because a page can be cut successfully and still end with no lines, as in TooShortIsCleared.
struct CutCase {
    const char *name;
    TLyrics lyrics;
    const char *page;
    bool result;
    QStringList lines;
};
class LyricsCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(LyricsCut, KeepsOnlyTheLyrics) {
    // A copy is taken because FetchLyrics fills Lines in the object it is called on, while
    // GetParam hands out a const reference.
    CutCase c = GetParam();
    EXPECT_EQ(c.lyrics.FetchLyrics(c.page), c.result);
    EXPECT_EQ(c.lyrics.Lines, c.lines);
}

// Without markers or a not-found text the whole page counts as lyrics, so these cases exercise the
// splitting and clean-up alone.
TLyrics SplitSite() {
    TLyrics lyrics;
    lyrics.SplitOnBreaks = true;
    return lyrics;
}

// With markers set, both must be found and a further line must follow the end marker; otherwise
// the result is false and no lines are kept, even if lyrics were already collected. BetweenMarkers
// and EndMarkerOnTheLastLine differ in just that. In CleanUpRules the script block and the ad line
// vanish whole, but of the comment only its first and last line go, so "Fourth" stays. Paragraph
// tags inside the text turn into "\r" or "\n" within one entry, which LyricsTextLines splits
// later.
INSTANTIATE_TEST_SUITE_P(
    Plugin, LyricsCut,
    ::testing::Values(
        CutCase{"BetweenMarkers", Site(),
                "<html>\n<div class=\"lyricbox\">\nOne\nTwo\nThree\n<!-- end -->\n</html>\n", true,
                {"One", "Two", "Three"}},
        CutCase{"BeginMarkerOnLastLine", Site(), "<html>\n<div class=\"lyricbox\">", false, {}},
        CutCase{"NoBeginMarker", Site(), "<html>\nOne\nTwo\n", false, {}},
        CutCase{"OffsetOneKeepsTheMarkerLineAfterTheAnchor", Site(1),
                "<p>\n<div class=\"lyricbox\"><a href='/r'>First line\nSecond\nThird\n<!-- end -->\n</p>\n", true,
                {"First line", "Second", "Third"}},
        CutCase{"NotFoundTextBeforeTheMarker", Site(),
                "<p>We do not have the lyrics</p>\n<div class=\"lyricbox\">\nOne\n<!-- end -->\nx\n", false, {}},
        CutCase{"EndMarkerOnTheLastLine", Site(), "<div class=\"lyricbox\">\nOne\nTwo\n<!-- end -->", false, {}},
        CutCase{"EndMarkerMissing", Site(), "<div class=\"lyricbox\">\nOne\nTwo\nThree\n", false, {}},
        CutCase{"EndMarkerCutInItsLine", Site(),
                "<div class=\"lyricbox\">\nOne\nTwo\nThree <!-- end --> ads\n</html>\n", true,
                {"One", "Two", "Three"}},
        CutCase{"SplitAtBreaks", SplitSite(), "  a<br />b <br /> c  \n", true, {"a", "b", "c"}},
        CutCase{"CleanUpRules", SplitSite(),
                "First\n(adsbygoogle = window.adsbygoogle).push({});\nSecond\n<script>\nvar x;\n</script>\n"
                "Third\n<!-- x\nFourth\nx -->\nFifth\n<div class=\"x\">\nSixth\n<span class=\"s\">Seventh</span>\n"
                "<i>Eighth</i>\n&copy; 2013 &quot;Q&quot;\n\n\n",
                true,
                {"First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth", "(c) 2013 \"Q\""}},
        CutCase{"BreakTagsBecomeLineBreaksInsideALine", SplitSite(),
                "Intro\n<p>One</p>\nTwo\n<p class='verse'>Three\nEnd\n", true,
                {"Intro", "\rOne\r", "Two", "\nThree", "End"}},
        CutCase{"FirstLineAfterAnAttribute", SplitSite(), "<p class=\"x\">One\nTwo\nThree\n", true,
                {"One", "Two", "Three"}},
        CutCase{"TooShortIsCleared", SplitSite(), "ok\n", true, {}},
        CutCase{"EmptyPage", SplitSite(), "", false, {}}),
    [](const ::testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });

TEST(LyricsPlugin, NotFoundTextAmongTheFirstLinesClearsTheResult) {
    TLyrics lyrics;
    lyrics.NotFoundLines = 2;
    lyrics.NotFoundText = "No lyrics";
    EXPECT_TRUE(lyrics.FetchLyrics("Title\nNo lyrics for this song\nthird\nfourth\n"));
    EXPECT_TRUE(lyrics.Lines.isEmpty());
    EXPECT_TRUE(lyrics.FetchLyrics("Title\nsecond\nthird\nNo lyrics here\n"));
    EXPECT_EQ(lyrics.Lines.size(), 4) << "only the first NotFoundLines lines are searched";
}

TEST(LyricsPlugin, LineBreaksInsideALineBecomeLinesOfTheirOwn) {
    // The input is in the form FetchLyrics leaves behind. "\rOne\r" splits into "", "One" and "",
    // so a break at either end of an entry shows up as a blank line.
    EXPECT_EQ(LyricsTextLines({"\rOne\r", "Two", "\nThree"}), QStringList({"", "One", "", "Two", "", "Three"}));
}

} // namespace

} // namespace fetchlyrics_test
