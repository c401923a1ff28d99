// CD database look-ups against a stub server on 127.0.0.1: the raw query answers (200,
// 210, 211, 202), the xmcd entry of match k, and the failures that must give no answer.
#include "audio/cd/cddb.h"
#include "cd_fixture.h"
#include "cddb_stub.h"
#include "support/casename.h"

#include <chrono>

namespace cd_cddb_test {

using namespace Audio;
using CddbFixture::CddbStub;
using CddbFixture::Http;

namespace {

// The numbers are the disc id, the track count, the start of each track in sectors and the disc's
// length in seconds. The stubs give a query answer only to exactly this text, so a wrong id or
// offset fails the tests.
const std::string kQuery = "cddb query 17001204 4 150 525 1050 1350 20";

// The xmcd entry the stub keeps for a category.
std::string Entry(const std::string &category) {
    // The category is repeated in title and genre, so reading the wrong match gives a visibly
    // different entry.
    return "# xmcd\r\nDISCID=17001204\r\nDTITLE=" + category + " Artist / " + category +
           " Album\r\nDYEAR=1999\r\nDGENRE=" + category +
           "\r\nTTITLE0=One\r\nTTITLE1=Two\r\nTTITLE2=Three\r\n";
}

// Expects a command of at least ten characters, because substr throws beyond the end. For "cddb
// read rock 17001204" the rest is "rock 17001204" and the category "rock"; another disc id, or the
// category "missing", gets a 401.
std::string ReadAnswer(const std::string &command) {
    // "cddb read CATEGORY DISCID"
    const std::string rest = command.substr(10);
    const std::string category = rest.substr(0, rest.find(' '));
    if (rest != category + " 17001204" || category == "missing")
        return Http("401 " + category + " 17001204 No such CD entry in database.\r\n");
    // The status line and the closing dot are sent around the entry, but the tests expect Entry
    // alone, so the reader has to strip both.
    return Http("210 " + category + " 17001204 CD database entry follows (until terminating `.')\r\n" +
                Entry(category) + ".\r\n");
}

// The time-out is a global setting, not one of a drive or stream. Setting it before each test
// undoes the shorter one that FailuresGiveNoAnswer leaves behind.
class CddbTest : public CdFixture::ImageSuite {
protected:
    void SetUp() override {
        ImageSuite::SetUp();
        ASSERT_TRUE(CdSetCddbTimeout(2000));
    }
};

// One query answer of the server and the categories that must be readable from it. With an empty
// list the read loop does not run, and match 0 itself must already give nothing.
struct AnswerCase {
    const char *name;
    std::string queryBody;
    std::vector<std::string> readable; // the category of match k, in order
};

class CddbAnswers : public CddbTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CddbAnswers, QueryGivesTheRawTextAndReadGivesMatchK) {
    const AnswerCase &c = GetParam();
    // The handler sees the command decoded, with spaces, while Requests keeps the raw request with
    // its plus signs. It refers to the parameter, which outlives the stub.
    CddbStub stub([&](const std::string &command) {
        if (command == kQuery)
            return Http(c.queryBody);
        if (command.rfind("cddb read ", 0) == 0)
            return ReadAnswer(command);
        return Http("500 Unrecognized command.\r\n");
    });
    ASSERT_NE(stub.Port(), 0);
    ASSERT_TRUE(CdSetCddbServer(stub.Server()));

    EXPECT_EQ(CdGetID(0, CdId::CddbQuery).value_or("(none)"), c.queryBody);
    // Match k is asked for by adding k to CddbRead, so the ids from CddbRead upwards are taken up
    // by match numbers. For "ExactList", k = 0 gives rock, 1 gives jazz, and 2 must give no value.
    for (size_t k = 0; k < c.readable.size(); ++k)
        EXPECT_EQ(CdGetID(0, CdId::CddbRead + static_cast<uint32_t>(k)).value_or("(none)"),
                  Entry(c.readable[k]))
            << "match " << k;
    EXPECT_FALSE(CdGetID(0, CdId::CddbRead + static_cast<uint32_t>(c.readable.size())).has_value())
        << "past the last match";

    const auto requests = stub.Requests();
    ASSERT_FALSE(requests.empty());
    // The query was the first call, so it is the first request. Searching backwards from position
    // 0 tests for a prefix; the greeting after "hello=" is left to HelloIsSentWithEveryCommand.
    EXPECT_EQ(
        requests[0].rfind("GET /~cddb/cddb.cgi?cmd=cddb+query+17001204+4+150+525+1050+1350+20&hello=", 0), 0u)
        << requests[0];
    EXPECT_NE(requests[0].find("&proto=6 HTTP/1.0"), std::string::npos) << requests[0];
}

// A 200 answer carries its single match on the status line itself, whereas 210 and 211 list the
// matches on the lines below, up to a lone dot.
INSTANTIATE_TEST_SUITE_P(
    Cddb, CddbAnswers,
    ::testing::Values(
        AnswerCase{"Exact", "200 rock 17001204 rock Artist / rock Album\r\n", {"rock"}},
        AnswerCase{
            "ExactList",
            "210 Found exact matches, list follows (until terminating `.')\r\n"
            "rock 17001204 rock Artist / rock Album\r\njazz 17001204 jazz Artist / jazz Album\r\n.\r\n",
            {"rock", "jazz"}},
        // Inexact matches are read like the exact list: match k is the k-th entry line.
        AnswerCase{"Inexact",
                   "211 Found inexact matches, list follows (until terminating `.')\r\n"
                   "blues 17001204 blues Artist / blues Album\r\nfolk 17001204 folk Artist / folk Album\r\n"
                   "misc 17001204 misc Artist / misc Album\r\n.\r\n",
                   {"blues", "folk", "misc"}},
        AnswerCase{"NoMatch", "202 No match for disc ID 17001204.\r\n", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The read comes first here, so the category "soul" can only come from a query made on its behalf.
// The stub ends its lines with a bare LF, and the raw text must still come back with CR LF.
TEST_F(CddbTest, ReadWithoutAQueryAsksFirstAndLineEndsBecomeCrLf) {
    CddbStub stub([](const std::string &command) {
        if (command == kQuery)
            return Http("210 Found exact matches\nsoul 17001204 soul Artist / soul Album\n.\n");
        return ReadAnswer(command);
    });
    ASSERT_TRUE(CdSetCddbServer(stub.Server()));
    EXPECT_EQ(CdGetID(0, CdId::CddbRead).value_or("(none)"), Entry("soul"));
    EXPECT_EQ(CdGetID(0, CdId::CddbQuery).value_or("(none)"),
              "210 Found exact matches\r\nsoul 17001204 soul Artist / soul Album\r\n.\r\n");
}

// The greeting is the user's, kept across a change of server; one that is not four
// printable words is refused and the one before stays.
TEST_F(CddbTest, HelloIsSentWithEveryCommand) {
    CddbStub stub([](const std::string &command) {
        if (command == kQuery)
            return Http("200 rock 17001204 rock Artist / rock Album\r\n");
        return ReadAnswer(command);
    });
    ASSERT_TRUE(CdSetCddbHello("someone box Player 2.0"));
    // The refused greetings are empty, have three or five words, hold an empty word between two
    // spaces, contain a line break, or begin with a space.
    for (const char *bad : {"", "three words only", "a b c d e", "a  b c d", "a b c d\r\nX: y", " a b c d"})
        EXPECT_FALSE(CdSetCddbHello(bad)) << bad;
    ASSERT_TRUE(CdSetCddbServer(stub.Server()));
    ASSERT_TRUE(CdGetID(0, CdId::CddbRead).has_value());
    const auto requests = stub.Requests();
    // One read without an earlier query costs two requests, the query and the read itself, and
    // both must carry the greeting. Spaces travel as plus signs and the dot as %2E.
    ASSERT_EQ(requests.size(), 2u);
    for (const std::string &request : requests)
        EXPECT_NE(request.find("&hello=someone+box+Player+2%2E0&proto=6 "), std::string::npos) << request;
    // The greeting outlives the test, so another one is set to keep this test's words out of later
    // ones.
    EXPECT_TRUE(CdSetCddbHello("vyk localhost VYK-Music-Player 1.0"));
}

TEST_F(CddbTest, FailuresGiveNoAnswer) {
    {
        CddbStub stub(
            [](const std::string &) { return Http("Internal error", "500 Internal Server Error"); });
        ASSERT_TRUE(CdSetCddbServer(stub.Server()));
        EXPECT_FALSE(CdGetID(0, CdId::CddbQuery).has_value()) << "an HTTP error is no answer";
    }
    {
        CddbStub stub([](const std::string &command) {
            if (command == kQuery)
                return Http("200 missing 17001204 Gone / Gone\r\n");
            return ReadAnswer(command);
        });
        ASSERT_TRUE(CdSetCddbServer(stub.Server()));
        // The query succeeds, which pins the next failure on the 401 answer to the read.
        EXPECT_TRUE(CdGetID(0, CdId::CddbQuery).has_value());
        EXPECT_FALSE(CdGetID(0, CdId::CddbRead).has_value()) << "a 401 read answer is no entry";
    }
    // Declared outside the block so that the number survives the stub: once the stub is destroyed,
    // the port has no listener and serves the refused connection below.
    int closedPort;
    {
        CddbStub stub([](const std::string &) { return std::string(); });
        closedPort = stub.Port();
        // The server takes the request and never answers: the time-out ends the wait.
        ASSERT_TRUE(CdSetCddbServer(stub.Server()));
        ASSERT_TRUE(CdSetCddbTimeout(300));
        // A steady clock is unaffected by changes of the system time. The limit of three seconds
        // leaves a slow machine ample room above the time-out of 300.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(CdGetID(0, CdId::CddbQuery).has_value());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    }
    ASSERT_TRUE(CdSetCddbServer("127.0.0.1:" + std::to_string(closedPort)));
    EXPECT_FALSE(CdGetID(0, CdId::CddbQuery).has_value()) << "nobody listens";
}

// The host, port and path are compared only for valid texts; in the refused cases they are
// fillers.
struct ServerCase {
    const char *text;
    bool valid;
    std::string host;
    int port;
    std::string path;
};
class CddbServerSetting : public ::testing::TestWithParam<ServerCase> {};

TEST_P(CddbServerSetting, ParsesHostPortAndPath) {
    const ServerCase &c = GetParam();
    auto server = ParseCddbServer(c.text);
    // This must be an ASSERT: the lines below dereference the result and may run only when it
    // holds a value.
    ASSERT_EQ(server.has_value(), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(server->Host, c.host);
    EXPECT_EQ(server->Port, c.port);
    EXPECT_EQ(server->Path, c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cddb, CddbServerSetting,
    ::testing::Values(ServerCase{"gnudb.gnudb.org", true, "gnudb.gnudb.org", 80, "/~cddb/cddb.cgi"},
                      ServerCase{"127.0.0.1:8880/cgi", true, "127.0.0.1", 8880, "/cgi"},
                      ServerCase{"http://db.example:81", true, "db.example", 81, "/~cddb/cddb.cgi"},
                      ServerCase{"", false, "", 0, ""}, ServerCase{"host:99999", false, "", 0, ""},
                      ServerCase{"host:x", false, "", 0, ""}, ServerCase{"bad host", false, "", 0, ""},
                      ServerCase{"host/a b", false, "", 0, ""}),
    CaseNamer([](const auto &c) { return c.text; }));

} // namespace

} // namespace cd_cddb_test
