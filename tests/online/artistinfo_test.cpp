// The artist information's file format, the scanning of the services' answers and the
// request addresses.
#include "online/artistinfo.h"

#include "artistinfoanswers.h"
#include "core/download.h"
#include "support/casename.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace artistinfo_test {

namespace {

// Checks text functions that need no network: reading and composing the artist file, scanning
// service answers, and building and masking request addresses. Canned answers pass through Lines,
// which gives the scanners the list of lines they take, while the file parser gets the whole text.
// One test chains the two halves, composing a file from a scanned answer and parsing it again.
QStringList Lines(const QByteArray &text) {
    QStringList lines = QString::fromUtf8(text).split('\n');
    // "a\nb\n" splits into "a", "b" and an empty piece, which is dropped here. Without this the
    // empty piece would be the last line, and the tests of how the last line is treated would test
    // nothing. Empty text still gives one empty line.
    if (text.endsWith('\n'))
        lines.removeLast();
    return lines;
}

TEST(ArtistInfoFile, ReadsEverySectionAndNeverTheLastLineAsARow) {
    const ArtistInfo info = ParseArtistInfoText(QString::fromUtf8(ServiceAnswer()));
    EXPECT_EQ(info.Biography, QStringList{"Cher is a singer."});
    EXPECT_EQ(info.Similar, "Madonna; Sonny & Cher");
    EXPECT_EQ(info.Genre, "pop");
    // "x" is too short to be a row; a row without ";" is all year; the last line is no row.
    EXPECT_EQ(info.Discography, (QList<QStringList>{{"Believe", "1998"}, {"", "Greatest Hits"}}));
}

TEST(ArtistInfoFile, FileEndingAfterTheBiographyKeepsTheDashes) {
    // The first line is passed over whatever it says, and the blank line inside the biography is
    // kept. With no further sections, the dashes are what the other fields start from.
    const ArtistInfo info = ParseArtistInfoText("whatever\nline one\n\nline three\n");
    EXPECT_EQ(info.Biography, (QStringList{"line one", "", "line three"}));
    EXPECT_EQ(info.Similar, "-");
    EXPECT_EQ(info.Genre, "-");
    EXPECT_TRUE(info.Discography.isEmpty());
}

// An empty path means that there is no cache file. It results from the slug "unknown" in any
// letter case, an empty slug or an empty directory.
TEST(ArtistInfoFile, UnknownAndEmptySlugsHaveNoCacheFile) {
    EXPECT_EQ(ArtistInfoCacheFile("/c/artist", "cher"), "/c/artist/cher");
    for (const char *slug : {"unknown", "Unknown", "UNKNOWN", ""})
        EXPECT_EQ(ArtistInfoCacheFile("/c/artist", slug), "") << slug;
    EXPECT_EQ(ArtistInfoCacheFile("", "cher"), "");
}

struct AcceptCase {
    const char *body;
    bool accepted;
};
class ServiceAnswerRule : public ::testing::TestWithParam<AcceptCase> {};
// Only the first line's length counts: "abc" just passes, "ok" has two characters, and a leading
// "\r\n" leaves at most one, even though a proper "[ARTIST]" line follows.
TEST_P(ServiceAnswerRule, IsTakenOnlyWithAFirstLineOfThreeCharactersAndNoHtml) {
    EXPECT_EQ(ArtistServiceAnswerAccepted(GetParam().body), GetParam().accepted) << GetParam().body;
}
INSTANTIATE_TEST_SUITE_P(ArtistInfo, ServiceAnswerRule,
                         ::testing::Values(AcceptCase{"[ARTIST]\nbio\n", true}, AcceptCase{"abc", true},
                                           AcceptCase{"ok\n[ARTIST]\n", false}, AcceptCase{"", false},
                                           AcceptCase{"<!DOCTYPE html>\n<p>x</p>\n", false},
                                           AcceptCase{"\r\n[ARTIST]\n", false}),
                         CaseNamer([](const auto &c) { return std::string(*c.body ? c.body : "empty"); }));

TEST(ArtistGetInfoAnswer, GivesIdSimilarArtistsTagsAndBiography) {
    const ArtistGetInfo info = ParseArtistGetInfo(Lines(GetInfoAnswer()));
    EXPECT_EQ(info.Mbid, "bfcc6d75-a6a5-4bc6-8282-47aec8531818");
    // Entities in names are still encoded at this stage; ComposeArtistInfoFile replaces them when
    // the file is written.
    EXPECT_EQ(info.Similar, "Sonny &amp; Cher; Madonna"); // the artist's own name is not similar
    EXPECT_EQ(info.Tags, "pop; dance");
    // The biography, in contrast, is decoded while scanning: two "&#10;" in a row end one line and
    // leave an empty one.
    EXPECT_EQ(info.Biography, (QStringList{"Cher is a singer.", "", "She acts."}));
    EXPECT_TRUE(ArtistGetInfoWorthKeeping(info));
}

TEST(ArtistGetInfoAnswer, ContentTagsGoInAnyCaseAndALinkStandsApart) {
    const ArtistGetInfo info = ParseArtistGetInfo(
        Lines(GetInfoAnswer("<content>A &quot;B&quot;&#10;&lt;a href=\"http://x.example\"&gt;More&lt;/a&gt;</CONTENT>")));
    // The link gets a line of its own after a line holding one space, which is not the same as the
    // empty line that a doubled "&#10;" gives.
    EXPECT_EQ(info.Biography, (QStringList{"A \"B\"", " ", "<a href=\"http://x.example\">More</a>"}));
}

TEST(ArtistGetInfoAnswer, ContentOnTheLastLineAndAnEmptyAnswerGiveNothingToKeep) {
    QByteArray answer = GetInfoAnswer();
    // Cutting here and adding no line feed makes the content the very last line, which the scanner
    // does not read.
    answer.truncate(answer.indexOf("<content>"));
    answer += "<content>cut off here</content>";
    EXPECT_TRUE(ParseArtistGetInfo(Lines(answer)).Biography.isEmpty());

    const ArtistGetInfo nothing = ParseArtistGetInfo(Lines("<lfm status=\"failed\">\n<error code=\"6\"/>\n</lfm>\n"));
    EXPECT_FALSE(ArtistGetInfoWorthKeeping(nothing));
}

// The round trip keeps the blank biography line, and the file ends with the "[DISCOGRAPHY]"
// heading, so no rows can come back.
TEST(ArtistGetInfoAnswer, ComposedFileReadsBackWithEntitiesReplacedAndNoRows) {
    const QByteArray file = ComposeArtistInfoFile(ParseArtistGetInfo(Lines(GetInfoAnswer())));
    EXPECT_TRUE(file.startsWith("[ARTIST]\nCher is a singer.\n\nShe acts.\n[SIMILAR]\n"));
    EXPECT_TRUE(file.endsWith("[MBID]\nbfcc6d75-a6a5-4bc6-8282-47aec8531818\n[DISCOGRAPHY]\n"));
    const ArtistInfo info = ParseArtistInfoText(QString::fromUtf8(file));
    EXPECT_EQ(info.Biography, (QStringList{"Cher is a singer.", "", "She acts."}));
    EXPECT_EQ(info.Similar, "Sonny & Cher; Madonna");
    EXPECT_EQ(info.Genre, "pop; dance");
    EXPECT_TRUE(info.Discography.isEmpty());
}

TEST(TopTracks, AnswerIsFilteredToOneLinePerTrack) {
    // The count comes from the playcount element, not from the listeners element beside it, and
    // "&amp;" is replaced in the track name.
    EXPECT_EQ(FilterTopTracks(Lines(TopTracksAnswer())),
              (QStringList{"Believe   -  1234 times played", "Strong Enough & More   -  567 times played"}));
    EXPECT_TRUE(FilterTopTracks({}).isEmpty());
}

// The artist arrives already encoded for a query, with "+" for a space, so the address builder
// must mend what is left bare without encoding twice.
struct AddressCase {
    const char *wikiArtist, *wantArtist;
};
class ServiceAddress : public ::testing::TestWithParam<AddressCase> {};
TEST_P(ServiceAddress, ArtistStaysInsideItsParameter) {
    const QString url = ArtistGetInfoUrl("http://127.0.0.1:9", GetParam().wikiArtist, "k&y");
    EXPECT_EQ(url, QString("http://127.0.0.1:9/2.0/?method=artist.getinfo&artist=") + GetParam().wantArtist +
                       "&api_key=k%26y");
    // Exactly method, artist and api_key. A bare "&" in the artist or the key would add an item,
    // and a bare "#" would turn the rest, key included, into a fragment.
    EXPECT_EQ(QUrlQuery(QUrl(url)).queryItems().size(), 3);
}
// Existing escapes such as "%2F" and "%27" stay as they are, while the "%" in "100%+Pure" starts
// no escape and becomes "%25".
INSTANTIATE_TEST_SUITE_P(ArtistInfo, ServiceAddress,
                         ::testing::Values(AddressCase{"Simon+&+Garfunkel", "Simon+%26+Garfunkel"},
                                           AddressCase{"AC%2FDC", "AC%2FDC"},
                                           AddressCase{"Guns+N%27+Roses", "Guns+N%27+Roses"},
                                           AddressCase{"100%+Pure#1", "100%25+Pure%231"},
                                           AddressCase{"Bj\xc3\xb6rk", "Bj%C3%B6rk"}),
                         CaseNamer([](const auto &c) { return c.wikiArtist; }));

TEST(ArtistInfoAddresses, SlugIsEncodedWholeAndNoSiteAsksNothing) {
    // A slug is plain text, so here "+" does become "%2B", unlike in the artist parameter.
    // Letters, "-", ".", "_" and "~" pass unchanged.
    EXPECT_EQ(ArtistServiceUrl("http://h", "a#b+c-d.e_f~g"), "http://h/php/info_artist.php?artiest=a%23b%2Bc-d.e_f~g");
    EXPECT_EQ(ArtistServiceUrl("http://h", "bj\xc3\xb6rk"), "http://h/php/info_artist.php?artiest=bj%C3%B6rk");
    EXPECT_EQ(TopTracksUrl("http://h", "Cher", "key"), "http://h/2.0/?method=artist.getTopTracks&artist=Cher&api_key=key");
    EXPECT_EQ(ArtistServiceUrl("", "cher"), "");
    EXPECT_EQ(ArtistGetInfoUrl("", "Cher", "key"), "");
}

TEST(ArtistInfoAddresses, KeyIsMaskedInLogLines) {
    // The masked value ends at the colon here and at the "&" below, so the rest of the log line
    // stays readable. The parameter name is matched in any letter case and kept as written.
    EXPECT_EQ(MaskApiKeys("Download http://h/2.0/?method=m&artist=A&api_key=0123abcd: Not Found"),
              "Download http://h/2.0/?method=m&artist=A&api_key=***: Not Found");
    EXPECT_EQ(MaskApiKeys("x?API_KEY=secret&y=1"), "x?API_KEY=***&y=1");
}

} // namespace

} // namespace artistinfo_test
