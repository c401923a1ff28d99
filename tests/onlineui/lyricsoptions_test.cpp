// The online groups of the options dialog: moving and deleting lyrics sites, the version
// check against a local update site, and the (disabled) service login against a local API.
#include "core/debuglog.h"
#include "core/ui/formconfig.h"
#include "online/lyricssiteserver.h"
#include "online/ui/clicklabel.h"
#include "online/webservices.h"
#include "onlinefixture.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <QFileInfo>

namespace lyricsoptions_test {

namespace {

// Builds the online controls of the options dialog over three plugin files and a local server,
// then calls the button handlers directly. The site buttons act on the current row of CLB_Lyrics,
// and Names() reads the resulting order. The update check and the login requests end later in the
// event loop, so tests pump until a label, a setting or a counter changes. The login has an order:
// the token request fills Settings, and the session request carries that token.
class LyricsOptions : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        Plugins = Home.Path() + "/plugins";
        // The plugin files have to exist before ListLyricsPlugins reads the folder.
        for (const char *name : {"a.lpl", "b.lpl", "c.lpl"})
            WriteSitePlugin(Plugins, name, Server.Site());
        Online->ListLyricsPlugins(Plugins, &Config);
        Online->BuildConfigControls(&Config);
        // Updates and login share one server; their paths keep them apart.
        Online->UpdateSite = Server.Site();
        Online->LastFMApi = Server.Site();
        Online->LastFMApiKey = "0123456789abcdef0123456789abcdef";
        // With key and signing text fixed, the signature of the session request is a constant that
        // the test can spell out.
        Online->LastFMSigningText = "abcdef";
    }
    // Entries hold paths; only the file names are kept, so the temporary folder stays out of the
    // expected lists.
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < Config.CLB_Lyrics->count(); ++i)
            names << QFileInfo(Config.CLB_Lyrics->item(i)->text()).fileName();
        return names;
    }

    LyricsSiteServer Server;
    TFormConfig Config;
    QString Plugins;
};

TEST_F(LyricsOptions, UpAndDownSwapWithTheNeighbour) {
    Config.CLB_Lyrics->setCurrentRow(0);
    Online->SpeedButton13Click();
    EXPECT_EQ(Names(), QStringList({"a.lpl", "b.lpl", "c.lpl"})) << "up on the first entry";
    Online->SpeedButton14Click();
    EXPECT_EQ(Names(), QStringList({"b.lpl", "a.lpl", "c.lpl"}));
    EXPECT_EQ(Config.CLB_Lyrics->currentRow(), 1) << "the selection moves with the entry";
    Online->SpeedButton14Click();
    // This press relies on the selection having followed "a.lpl" to row 1. Had it stayed on row 0,
    // the press would have swapped the first two back to a, b, c.
    EXPECT_EQ(Names(), QStringList({"b.lpl", "c.lpl", "a.lpl"}));
    Online->SpeedButton14Click();
    EXPECT_EQ(Names(), QStringList({"b.lpl", "c.lpl", "a.lpl"})) << "down on the last entry";
    Online->SpeedButton13Click();
    EXPECT_EQ(Names(), QStringList({"b.lpl", "a.lpl", "c.lpl"}));
}

TEST_F(LyricsOptions, DeleteAsksAndRemovesOnlyPluginFolderFiles) {
    QStringList asked;
    int answer = kModalNo;
    // Answers in place of the modal dialog. It holds answer by reference, so assigning kModalYes
    // further down changes the reply without a new answerer.
    TFormShowMyDialog::SetAnswerer([&](const QString &caption, const QStringList &lines) {
        asked = QStringList{caption} + lines;
        return answer;
    });
    Config.CLB_Lyrics->setCurrentRow(1);
    Online->SpeedButton15Click();
    EXPECT_EQ(asked, QStringList({"WARNING", "Do you want to delete", "", "b.lpl"}));
    EXPECT_EQ(Names().size(), 3) << "NO keeps the entry";
    EXPECT_TRUE(QFileInfo::exists(Plugins + "/b.lpl"));

    // NO left row 1 selected, so the same entry is asked about again.
    answer = kModalYes;
    Online->SpeedButton15Click();
    EXPECT_EQ(Names(), QStringList({"a.lpl", "c.lpl"}));
    EXPECT_FALSE(QFileInfo::exists(Plugins + "/b.lpl"));

    // A file already gone loses its entry all the same; one outside the folder stays on disk.
    ASSERT_TRUE(QFile::remove(Plugins + "/a.lpl"));
    // The file of this entry was removed just above, so only the list still knows it.
    Config.CLB_Lyrics->setCurrentRow(0);
    Online->SpeedButton15Click();
    EXPECT_EQ(Names(), QStringList({"c.lpl"}));
    // The file lies in the parent of the plugin folder, so being near the folder is not enough to
    // be deleted.
    const QString outside = WriteSitePlugin(Home.Path(), "outside.lpl", Server.Site());
    Config.AddLyricsSource(outside);
    // The added source comes after "c.lpl", the one entry left, and so sits in row 1.
    Config.CLB_Lyrics->setCurrentRow(1);
    Online->SpeedButton15Click();
    EXPECT_EQ(Names(), QStringList({"c.lpl"}));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(LyricsOptions, AddOnlySaysSo) {
    Online->SpeedButton16Click();
    EXPECT_EQ(Home.Messages, QStringList({"Not yet implemented - Coming soon"}));
    EXPECT_EQ(Names().size(), 3);
}

// The server's status and body go in; the label's text and whether the website label shows are
// expected out.
struct UpdateCheckCase {
    int status;
    const char *body, *want;
    bool website;
};
// LyricsOptions is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class UpdateCheck : public LyricsOptions, public ::testing::WithParamInterface<UpdateCheckCase> {};

TEST_P(UpdateCheck, ShowsWhatTheSiteSays) {
    Server.Page("/update/vykplayer/linux.ver", GetParam().body, GetParam().status);
    EXPECT_TRUE(Online->Label_UpdateInfo->isHidden());
    Online->SB_UpdateClick();
    // The label starts without text and each outcome in the table writes one, so text appearing
    // marks the end of the check.
    ASSERT_TRUE(PumpUntil([this] { return !Online->Label_UpdateInfo->text().isEmpty(); }));
    EXPECT_EQ(Online->Label_UpdateInfo->text(), GetParam().want);
    EXPECT_FALSE(Online->Label_UpdateInfo->isHidden());
    EXPECT_EQ(!Online->Label_Website->isHidden(), GetParam().website);
    EXPECT_EQ(Server.Requests, QStringList({"/update/vykplayer/linux.ver"}));
    if (GetParam().website) {
        // With no product site set, the click is expected to open the address that the label
        // itself shows.
        Radio.ProductSite.clear();
        Online->Label_Website->setText("https://vyk.example");
        // The cast holds only as long as Label_Website really is created as a ClickLabel.
        static_cast<ClickLabel *>(Online->Label_Website)->Clicked();
        EXPECT_EQ(Opened, QStringList({"https://vyk.example"}));
    }
}

// The dates of 2017 and 2019 both count as an update, so it is a difference from 2018-05-01 that
// matters, not being newer. The last three cases are answers that give no usable date: a 404 whose
// body alone would have meant no update, an HTML page sent with status 200, and a body of two
// characters.
INSTANTIATE_TEST_SUITE_P(
    LyricsOptions, UpdateCheck,
    ::testing::Values(UpdateCheckCase{200, "2018-05-01\n", "No update found", false},
                      UpdateCheckCase{200, "2017-01-01\n", "Update available at:", true},
                      UpdateCheckCase{200, "2019-02-02\n", "Update available at:", true},
                      UpdateCheckCase{404, "2018-05-01\n", "Network problem", false},
                      UpdateCheckCase{200, "<!DOCTYPE html>\n", "Network problem", false},
                      UpdateCheckCase{200, "ab", "Network problem", false}),
    CaseNamer([](const auto &c) { return "status" + CaseText(c.status) + "_" + c.body; }));

// Since the buttons cannot be clicked, the login tests below call their handlers directly.
TEST_F(LyricsOptions, LoginGroupIsThereButDisabled) {
    ASSERT_NE(Online->GroupLastFM, nullptr);
    EXPECT_FALSE(Online->Button12->isEnabled());
    EXPECT_FALSE(Online->Button13->isEnabled());
}

// The labels beside the login buttons tell whether a credential is held and show none of
// it; neither the dialog nor the log ever holds a piece of it.
TEST_F(LyricsOptions, TokenAndSessionRequestsAreSignedAndOnlyTheirStateIsShown) {
    const QByteArray key = "0123456789abcdef0123456789abcdef", token = "cf45fe5a3e3cebe168480a086d7fe481";
    Server.Page("/2.0/?method=auth.gettoken&api_key=" + key,
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<lfm status=\"ok\">\n<token>" + token + "</token></lfm>\n");
    // The page is registered under the full signed query, so a request with another token or
    // signature would not get this answer.
    Server.Page("/2.0/?method=auth.getSession&api_key=" + key + "&token=" + token +
                    "&api_sig=d5ea4b75eb6fbd573db8b22c8b9da487",
                "<?xml version=\"1.0\"?>\n<lfm status=\"ok\">\n<session>S3ss10nKey0000</session></lfm>\n");
    QStringList logged;
    // The sink writes into a local list, so it is taken out again before the list goes out of
    // scope.
    SetDebugLogSink([&](const QString &line, bool) { logged << line; });
    Settings->LastFMPassword = "hunter2";
    Config.FormShow();
    // Compares pointers: both names must lead to the same label, or the dialog and the login would
    // show different states.
    EXPECT_EQ(Online->Label41, Config.MusicInfo->Label41) << "the dialog's own label sits in the login group";
    EXPECT_EQ(Online->Label41->text(), "not authorised");
    Online->Button12Click();
    // Checked before the loop runs, so the password has to go during the click and not when the
    // answer arrives.
    EXPECT_TRUE(Settings->LastFMPassword.isEmpty()) << "the password does not outlive the login";
    ASSERT_TRUE(PumpUntil([] { return !Settings->LastFMToken.isEmpty(); }));
    EXPECT_EQ(Settings->LastFMToken, token);
    EXPECT_EQ(Online->Label41->text(), "authorised");

    Online->Button12Click();
    EXPECT_EQ(Server.Requests.size(), 1) << "a token got before is shown again without a request";
    EXPECT_EQ(Online->Label41->text(), "authorised");
    Config.FormShow();
    EXPECT_EQ(Online->Label41->text(), "authorised") << "the dialog shows the state of the token it holds";
    Config.SB_SaveClick();
    EXPECT_EQ(Settings->LastFMToken, token) << "Save keeps the token: it is never read back from the label";

    // Needs the token stored above, which becomes part of the request's query.
    Online->Button13Click();
    ASSERT_TRUE(PumpUntil([] { return !Settings->LastFMSession.isEmpty(); }));
    EXPECT_EQ(Server.Requests.last().toStdString(), "/2.0/?method=auth.getSession&api_key=" + key.toStdString() +
                                                        "&token=" + token.toStdString() +
                                                        "&api_sig=d5ea4b75eb6fbd573db8b22c8b9da487");
    // The cut was made for the token's tag: the session's longer tag leaves "n>" in front
    // (the group stays disabled, so the cut stays as the token's).
    EXPECT_EQ(Settings->LastFMSession, "n>S3ss10nKey0000");
    EXPECT_EQ(Online->Label46->text(), "authorised");
    SetDebugLogSink(nullptr);
    // Reads "text" as a Qt property, which covers labels, buttons and edit fields alike; a widget
    // without it gives an empty string and passes.
    for (QWidget *widget : Config.findChildren<QWidget *>()) {
        const QString shown = widget->property("text").toString();
        // Looks for the first four characters only, so a shortened or partly masked credential
        // fails too.
        EXPECT_FALSE(shown.contains(token.left(4)) || shown.contains("S3ss")) << shown.toStdString();
    }
    for (const QString &line : logged)
        EXPECT_FALSE(line.contains(token.left(4)) || line.contains("S3ss")) << line.toStdString();
}

TEST_F(LyricsOptions, FailedTokenRequestLeavesTheSettingEmptyAndSaysNotAuthorised) {
    // The refusal still carries a token element, so the test shows that its content is not stored
    // when the request fails.
    Server.Page("/2.0/?method=auth.gettoken&api_key=0123456789abcdef0123456789abcdef",
                "<?xml version=\"1.0\"?>\n<lfm status=\"failed\">\n<token>refused</token></lfm>\n", 403);
    // An old text makes the change visible; an untouched label would fail the check below.
    Online->Label41->setText("old");
    Online->Button12Click();
    // The setting stays empty on failure and cannot signal the end, so the count of web answers is
    // awaited instead.
    ASSERT_TRUE(PumpUntil([this] { return Online->WebAnswers == 1; }));
    EXPECT_TRUE(Settings->LastFMToken.isEmpty());
    EXPECT_EQ(Online->Label41->text(), "not authorised");
    EXPECT_TRUE(Home.Messages.isEmpty()) << "no message";
}

} // namespace

} // namespace lyricsoptions_test
