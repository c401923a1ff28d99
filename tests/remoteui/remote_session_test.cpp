// The remote control in the whole program, over loopback: the radio-directory command
// plays a row of the real directory grid, filled from a stored station list of a country.
#include "core/settings.h"
#include "online/radiodirectory.h"
#include "online/radiostation.h"
#include "online/ui/onlinewindow.h"
#include "remote/ui/remotewindow.h"
#include "remotefixture.h"
#include "support/usersession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace remote_session_test {

namespace {

// One entry of a station list: ten lines, the stream address on the eighth.
QByteArray StationEntry(int nr, const QString &name, const QString &country) {
    // The number is also the tail of the stream address, so each entry has an address of its own.
    const QStringList lines{QString::number(nr),
                            name,
                            country,
                            "Pop",
                            "http://127.0.0.1:9/site",
                            "",
                            "",
                            QString("http://127.0.0.1:9/stream%1").arg(nr),
                            "0",
                            ""};
    // The tenth line is empty and needs its own line break. Without it the number of the next
    // entry would land on line ten, and each later field would be read one line early.
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

TEST(RemoteSession, ListenLivePresetPlaysTheRowOfTheDirectoryGridOfTheCountry) {
    UserSession user;
    // Written before Start(), so the program comes up with this site.
    QFile hosts(user.ConfigFolder() + "/webhosts.ini");
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
    hosts.write("[Hosts]\nRadioDirectorySite=http://127.0.0.1:9\n"); // nothing answers there
    hosts.close();
    ASSERT_TRUE(user.Start());

    OnlineWindow &online = user.Window().Online();
    ASSERT_NE(online.LB_land1, nullptr);
    // Item 2 is read next, so the list needs at least three countries.
    ASSERT_GT(online.LB_land1->count(), 2);
    const QString country = online.LB_land1->item(2)->text();
    // The path depends on the site and the country, so it is built from the window's own values; a
    // file elsewhere would not be found as this country's list.
    const QString list = DirectoryStationFile(Settings->RadioDir, online.RadioDirectorySite, country);
    ASSERT_FALSE(list.isEmpty());
    // Opening a file for writing does not create its folders.
    QDir().mkpath(QFileInfo(list).absolutePath());
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(StationEntry(1, "Station One", country) + StationEntry(2, "Station Two", country) +
               StationEntry(3, "Station Three", country));
    // Closing flushes the entries to disk before the command makes the program read them.
    file.close();

    RemoteWindow &remote = user.Window().Remote();
    // The address and port are set while the listener is stopped and take effect at the next
    // start. Port 0 lets the system choose, so the real one is asked from ListenerPort().
    remote.StopListener();
    remote.ListenAddress = QHostAddress::LocalHost;
    remote.ListenPort = 0;
    remote.StartListener();
    ASSERT_NE(remote.ListenerPort(), 0);
    remotetest::Client client;
    ASSERT_TRUE(client.Connect(remote.ListenerPort()));
    client.Send(("VYK: Listen live preset 2 " + country).toUtf8());

    EXPECT_TRUE(user.WaitUntil(
        [&] { return user.Window().Radio.RadioStations[kDirectoryStationSlot].Name == "Station Two"; }, 5000))
        << "the second row's station plays through the work slot";
    // Three stations and the heading make four rows. The heading is row 0, so preset 2 is grid row
    // 2, the second station.
    EXPECT_EQ(user.GridRows("SG_ListenLive"), 4);
    EXPECT_EQ(online.SG_ListenLive->Row(), 2);
    EXPECT_EQ(online.LB_land1->currentItem() ? online.LB_land1->currentItem()->text() : QString(), country);
}

} // namespace

} // namespace remote_session_test
