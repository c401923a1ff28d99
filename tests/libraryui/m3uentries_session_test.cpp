// Opening an M3U playlist whose entries are not all songs: a missing file is named in its
// own warning, while entries that name a device or a FIFO (never opened) share one notice.
#include "core/ui/formshowmydialog.h"
#include "support/sessionrows.h"

#include <QTabWidget>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace m3uentries_session_test {

namespace {

// Writes `entries` as the playlist mix.m3u of the music folder, starts the program and
// opens the list from the Playlists page; the boxes it shows are answered yes and land in
// `boxes` as "CAPTION: line | line".
bool OpenPlaylist(UserSession &user, const QByteArray &entries, QStringList &boxes) {
    QFile list(user.MusicFolder() + "/mix.m3u");
    if (!list.open(QIODevice::WriteOnly) || list.write(entries) != entries.size())
        return false;
    list.close();
    if (!user.Start())
        return false;
    user.Find<QTabWidget>("PageControl1")->setCurrentIndex(3); // "Playlists"
    if (!user.WaitUntil([&] { return user.ListRows("LB_M3U") == QStringList{"mix.m3u"}; }, 10000))
        return false;
    TFormShowMyDialog::SetAnswerer([&boxes](const QString &caption, const QStringList &lines) {
        boxes << caption + ": " + lines.join(" | ");
        return kModalYes;
    });
    return user.ClickCell("LB_M3U", 0);
}

TEST(M3UPlaylist, DevicesAndFifosShareOneNoticeAndTheSongsAreListed) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One"));
    const QString fifo = user.MusicFolder() + "/pipe.mp3";
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QStringList boxes;
    ASSERT_TRUE(OpenPlaylist(user, "#EXTM3U\n/dev/null\n" + fifo.toUtf8() + "\n/dev/zero\nA/one.mp3\nA/gone.mp3\n",
                             boxes));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_All") == 2; }));
    EXPECT_EQ(user.CellText("SG_All", 1, 3), "One");
    EXPECT_EQ(boxes, (QStringList{"WARNING: " + user.MusicFolder() + "/A/gone.mp3 | does not exist | ",
                                  "WARNING: 3 entries of the playlist are no music files and were left out: | "
                                  "/dev/null, ... | "}));
    TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalYes; });
}

// A list another player wrote: Latin-1 names, file URLs and a Windows path of the same
// music. The songs are found; only the entry that names no file here is said missing.
TEST(M3UPlaylist, Latin1UrlAndWindowsEntriesOpenTheirSongs) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/Caf\u00e9.mp3", "Ann", "One"));
    ASSERT_TRUE(user.MakeSong("A/two b.mp3", "Ann", "Two"));
    ASSERT_TRUE(user.MakeSong("A/three.mp3", "Ann", "Three"));
    QStringList boxes;
    ASSERT_TRUE(OpenPlaylist(user,
                             "#EXTM3U\r\nA\\Caf\xe9.mp3\r\n" +
                                 QUrl::fromLocalFile(user.MusicFolder() + "/A/two b.mp3").toEncoded() +
                                 "\r\nC:\\Users\\me\\Music\\A\\three.mp3\r\nfile://nas/share/gone.mp3\r\n",
                             boxes));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_All") == 4; }));
    EXPECT_EQ(ColumnTexts(user, "SG_All", 3), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(boxes, QStringList{"WARNING: file://nas/share/gone.mp3 | does not exist | "});
    TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalYes; });
}

} // namespace

} // namespace m3uentries_session_test
