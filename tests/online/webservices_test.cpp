// The version check's and the service login's answers, addresses and signature.
#include "online/webservices.h"
#include "support/casename.h"

#include <gtest/gtest.h>

namespace webservices_test {

namespace {

struct UpdateCase {
    bool answered;
    int status;
    const char *body;
    UpdateAnswer want;
};
class UpdateAnswers : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateAnswers, FirstLineAgainstTheProgramVersion) {
    const UpdateCase &c = GetParam();
    EXPECT_EQ(JudgeUpdateAnswer(c.answered, c.status, c.body), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    WebServices, UpdateAnswers,
    ::testing::Values(UpdateCase{true, 200, "2018-05-01\n", UpdateAnswer::NoUpdate},
                      UpdateCase{true, 200, "2018-05-01\r\nnotes\n", UpdateAnswer::NoUpdate},
                      UpdateCase{true, 200, "2017-01-01\n", UpdateAnswer::UpdateAvailable},
                      UpdateCase{true, 200, "2019-02-02", UpdateAnswer::UpdateAvailable},
                      UpdateCase{true, 404, "2018-05-01\n", UpdateAnswer::NetworkProblem},
                      UpdateCase{true, 200, "<!DOCTYPE html>\n<p>moved</p>\n", UpdateAnswer::NetworkProblem},
                      UpdateCase{true, 200, "20", UpdateAnswer::NetworkProblem},
                      UpdateCase{false, 0, "", UpdateAnswer::NetworkProblem}),
    CaseNamer([](const auto &c) {
        return c.answered ? "status" + CaseText(c.status) + "_" + c.body : std::string("no_answer");
    }));

TEST(WebServices, AddressesOnlyForWebSites) {
    EXPECT_EQ(UpdateFileAddress("http://127.0.0.1:8080/"), "http://127.0.0.1:8080/update/vykplayer/linux.ver");
    EXPECT_EQ(UpdateFileAddress(""), "");
    EXPECT_EQ(UpdateFileAddress("file:///etc"), "");
    EXPECT_EQ(LastFMTokenAddress("https://api.test", "k&y"), "https://api.test/2.0/?method=auth.gettoken&api_key=k%26y");
    EXPECT_EQ(LastFMTokenAddress("ftp://api.test", "key"), "");
}

// Checked with md5sum over "api_key" + key + "method" + "auth.getSession" + "token" + T + "abcdef".
TEST(WebServices, SessionRequestIsSigned) {
    const QString key = "0123456789abcdef0123456789abcdef", token = "cf45fe5a3e3cebe168480a086d7fe481";
    EXPECT_EQ(LastFMSessionSignature(key, token, "abcdef"), "d5ea4b75eb6fbd573db8b22c8b9da487");
    EXPECT_EQ(LastFMSessionAddress("http://127.0.0.1:1", key, token, "abcdef"),
              "http://127.0.0.1:1/2.0/?method=auth.getSession&api_key=" + key + "&token=" + token +
                  "&api_sig=d5ea4b75eb6fbd573db8b22c8b9da487");
}

TEST(WebServices, ValueOfTheThirdLine) {
    EXPECT_EQ(ThirdLineValue("<?xml version=\"1.0\"?>\n<lfm status=\"ok\">\n<token>T0k3n</token></lfm>\n"), "T0k3n");
    EXPECT_EQ(ThirdLineValue("one line only"), "");
}

} // namespace

} // namespace webservices_test
