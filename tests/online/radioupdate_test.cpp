// The station-list update against a local web server: a sound list replaces the old one,
// every kind of bad answer leaves the list, the table and the grid as they were.
#include "app/createforms.h"
#include "app/form1.h"
#include "core/commandline.h"
#include "core/settings.h"
#include "core/ui/showmessage.h"
#include "core/webfetch.h"
#include "core/webhosts.h"
#include "online/radiostation.h"
#include "online/stationfiles.h"
#include "online/ui/onlinewindow.h"
#include "stationlistserver.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace radioupdate_test {

namespace {
QByteArray Entry(const QString &nr, const QString &name) {
    return QStringList{nr, name, "NL", "Pop", "", "", "", "http://s/" + name, "0", ""}.join('\n').toUtf8() +
           '\n';
}

QStringList AirNumbers(TForm1 *Form1) {
    QStringList cells;
    for (int row = 1; row < Form1->Online().StringGridRadioAir->RowCount(); ++row)
        cells << Form1->Online().StringGridRadioAir->Cells(0, row);
    return cells;
}

class RadioUpdate : public ::testing::Test {
protected:
    // The main window CreateForms made; the forms own it.
    TForm1 *Form1 = nullptr;
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Radio = Root.path() + "/config/vykmusicplayer/radio/";
    }
    void TearDown() override { DestroyForms(); }
    // The user's "Update": the window is free at once, the list comes from the event loop.
    bool Update() {
        QSignalSpy fetched(&Form1->Online(), &OnlineWindow::StationListFetched);
        Form1->Online().SB_RadioUpdateClick();
        return fetched.wait(10000);
    }
    bool StartupListFetched() {
        QSignalSpy fetched(&Form1->Online(), &OnlineWindow::StationListFetched);
        // A quick server may have answered before this look: what follows checks the list.
        return !Form1->Online().StationListFetchRunning() || fetched.wait(10000);
    }
    void Start() {
        // The product site is a host setting, read at start-up before the radio files.
        WebHosts hosts;
        hosts.ProductSite = Server.Site();
        ASSERT_TRUE(SaveWebHosts(Root.path() + "/config/vykmusicplayer/webhosts.ini", hosts));
        Form1 = CreateForms(Home.Core);
        Form1->show();
        QApplication::processEvents();
        ASSERT_TRUE(Form1->StartupCompleted());
    }

    StationListServer Server;
    TestHome Home;
    QTemporaryDir &Root = Home.Root;
    QString Radio;
};
} // namespace

TEST_F(RadioUpdate, MissingListIsFetchedAtStartUpAndTheOwnStationsFollowIt) {
    Server.Answer("/download/radio.lst", {200, Entry("5", "Five") + Entry("17", "Seventeen") + "18\n"});
    ASSERT_TRUE(WriteBytes(Radio + "radio.prs", Entry("7", "Own")));
    Start();
    ASSERT_TRUE(StartupListFetched());
    // The start-up asks the product site for more than the station list.
    EXPECT_EQ(Server.RequestLines().filter("radio.lst"), QStringList{"GET /download/radio.lst HTTP/1.1"});
    EXPECT_EQ(AirNumbers(Form1), (QStringList{"5", "17", "2001"}));
    EXPECT_EQ(Form1->Radio.RadioStations[17].Name, "Seventeen");
    EXPECT_EQ(Form1->Radio.MaxRadioStation, 2001);
    EXPECT_TRUE(QFile::exists(Radio + "radio.lst"));
}

TEST_F(RadioUpdate, ANewListReplacesTheOldOneAndItsStationsOnly) {
    ASSERT_TRUE(WriteBytes(Radio + "radio.lst", Entry("900", "Gone") + Entry("5", "Old")));
    Start();
    Server.Answer("/download/radio.lst", {200, Entry("5", "New")});
    ASSERT_TRUE(Update());
    EXPECT_EQ(AirNumbers(Form1), QStringList{"5"});
    EXPECT_EQ(Form1->Radio.RadioStations[5].Name, "New");
    EXPECT_TRUE(Form1->Radio.RadioStations[900].Name.isEmpty()) << "a station the new list drops must not linger";
    EXPECT_EQ(ReadBytes(Radio + "radio.lst"), Entry("5", "New"));
}

struct BadAnswer {
    const char *name;
    CannedAnswer answer;
    const char *why; // how the message says it ended
};
void PrintTo(const BadAnswer &c, std::ostream *os) {
    *os << c.name;
}
class RadioUpdateRefused : public RadioUpdate, public ::testing::WithParamInterface<BadAnswer> {
protected:
    void SetUp() override {
        RadioUpdate::SetUp();
        SlowTransfers() = {1000, 4096}; // a drip is told within a second
    }
    void TearDown() override {
        SlowTransfers() = {};
        RadioUpdate::TearDown();
    }
};
TEST_P(RadioUpdateRefused, LeavesListTableAndGridAsTheyWere) {
    const QByteArray old = Entry("12", "Twelve") + Entry("5", "Five");
    ASSERT_TRUE(WriteBytes(Radio + "radio.lst", old));
    Start();
    Server.Answer("/download/radio.lst", GetParam().answer);
    Home.Messages.clear();
    ASSERT_TRUE(Update());
    EXPECT_EQ(Server.RequestLines().filter("radio.lst").size(), 1);
    // The start-up's own notices (a missing sound device) may come late on a busy machine.
    EXPECT_EQ(Home.Messages.filter("station list"),
              QStringList{QString("The radio station list could not be updated: ") + GetParam().why})
        << "a failure is told, and how it ended: " << Home.Messages.join(" / ").toStdString();
    EXPECT_EQ(ReadBytes(Radio + "radio.lst"), old);
    EXPECT_EQ(AirNumbers(Form1), (QStringList{"12", "5"}));
    EXPECT_EQ(Form1->Radio.RadioStations[12].Name, "Twelve");
    EXPECT_EQ(QDir(Radio).entryList(QDir::Files), QStringList{"radio.lst"}) << "no download left behind";
}
INSTANTIATE_TEST_SUITE_P(
    RadioUpdate, RadioUpdateRefused,
    ::testing::Values(BadAnswer{"NotFoundWithBody", {404, Entry("1", "Error body"), false}, "refused (HTTP 404)"},
                      BadAnswer{"Doctype", {200, "<!DOCTYPE html>\n<html>maintenance</html>\n", false}, "not usable"},
                      BadAnswer{"TwoBytes", {200, "ok", false}, "not usable"},
                      BadAnswer{"ResetMidBody", {200, Entry("1", "One") + Entry("2", "Two"), true}, "cut off"},
                      BadAnswer{"NumberOutOfRange", {200, Entry("1", "One") + Entry("2500", "Big"), false}, "not usable"},
                      BadAnswer{"OverlongField", {200, Entry("1", QString(5000, u'x')), false}, "not usable"},
                      BadAnswer{"Endless", CannedAnswer::Endless(Entry("1", "Again")), "larger than allowed"},
                      BadAnswer{"Dripping", CannedAnswer::Dripping(20, Entry("1", "One") + Entry("2", "Two")), "too slow"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace radioupdate_test
