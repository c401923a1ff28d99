// Server texts as UTF-8 (valid UTF-8 kept, anything else read as Windows-1252) and the
// addresses a network stream accepts.
#include "audio/net/textcodec.h"
#include "audio/net/url.h"

#include <gtest/gtest.h>

namespace net_text_test {

using namespace Audio::Net;

// Two kinds of check share this code. A table of raw byte strings goes through TextAsUtf8 one by
// one, each compared with the exact bytes expected, and address strings go through ParseUrl, whose
// parts are read back, or through ResolveUrl with a parsed base. A refused address shows as an
// empty result.
struct TextCase {
    const char *name;
    std::string raw;
    std::string utf8;
};
class ServerText : public ::testing::TestWithParam<TextCase> {};
TEST_P(ServerText, IsUtf8WhenValidElseWindows1252) {
    EXPECT_EQ(TextAsUtf8(GetParam().raw), GetParam().utf8);
}
// The last two rows fall back as whole texts. C0 AF is an overlong form, so each byte is converted
// alone: C0 becomes C3 80 and AF becomes C2 AF. E2 82 lacks its third byte, so E2 becomes C3 A2
// and 82, a low quote in Windows-1252, becomes E2 80 9A.
INSTANTIATE_TEST_SUITE_P(
    Net, ServerText,
    ::testing::Values(TextCase{"Ascii", "StreamTitle='A - B';", "StreamTitle='A - B';"},
                      TextCase{"Utf8Kept", "Caf\xc3\xa9 \xe2\x82\xac", "Caf\xc3\xa9 \xe2\x82\xac"},
                      TextCase{"Latin1", "Caf\xe9", "Caf\xc3\xa9"},
                      TextCase{"Cp1252Euro", "\x80 \x93x\x94", "\xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d"},
                      TextCase{"OverlongIsNotUtf8", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
                      TextCase{"CutSequence", "ab\xe2\x82", "ab\xc3\xa2\xe2\x80\x9a"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StreamAddress, OnlyHttpAndHttpsWithoutBlanksOrControls) {
    // The scheme matches in upper case too, the user part stays out of Host, and the fragment is
    // dropped from Target.
    auto url = ParseUrl("HTTPS://user:pw@radio.example:8443/live?x=1#frag");
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->Https);
    EXPECT_EQ(url->Host, "radio.example");
    EXPECT_EQ(url->Port, 8443);
    EXPECT_EQ(url->UserInfo, "user:pw");
    EXPECT_EQ(url->Target, "/live?x=1");
    // Besides foreign schemes, this refuses a missing host, ports outside 1 to 65535, and a CR LF
    // that would start a header line of its own in the request.
    for (const char *bad :
         {"file:///etc/passwd", "ftp://h/x", "mms://h/x", "http://h/a b", "http://h/\r\nX: y", "http://:80/",
          "http://h:0/", "http://h:70000/", "javascript:alert(1)"})
        EXPECT_FALSE(ParseUrl(bad)) << bad;
}

TEST(StreamAddress, RedirectTargetsResolveAgainstTheirBase) {
    // A relative name replaces what follows the last slash of the base path, its query included.
    auto base = *ParseUrl("http://h:8000/dir/list.pls?a=1");
    EXPECT_EQ(ResolveUrl(base, "stream.mp3")->Text(), "http://h:8000/dir/stream.mp3");
    EXPECT_EQ(ResolveUrl(base, "/top")->Text(), "http://h:8000/top");
    EXPECT_EQ(ResolveUrl(base, "//other/x")->Text(), "http://other/x");
    EXPECT_EQ(ResolveUrl(base, "https://s/y")->Text(), "https://s/y");
    EXPECT_FALSE(ResolveUrl(base, "file:///etc/passwd"));
    EXPECT_FALSE(ResolveUrl(base, ""));
}

} // namespace net_text_test
