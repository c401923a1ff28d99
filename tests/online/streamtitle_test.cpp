// Stream titles and server headers of radio streams: the title cut, the "is it new" rule,
// the split by the station's title order, the header labels and the masked log address.
#include "online/radioplayer.h"
#include "online/radiostate.h"
#include "online/streamtitle.h"
#include "playback/playstate.h"
#include "support/casename.h"

#include <gtest/gtest.h>

namespace streamtitle_test {

namespace {

struct MetaCase {
    const char *meta;
    std::optional<QString> title;
};
class StreamTitleCut : public ::testing::TestWithParam<MetaCase> {};
TEST_P(StreamTitleCut, EndsAtTheClosingQuote) {
    EXPECT_EQ(StreamTitleFromMeta(QString::fromUtf8(GetParam().meta)), GetParam().title);
}
INSTANTIATE_TEST_SUITE_P(
    Meta, StreamTitleCut,
    ::testing::Values(MetaCase{"StreamTitle='Artist - Title';StreamUrl='';", QString("Artist - Title")},
                      MetaCase{"StreamTitle='AC;DC - Song';", QString("AC;DC - Song")},
                      MetaCase{"StreamUrl='x';StreamTitle='A - B';", QString("A - B")},
                      MetaCase{"StreamTitle='It''s - here", QString("It''s - here")},
                      MetaCase{"StreamTitle='Open end'", QString("Open end")},
                      MetaCase{"StreamTitle='';", QString("")},
                      MetaCase{"StreamTitle='Caf\xc3\xa9 - Cr\xc3\xa8me';",
                               QString::fromUtf8("Caf\xc3\xa9 - Cr\xc3\xa8me")},
                      MetaCase{"StreamUrl='only';", std::nullopt}, MetaCase{"", std::nullopt}),
    CaseNamer([](const auto &c) { return c.meta; }));

struct SplitCase {
    const char *title;
    char order;
    std::optional<std::pair<QString, QString>> artistTitle;
};
class StreamTitleSplit : public ::testing::TestWithParam<SplitCase> {};
TEST_P(StreamTitleSplit, FollowsTheStationsOrder) {
    std::optional<ArtistAndTitle> split = SplitStreamTitle(GetParam().title, QChar(GetParam().order));
    ASSERT_EQ(split.has_value(), GetParam().artistTitle.has_value());
    if (split) {
        EXPECT_EQ(split->Artist, GetParam().artistTitle->first);
        EXPECT_EQ(split->Title, GetParam().artistTitle->second);
    }
}
INSTANTIATE_TEST_SUITE_P(
    Titles, StreamTitleSplit,
    ::testing::Values(SplitCase{"Artist - Title", '0', std::pair{QString("Artist"), QString("Title")}},
                      SplitCase{"Artist - Title", '1', std::pair{QString("Title"), QString("Artist")}},
                      SplitCase{"Artist - Title", ' ', std::pair{QString("Artist"), QString("Title")}},
                      SplitCase{"A - B - C", '0', std::pair{QString("A"), QString("B - C")}},
                      SplitCase{"Artist -Title", '0', std::pair{QString("Artist"), QString("Title")}},
                      SplitCase{"News", '0', std::nullopt}, SplitCase{"A -", '0', std::nullopt},
                      SplitCase{" - leading", '0', std::nullopt}),
    CaseNamer([](const auto &c) { return std::string(c.title) + "_order_" + std::string(1, c.order); }));

TEST(StreamTitleNew, SameOrContinuedTitlesAreNotNew) {
    EXPECT_TRUE(IsNewStreamTitle("A - B", ""));
    EXPECT_TRUE(IsNewStreamTitle("C - D", "A - B"));
    EXPECT_FALSE(IsNewStreamTitle("A - B", "A - B"));
    EXPECT_FALSE(IsNewStreamTitle("A - B (Live)", "A - B"));
}

TEST(IcyHeaders, NameAndBitrateAsSent) {
    const std::string longName = "icy-name:" + std::string(100, 'n');
    IcyLabels labels = IcyLabelsFromHeaders({"HTTP/1.0 200 OK", "icy-name:Test Station", "icy-br:128"});
    EXPECT_EQ(labels.Program, "Test Station");
    EXPECT_EQ(labels.Bitrate, "bitrate: 128");
    labels = IcyLabelsFromHeaders({"ICY 200 OK", longName, "icy-br: 64"});
    EXPECT_EQ(labels.Program, QString(80, u'n'));
    EXPECT_EQ(labels.Bitrate, "bitrate:  64") << "the server's spacing is kept";
    labels = IcyLabelsFromHeaders({"icy-name:\xc3\x9c"
                                   "ber Radio"});
    EXPECT_EQ(labels.Program, QString::fromUtf8("\xc3\x9c"
                                                "ber Radio"));
    labels = IcyLabelsFromHeaders({"HTTP/1.1 200 OK", "Content-Type: audio/mpeg"});
    EXPECT_TRUE(labels.Program.isEmpty() && labels.Bitrate.isEmpty());
}

TEST(RadioAddress, OnlyWebStreamsOpen) {
    EXPECT_TRUE(IsPlayableStreamUrl("http://127.0.0.1:8000/radio.mp3"));
    EXPECT_TRUE(IsPlayableStreamUrl("HTTPS://radio.example/live"));
    RadioState radio;
    for (const char *url : {"file:///etc/passwd", "data:audio/mpeg;base64,AAAA", "ftp://h/x", "/download/x",
                            "", "http://", "javascript:alert(1)"}) {
        EXPECT_FALSE(IsPlayableStreamUrl(url)) << url;
        EXPECT_EQ(OpenRadioStream(radio, url), 0u) << url;
    }
}

TEST(RadioAddress, LogMasksSecrets) {
    const QString masked = MaskedUrlForLog("http://user:secret@host:8000/live?token=abc&x=1&api_key=k");
    EXPECT_FALSE(masked.contains("secret"));
    EXPECT_FALSE(masked.contains("abc"));
    EXPECT_FALSE(masked.contains("=k"));
    EXPECT_TRUE(masked.contains("x=1"));
    EXPECT_EQ(MaskedUrlForLog("http://host/live.mp3"), "http://host/live.mp3");
}

TEST(RadioReconnect, OnlyALostRadioConnectionWithNoWaitPending) {
    EXPECT_TRUE(RadioReconnectDue(kStreamRadio, true, false));
    EXPECT_FALSE(RadioReconnectDue(kStreamRadio, true, true));
    EXPECT_FALSE(RadioReconnectDue(kStreamRadio, false, false));
    EXPECT_FALSE(RadioReconnectDue(kStreamDeckA, true, false));
}

TEST(WebStreamBar, MultipleOfTheFileLengthByKind) {
    const int64_t big = int64_t(300) << 20; // 300 MiB: 8 or 16 times it passes 2^31
    struct Case {
        uint8_t Stream;
        const char *Url;
        int64_t Length, Maximum;
    } cases[] = {
        {kStreamPodcast, "http://h/ep.mp3", 1000, 8000},
        {kStreamPodcast, "http://h/ep.ogg", 1000, 8000},
        {kStreamArchive, "http://h/a.ogg", 1000, 16000},
        {kStreamArchive, "http://h/a.mp3", 1000, 7000},
        {kStreamArchive, ".ogg/a.mp3", 1000, 7000}, // ".ogg" must come after the first character
        {kStreamPodcast, "http://h/ep.mp3", big, 8 * big},
        {kStreamArchive, "http://h/a.ogg", big, 16 * big},
        {kStreamPodcast, "http://h/ep.mp3", 0, 0}, // the server gave no length
        {kStreamArchive, "http://h/a.ogg", -1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WebStreamBarMaximum(c.Stream, c.Url, c.Length), c.Maximum) << c.Url << " " << c.Length;
}

} // namespace

} // namespace streamtitle_test
