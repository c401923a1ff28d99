// The add-station window on the online object: required fields, adding and editing own
// stations in the table, the Air grid and "radio.prs", the texts kept between openings,
// the full table, and the test play beside a station that plays.
#include "audio/engine.h"
#include "core/ui/showmessage.h"
#include "online/stationfiles.h"
#include "online/ui/formaddradio.h"
#include "onlinefixture.h"
#include "playback/playstate.h"
#include "support/icecastserver.h"
#include "support/tempdir.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace IcecastFixture;

namespace {
QByteArray OwnEntry(const QString &name) {
    return QStringList{"x", name, "NL", "Pop", "", "", "", "http://s/" + name, "0", ""}.join('\n').toUtf8() +
           '\n';
}

class AddStation : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        SetMessageHandler([this](const QString &text) { Messages << text; });
        Online->FormAddRadio = &Form;
        ASSERT_EQ(Online->AddRadio(), &Form);
    }
    void TearDown() override {
        Form.FormCloseQuery();
        Online->FormAddRadio = nullptr;
        OnlineFixture::TearDown();
    }
    void ThreeOwnStations() {
        ASSERT_TRUE(WriteBytes(Settings->RadioDir + "radio.prs", OwnEntry("A") + OwnEntry("B") + OwnEntry("C")));
        Online->ReadRadioFilesAtStartup();
        ASSERT_EQ(Radio.MaxRadioStation, 2003);
    }
    void Enter(const QString &name, const QString &url, bool titleFirst = false) {
        Form.Edit1->setText(name);
        Form.Edit2->setText("BE");
        Form.Edit3->setText("Jazz");
        Form.Edit4->setText("jazz.example");
        Form.Edit5->setText("http://jazz.example/logo.png");
        Form.Edit7->setText(url);
        (titleFirst ? Form.RadioButton2 : Form.RadioButton1)->setChecked(true);
    }
    // The stored own stations as "radio.prs" gives them back.
    QVector<ListedStation> OwnFile() {
        QFile file(Settings->RadioDir + "radio.prs");
        return file.open(QIODevice::ReadOnly) ? ParseOwnStations(file.readAll()).Stations : QVector<ListedStation>{};
    }
    void StartAdd() {
        Form.EditMode = false;
        Form.FormShow();
    }

    TFormAddRadio Form;
    QStringList Messages;
};

TEST_F(AddStation, RequiredFieldsKeepTheWindowWithItsTexts) {
    ThreeOwnStations();
    for (const auto &[name, url] : {std::pair<QString, QString>{"", "http://s/x"}, {"Name", ""}}) {
        Messages.clear();
        StartAdd();
        Enter(name, url);
        Form.SpeedButton1Click();
        EXPECT_EQ(Messages, QStringList{"Please fill all the required fields"});
        EXPECT_EQ(Radio.MaxRadioStation, 2003);
        EXPECT_EQ(Form.Edit1->text(), name);
        EXPECT_EQ(Form.Edit7->text(), url);
        EXPECT_EQ(Form.Edit3->text(), "Jazz");
    }
}

TEST_F(AddStation, NewStationTakesTheNextNumberAndIsTheLastRowAndEntry) {
    ThreeOwnStations();
    StartAdd();
    Enter("Jazz FM", "http://jazz.example/live", true);
    Form.SpeedButton1Click();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Radio.MaxRadioStation, 2004);
    const TRadioStation &stored = Radio.RadioStations[2004];
    EXPECT_EQ(stored.Nr, "2004");
    EXPECT_EQ(stored.Website, "jazz.example");
    EXPECT_EQ(stored.TitleOrder, u'1');
    const TStringGrid *air = Online->StringGridRadioAir;
    const int last = air->RowCount() - 1;
    EXPECT_EQ((QStringList{air->Cells(0, last), air->Cells(1, last), air->Cells(2, last), air->Cells(3, last)}),
              (QStringList{"2004", "Jazz FM", "BE", "Jazz"}));
    EXPECT_EQ(air->RowNumber(last), 2004);
    const QVector<ListedStation> file = OwnFile();
    ASSERT_EQ(file.size(), 4);
    EXPECT_EQ(file.last().Station.Nr, "2004");
    EXPECT_EQ(file.last().Station.Name, "Jazz FM");
    EXPECT_EQ(file.last().Station.Logo, "http://jazz.example/logo.png");
    EXPECT_EQ(file.last().Station.StreamUrl, "http://jazz.example/live");
    EXPECT_EQ(file.last().Station.TitleOrder, u'1');
    EXPECT_EQ(file.first().Station.Name, "A");
}

TEST_F(AddStation, AddKeepsTheSavedTextsAndCancelEmptiesThem) {
    ThreeOwnStations();
    StartAdd();
    Enter("Jazz FM", "http://jazz.example/live");
    Form.SpeedButton1Click();
    StartAdd();
    EXPECT_EQ(Form.Edit1->text(), "Jazz FM");
    EXPECT_EQ(Form.Edit7->text(), "http://jazz.example/live");
    EXPECT_EQ(Form.windowTitle(), "Add Radio Stream");
    Form.SpeedButton2Click();
    StartAdd();
    for (QLineEdit *edit : {Form.Edit1, Form.Edit2, Form.Edit3, Form.Edit4, Form.Edit5, Form.Edit7})
        EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(Radio.MaxRadioStation, 2004) << "Cancel stores nothing";
}

TEST_F(AddStation, EditStoresTheOrderAndUpdatesTheRowAndFile) {
    ThreeOwnStations();
    const struct {
        bool TitleFirst;
        QChar Stored;
    } cases[] = {{true, u'1'}, {false, u'0'}};
    for (const auto &c : cases) {
        Form.EditMode = true;
        Form.EditStation = 2002;
        Form.Edited = Radio.RadioStations[2002];
        Form.FormShow();
        EXPECT_EQ(Form.windowTitle(), "Edit Radio Stream");
        EXPECT_EQ(Form.Edit1->text(), Radio.RadioStations[2002].Name);
        Enter("B edited", "http://b.example/live", c.TitleFirst);
        Form.SpeedButton1Click();
        EXPECT_EQ(Radio.MaxRadioStation, 2003) << "an edit adds nothing";
        EXPECT_EQ(Radio.RadioStations[2002].TitleOrder, c.Stored);
        const QVector<ListedStation> file = OwnFile();
        ASSERT_EQ(file.size(), 3);
        EXPECT_EQ(file[1].Station.Name, "B edited");
        EXPECT_EQ(file[1].Station.Nr, "2002");
        EXPECT_EQ(file[1].Station.TitleOrder, c.Stored);
    }
    const TStringGrid *air = Online->StringGridRadioAir;
    ASSERT_EQ(air->RowNumber(2), 2002);
    EXPECT_EQ(air->Cells(1, 2), "B edited");
    EXPECT_EQ(air->Cells(2, 2), "BE");
    // Reopened, the window shows the stored order again.
    Form.Edited = Radio.RadioStations[2002];
    Form.RadioButton2->setChecked(true);
    Form.FormShow();
    EXPECT_TRUE(Form.RadioButton1->isChecked());
}

TEST_F(AddStation, FullTableRefusesTheStation) {
    Radio.MaxRadioStation = kLastStationSlot;
    StartAdd();
    Enter("One too many", "http://s/x");
    Form.SpeedButton1Click();
    EXPECT_EQ(Radio.MaxRadioStation, kLastStationSlot);
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(Online->StringGridRadioAir->RowCount(), 1);
    EXPECT_EQ(Form.Edit1->text(), "One too many") << "the window keeps its texts";
}

TEST_F(AddStation, EditingIsOnlyForOwnStationsAndAddOpensTheWindow) {
    ThreeOwnStations();
    QStringList titles;
    QTimer::singleShot(0, &Form, [&] {
        titles << Form.windowTitle();
        Form.SpeedButton2Click();
    });
    Online->SB_RadioAddClick();
    Online->StringGridRadioAir->SetRow(3);
    QTimer::singleShot(0, &Form, [&] {
        titles << Form.windowTitle() + ": " + Form.Edit1->text();
        Form.SpeedButton2Click();
    });
    Online->MenuItem47Click();
    EXPECT_EQ(titles, (QStringList{"Add Radio Stream", "Edit Radio Stream: C"}));
}

TEST_F(AddStation, TestOfAClosedPortOrAnotherSchemeIsSilent) {
    Audio::Free();
    ASSERT_TRUE(Audio::Init(0, 44100, 0));
    for (const QString &url : {QString("http://127.0.0.1:%1/x.mp3").arg(ClosedPort()), QString("file:///etc/hostname")}) {
        Form.Edit7->setText(url);
        Form.Button3Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form.TestConnecting(); }, 10000));
        EXPECT_FALSE(Form.TestPlaying()) << url.toStdString();
    }
    EXPECT_TRUE(Messages.isEmpty());
}

// The test plays on a channel of its own: the station that plays keeps its channel and
// the play state, and closing the window frees the test channel.
TEST_F(AddStation, TestBesideAPlayingStationLeavesItAndEndsOnClose) {
    if (!IcecastServer::Installed())
        GTEST_SKIP() << "icecast2 is not installed";
    Audio::Free();
    ASSERT_TRUE(Audio::Init(0, 44100, 0));
    QTemporaryDir dir;
    IcecastServer server;
    ASSERT_EQ(server.Start(dir.path()), "");
    ASSERT_EQ(server.Feed("/station.mp3", "Station", 128), "");
    ASSERT_EQ(server.Feed("/test.mp3", "Tested", 128), "");
    Radio.RadioStations[7] = TRadioStation{"7", "Station", "NL", "Pop", "", "", server.Url("/station.mp3"), u'0'};
    PlayRadioAndWait(7);
    const Audio::Handle station = Playback.ChannelURL;
    ASSERT_NE(station, 0u);

    Form.Edit7->setText(server.Url("/test.mp3"));
    Form.show();
    Form.Button3Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form.TestConnecting(); }, 10000));
    ASSERT_TRUE(Form.TestPlaying());
    EXPECT_EQ(Playback.ChannelURL, station);
    EXPECT_EQ(Playback.Stream, kStreamRadio);
    EXPECT_EQ(Audio::ChannelIsActive(station), Audio::ActiveState::Playing);
    Form.close();
    EXPECT_FALSE(Form.TestPlaying());
    EXPECT_EQ(Audio::ChannelIsActive(station), Audio::ActiveState::Playing);
    Audio::StreamFree(Playback.ChannelURL);
    Playback.ChannelURL = 0;
    Playback.Stream = kStreamDeckA;
}
} // namespace

#include "online/stationlistserver.h"
#include <QElapsedTimer>

namespace addstation_test {

namespace {
// "Test" against a server that drips its answer: the click comes back at once, the window
// says it connects, a second click cancels, and left alone the wait ends by its bound.
TEST_F(AddStation, TestOfADrippingServerNeverHoldsTheWindowAndCanBeCancelled) {
    Audio::Free();
    ASSERT_TRUE(Audio::Init(0, 44100, 0));
    StationListServer server;
    server.Answer("/drip.mp3", CannedAnswer::Dripping(100));
    Form.Edit7->setText(server.Site() + "/drip.mp3");
    Form.show();
    QElapsedTimer clock;
    clock.start();
    Form.Button3Click();
    EXPECT_LT(clock.elapsed(), 200) << "the click waited for the server";
    EXPECT_TRUE(Form.TestConnecting());
    EXPECT_EQ(Form.TestStatus->text(), "Connecting ...");
    EXPECT_EQ(Form.Button3->text(), "Cancel test");
    Form.Button3Click();
    EXPECT_FALSE(Form.TestConnecting());
    EXPECT_EQ(Form.TestStatus->text(), "Test cancelled");
    EXPECT_EQ(Form.Button3->text(), "Test");

    Form.TestWaitMs = 1500;
    clock.restart();
    Form.Button3Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form.TestConnecting(); }, 10000));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(Form.TestStatus->text(), "No answer from the stream in time");
    EXPECT_FALSE(Form.TestPlaying());
    Form.close();
}
} // namespace

} // namespace addstation_test
