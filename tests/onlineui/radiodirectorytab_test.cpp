// The Air grid's filter and the radio-directory tab on the online object, with the
// directory's country pages served from 127.0.0.1: the fetched list stored and shown, no
// fetch for a stored country, a failed fetch, the filter, playing a row through the work
// slot, copying it into the own stations and the remote's directory command.
#include "core/ui/showmessage.h"
#include "online/stationlistserver.h"
#include "online/ui/formaddradio.h"
#include "onlinefixture.h"
#include "support/tempdir.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

namespace radiodirectorytab_test {

namespace {
QByteArray Row(const QString &name, const QString &stream, const QString &genre) {
    return ("<tr>\n<td><a href=\"http://www." + name.toLower() + ".example/\"><b>" + name +
            "</b></a></td>\n<td>City</td>\n<td>128</td>\n<td><a href=\"" + stream + "\">MP3</a></td>\n<td>" + genre +
            "</td>\n</tr>\n")
        .toUtf8();
}
// Puts the rows under the heading row of a station table. The pages further down that lack this
// table are refused with "the page holds no station table", so a page meant to succeed has to go
// through here.
QByteArray Page(const QByteArray &rows) {
    return "<html>\n<table>\n<tr><th>Name</th><th>Format/Comments</th></tr>\n" + rows +
           "</table>\n<div id=\"footer\">\n</html>\n";
}

// Reads one column from row 1 on, because row 0 holds the titles. A grid without stations
// therefore gives an empty list, and a list of two stations goes with a RowCount of 3.
QStringList Column(const TStringGrid *grid, int col) {
    QStringList cells;
    for (int row = 1; row < grid->RowCount(); ++row)
        cells << grid->Cells(col, row);
    return cells;
}

// The online object with its directory site pointed at a local server that knows Albania's page
// only; a test that wants another country's page adds the answer itself.
class DirectoryTab : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        SetMessageHandler([this](const QString &text) { Messages << text; });
        Online->RadioDirectorySite = Server.Site();
        Online->FormAddRadio = &Form;
        // Nothing is expected to listen on port 1, so playing such a station ends soon in a failed
        // connect and needs no stream server.
        const QString closed = "http://127.0.0.1:1/";
        Server.Answer("/albania.html", {200, Page(Row("Tirana", closed + "t", "Pop, Rock") +
                                                  Row("Durres", closed + "d", "Jazz") +
                                                  Row("Vlora", "mms://v.example/s", "Pop"))});
    }
    void TearDown() override {
        // Form is a member of this fixture, so the online object must let go of the pointer before
        // the base class takes things down and the form is destroyed.
        Online->FormAddRadio = nullptr;
        OnlineFixture::TearDown();
    }
    // The page of a country comes from the event loop: waits for it when one was asked.
    void WaitForPage() {
        // Without a running fetch the signal would not come, and the wait below would use up its
        // ten seconds and fail.
        if (!Online->DirectoryFetchRunning())
            return;
        QSignalSpy fetched(Online.get(), &OnlineWindow::DirectoryPageFetched);
        // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
        ASSERT_TRUE(fetched.wait(10000));
    }
    // Shows the selected country: from its stored file if there is one, otherwise after fetching
    // the page.
    void Fill() {
        Online->SpeedButton34Click();
        WaitForPage();
    }
    // Asks for the page even when the country is stored. False can mean that no fetch began, that
    // no signal came within ten seconds or that the signal's first argument reported a failure, so
    // tests of a failure also check the file, the grid or the status text.
    bool FetchPage() {
        QSignalSpy fetched(Online.get(), &OnlineWindow::DirectoryPageFetched);
        if (!Online->SpeedButton9Click(false) || !fetched.wait(10000))
            return false;
        return fetched.first().first().toBool();
    }
    StationListServer Server;
    TFormAddRadio Form;
    QStringList Messages;
};

TEST_F(DirectoryTab, FillFetchesAMissingCountryOnceAndStoresIt) {
    ASSERT_EQ(Online->DirectoryCountry(), "Albania");
    Online->TabSheet1Show();
    WaitForPage();
    EXPECT_EQ(Column(Online->SG_ListenLive, 1), (QStringList{"Tirana", "Durres"}));
    EXPECT_EQ(Column(Online->SG_ListenLive, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(Online->SG_ListenLive->Cells(2, 1), "Albania");
    EXPECT_EQ(Online->SG_ListenLive->Cells(4, 1), "www.tirana.example");
    EXPECT_EQ(Online->SG_ListenLive->Cells(5, 2), "http://127.0.0.1:1/d");
    // The whole list of requests is compared, so a second fetch on showing the tab would fail here
    // too.
    EXPECT_EQ(Server.RequestLines(), QStringList{"GET /albania.html HTTP/1.1"});
    const QString file = Online->DirectoryFile();
    EXPECT_TRUE(file.endsWith("/radio/127.0.0.1/Albania.lst")) << file.toStdString();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(Online->TempDir + "/Albania")) << "the page is deleted after use";

    // A stored country shows without asking the directory; "@" always asks.
    Fill();
    EXPECT_EQ(Server.RequestLines().size(), 1);
    ASSERT_TRUE(FetchPage());
    EXPECT_EQ(Server.RequestLines().size(), 2);
    // Still the title row and two stations: the fetched list replaces the rows and does not add to
    // them.
    EXPECT_EQ(Online->SG_ListenLive->RowCount(), 3);
}

TEST_F(DirectoryTab, FailedFetchKeepsTheStoredListAndGrid) {
    Fill();
    const QByteArray stored = ReadBytes(Online->DirectoryFile());
    Server.Answer("/albania.html", {404, "<!DOCTYPE html>\n"});
    EXPECT_FALSE(FetchPage());
    EXPECT_EQ(ReadBytes(Online->DirectoryFile()), stored);
    EXPECT_EQ(Online->SG_ListenLive->RowCount(), 3);

    Online->LB_land1->setCurrentRow(1); // Andorra: no page, no file
    Fill();
    // Albania's rows must not stay under another country's name, so only the title row is left.
    EXPECT_EQ(Online->SG_ListenLive->RowCount(), 1);
    EXPECT_FALSE(QFile::exists(Online->DirectoryFile()));
}

// A page that is not the directory's (garbage, an error page dressed as 200, an endless
// answer) after a good one keeps the country's list and grid and says the update failed.
TEST_F(DirectoryTab, PageThatIsNoDirectoryKeepsTheListAndSaysTheUpdateFailed) {
    Fill();
    const QByteArray stored = ReadBytes(Online->DirectoryFile());
    ASSERT_EQ(Online->SG_ListenLive->RowCount(), 3);
    EXPECT_TRUE(Online->DirectoryStatus->text().isEmpty());
    // Each case answers Albania's address in a different wrong way; Why is the end of the status
    // text the user then reads.
    const struct {
        const char *Name;
        CannedAnswer Answer;
        QString Why;
    } cases[] = {
        {"garbage", {200, QByteArray("\x89PNG\r\n\x1a\n garbage <tr>\n<td>x</td>\n")}, "the page holds no station table"},
        {"other page", {200, "<html><body>Site moved</body></html>\n"}, "the page holds no station table"},
        {"refused", {503, "busy"}, "refused (HTTP 503)"},
        {"endless", CannedAnswer::Endless(), "larger than allowed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The new answer takes the place of the previous one for the same path, while the stored
        // list from the first fill stays the reference for all cases.
        Server.Answer("/albania.html", c.Answer);
        EXPECT_FALSE(FetchPage());
        EXPECT_EQ(ReadBytes(Online->DirectoryFile()), stored);
        EXPECT_EQ(Column(Online->SG_ListenLive, 1), (QStringList{"Tirana", "Durres"}));
        // For the 503 answer the full text is "The update of the list failed (Albania): refused
        // (HTTP 503)".
        EXPECT_EQ(Online->DirectoryStatus->text(), "The update of the list failed (Albania): " + c.Why);
    }
    // A station that was not in the old list proves that the grid was really replaced.
    Server.Answer("/albania.html", {200, Page(Row("Shkodra", "http://127.0.0.1:1/s", "Pop"))});
    ASSERT_TRUE(FetchPage());
    EXPECT_EQ(Column(Online->SG_ListenLive, 1), QStringList{"Shkodra"});
    EXPECT_TRUE(Online->DirectoryStatus->text().isEmpty()) << "a good update clears the failure";
}

TEST_F(DirectoryTab, GenreAndTextFilter) {
    // Only Tirana's genre "Pop, Rock" contains the word, so the text filter looks into the genre
    // and ignores case.
    Online->Edit3->setText("ROCK");
    Fill();
    EXPECT_EQ(Column(Online->SG_ListenLive, 1), QStringList{"Tirana"});
    Online->Edit3->clear();
    Online->CB_GenreRadio1->setChecked(true);
    Online->LB_GenreRadio1->setCurrentText("Jazz");
    Fill();
    EXPECT_EQ(Column(Online->SG_ListenLive, 1), QStringList{"Durres"});
    EXPECT_EQ(Online->LB_GenreRadio1->count(), 46);
    // The blank at the end belongs to the item's text, so trimming the list's entries would fail
    // here.
    EXPECT_EQ(Online->LB_GenreRadio1->itemText(34), "Religious ");
}

TEST_F(DirectoryTab, RowPlaysThroughTheWorkSlotAndCopiesIntoOwnStations) {
    Fill();
    // Set before playing, to show that filling work slot 0 from a directory row leaves the fields
    // the row does not supply.
    Radio.RadioStations[0].Logo = "http://logo.example/l.png";
    // Row 0 is the title and row 1 Tirana, so row 2 is Durres.
    Online->SG_ListenLive->SetRow(2);
    Online->SG_ListenLiveDblClick();
    // The connect fails on the closed port, but the slot and the caption are filled all the same.
    ASSERT_TRUE(ConnectEnded());
    const TRadioStation &slot = Radio.RadioStations[0];
    EXPECT_EQ(slot.Name, "Durres");
    EXPECT_EQ(slot.Genre, "Jazz");
    EXPECT_EQ(slot.Website, "www.durres.example");
    EXPECT_EQ(slot.StreamUrl, "http://127.0.0.1:1/d");
    EXPECT_EQ(slot.Logo, "http://logo.example/l.png") << "the other fields stay";
    EXPECT_EQ(Online->LB_RadioNaam->text(), "Durres");

    Online->MenuItem120Click();
    EXPECT_EQ(Radio.MaxRadioStation, kFirstOwnStation);
    EXPECT_EQ(Radio.RadioStations[kFirstOwnStation].Name, "Durres");
    EXPECT_EQ(Radio.RadioStations[kFirstOwnStation].StreamUrl, "http://127.0.0.1:1/d");
    EXPECT_TRUE(QFile::exists(Settings->RadioDir + "radio.prs"));
    EXPECT_FALSE(Form.isVisible());
}

// Andorra is neither selected nor stored at first, so the row can play only once its page has
// arrived; the wait comes before the checks for that reason.
TEST_F(DirectoryTab, RemoteCommandSelectsTheCountryAndPlaysTheRow) {
    Server.Answer("/andorra.html", {200, Page(Row("Andorra One", "http://127.0.0.1:1/a", "Pop"))});
    Online->PlayDirectoryRow(1, "Andorra");
    WaitForPage();
    EXPECT_EQ(Online->DirectoryCountry(), "Andorra");
    EXPECT_EQ(Online->PageControl4->currentWidget(), Online->TabSheet1);
    EXPECT_EQ(Radio.RadioStations[0].Name, "Andorra One");
    // Emptied so that a station put into the slot by the next command would show; Andorra's list
    // has one row, and row 5 is past its end.
    Radio.RadioStations[0].Name.clear();
    Online->PlayDirectoryRow(5, "Andorra");
    WaitForPage();
    EXPECT_TRUE(Radio.RadioStations[0].Name.isEmpty()) << "a row the list does not have plays nothing";
}

TEST_F(DirectoryTab, AirFilterRefillsFromTheTable) {
    Radio.RadioStations[3] = TRadioStation{"3", "Big", "UK", "rock", "big.example", "", "http://s/3", u'0'};
    Radio.RadioStations[9] = TRadioStation{"9", "Jazz Cafe", "USA", "Jazz", "cafe.example", "", "http://s/9", u'0'};
    Radio.RadioStations[2001] = TRadioStation{"2001", "Own", "UK", "Rock", "", "", "http://s/o", u'0'};
    Online->Edit1->setText("rock");
    Online->SpeedButton18Click();
    // Both "rock" and "Rock" match the text filter, and the first column keeps the stations'
    // numbers in the table, 3 and 2001, instead of counting the rows.
    EXPECT_EQ(Column(Online->StringGridRadioAir, 0), (QStringList{"3", "2001"}));
    Online->Edit1->clear();
    Online->CB_GenreRadio->setChecked(true);
    Online->LB_GenreRadio->setCurrentText("Rock");
    Online->SpeedButton18Click();
    // The genre box compares exactly: station 3 has "rock" and drops out, station 2001 has "Rock"
    // and stays.
    EXPECT_EQ(Column(Online->StringGridRadioAir, 1), QStringList{"Own"}) << "case counts in the genre";
    Online->CB_GenreRadio->setChecked(false);
    Online->CB_Land->setChecked(true);
    Online->LB_land->setCurrentText("Iceland");
    Online->SpeedButton18Click();
    EXPECT_EQ(Online->StringGridRadioAir->RowCount(), 1) << "only the title row";
    EXPECT_EQ(Online->LB_land->count(), 19);
    EXPECT_EQ(Online->LB_GenreRadio->count(), 18);
}
} // namespace

namespace {
// The three filter panels open and close on their "..." buttons; the Air and directory
// panels also put the volume panel away, the recordings' search panel does not.
TEST_F(DirectoryTab, PanelTogglesOpenAndCloseTheirPanels) {
    // What differs between the panels: the height when open, the state at the start and whether a
    // click puts the volume panel away.
    struct Case {
        const char *Name;
        QWidget *Panel;
        QToolButton *Toggle;
        QWidget *Head;
        int Opened;
        bool StartsOpen, HidesVolume;
    } cases[] = {
        {"Air", Online->Panel7, Online->SpeedButton19, Online->Label13, 132, false, true},
        {"directory", Online->Panel13, Online->SpeedButton35, Online->Label31, 132, true, true},
        {"recordings", Online->Panel9, Online->SpeedButton22, Online->LB_Search1, 112, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The closed height follows the size hint of the first line's label, so it is computed
        // here and not written as a fixed number.
        const int closed = c.Head->sizeHint().height() + 1;
        EXPECT_EQ(c.Panel->maximumHeight(), c.StartsOpen ? c.Opened : closed);
        // Closed, the lines under the first are put away; the first line stays.
        const auto linesShown = [&c] {
            // Asks for isHidden and not for isVisible, which would also be false whenever a parent
            // window is not shown. A panel without any edit field counts as closed, so the check
            // cannot pass on an empty list.
            const QList<QLineEdit *> fields = c.Panel->findChildren<QLineEdit *>();
            return !fields.isEmpty() && std::none_of(fields.begin(), fields.end(), [](QWidget *w) { return w->isHidden(); });
        };
        // The counter runs on through all cases, so each case compares with its value at the
        // start.
        const int hides = VolumePanelHides;
        EXPECT_EQ(linesShown(), c.StartsOpen);
        // The first click leaves the starting state and the second returns to it, so a panel that
        // starts open is closed first.
        c.Toggle->click();
        EXPECT_EQ(c.Panel->maximumHeight(), c.StartsOpen ? closed : c.Opened);
        EXPECT_EQ(linesShown(), !c.StartsOpen);
        EXPECT_FALSE(c.Head->isHidden());
        EXPECT_FALSE(c.Toggle->isHidden());
        c.Toggle->click();
        EXPECT_EQ(c.Panel->maximumHeight(), c.StartsOpen ? c.Opened : closed);
        EXPECT_EQ(linesShown(), c.StartsOpen);
        // Opening and closing each put the volume panel away once, which makes two for the pair of
        // clicks.
        EXPECT_EQ(VolumePanelHides - hides, c.HidesVolume ? 2 : 0);
    }
}
} // namespace

} // namespace radiodirectorytab_test
