// The music-information service's API key as the user sets it on the options' "Web hosts"
// page reaches the cover look-ups: the search that runs when a song starts and the cover
// menu's "Get Artwork from LastFM" both ask the stand-in service with that key.
#include "app/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "core/ui/formconfig.h"
#include "support/standinservice.h"
#include "support/usersession.h"
#include "support/userwidgets.h"

#include <QAbstractButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace coverkey_session_test {

namespace {

const QString kKey = "0123456789abcdef0123456789abcdef";

// The lines of the service's log that ask for an album's picture.
std::vector<std::string> AlbumRequests(const StandInService &service) {
    std::vector<std::string> found;
    for (const std::string &line : service.Requests())
        if (line.find("method=album.getinfo") != std::string::npos)
            found.push_back(line);
    return found;
}

// The user opens the options, types the service's address and the key on "Web hosts" and
// saves.
bool SetServiceOnTheWebHostsPage(UserSession &user, const QString &site, const QString &key) {
    bool typed = false;
    QTimer::singleShot(0, [&] {
        TFormConfig *options = nullptr;
        UserSession::WaitUntil([&] {
            options = qobject_cast<TFormConfig *>(QApplication::activeModalWidget());
            return options != nullptr;
        });
        if (!options)
            return;
        typed = ClickTabOf(options->findChild<QTabWidget *>("PageControl1"), "Web hosts") &&
                UserWidgets::TypeBeside(options, "Music information service", site) &&
                UserWidgets::TypeBeside(options, "API key", key);
        UserWidgets::Click(options->findChild<QAbstractButton *>("SB_Save"));
    });
    return user.Click("SB_Config") && typed;
}

TEST(CoverKeySession, KeyFromTheWebHostsPageGoesWithTheSearchAndTheMenuCommand) {
    // The service knows no picture: the search asks for the album, then for the artist.
    StandInService service("<lfm status=\"ok\">\n</lfm>\n");
    ASSERT_NE(service.Port, 0);
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Band/One.mp3", "Band", "One", "Album"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(SetServiceOnTheWebHostsPage(user, QString::fromStdString(service.Url()), kKey));
    EXPECT_EQ(user.Window().Hosts.MusicInfoApiKey, kKey) << "saved";

    ASSERT_TRUE(user.ClickCell("LB_Artist1", 1));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_All") > 1; }));
    ASSERT_TRUE(user.DoubleClickCell("SG_All", 1, 3));
    ASSERT_TRUE(user.WaitUntil([&] { return !AlbumRequests(service).empty(); }, 10000))
        << "the search reaches the service";
    const std::string withKey = "&api_key=" + kKey.toStdString();
    EXPECT_NE(AlbumRequests(service).front().find(withKey), std::string::npos)
        << AlbumRequests(service).front();
    ASSERT_TRUE(user.WaitUntil([&] { return !user.Window().Covers.CoverBusy; }, 10000));

    ASSERT_TRUE(UserWidgets::RightClick(user.Window().Artwork().ImageCDCover));
    ASSERT_TRUE(UserWidgets::ChooseMenuItem("Get Artwork from LastFM"));
    ASSERT_TRUE(user.WaitUntil([&] { return AlbumRequests(service).size() >= 2; }, 10000));
    EXPECT_NE(AlbumRequests(service).at(1).find(withKey), std::string::npos) << AlbumRequests(service).at(1);
}

} // namespace

} // namespace coverkey_session_test
