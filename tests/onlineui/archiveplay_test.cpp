// Archive tracks that cannot play, as the user meets them in the real window: a double-click
// on a row whose address is dead or missing stops with a short note, and the player does
// not go on starting the other rows by itself.
#include "app/form1.h"
#include "online/ui/archivepage.h"
#include "online/ui/onlinewindow.h"
#include "playback/ui/playbackwindow.h"
#include "support/rawhttp.h"
#include "support/tempdir.h"
#include "support/usersession.h"

#include <QTest>
#include <gtest/gtest.h>

namespace archiveplay_test {

namespace {
QByteArray Record(const QString &artist, const QString &title, const QString &url) {
    return (QStringList{artist, title, url, "1925", "Blues", "About " + title}.join('\n') + '\n').toUtf8();
}

TEST(ArchivePlay, ATrackThatCannotPlayStopsWithANoteAndStartsNoOtherRow) {
    UserSession user;
    const QString dead = QString("http://127.0.0.1:%1/").arg(RawHttp::ClosedPort());
    const QString archive = user.ConfigFolder() + "/archive";
    ASSERT_TRUE(WriteBytes(archive + "/archive.revision", "r1\n"));
    ASSERT_TRUE(WriteBytes(archive + "/78rpmblues.art", "Bessie\n"));
    ASSERT_TRUE(WriteBytes(archive + "/78rpmblues.int", Record("Bessie", "Dead one", dead + "1.mp3") +
                                                            Record("Bessie", "No address", "") +
                                                            Record("Bessie", "Dead three", dead + "3.mp3")));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(user.ClickTab("PageControl1", "Archive"));
    ASSERT_TRUE(user.ClickCell("ListBox3", 0));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("StringGrid2") == 4; }));
    ArchivePage &page = *user.Window().Online().Archive;
    for (int row : {2, 1}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(user.DoubleClickCell("StringGrid2", row, 2));
        QTest::qWait(1500); // several heartbeats' time
        EXPECT_EQ(page.StringGrid2->Row(), row) << "another row was started by itself";
        EXPECT_FALSE(user.Window().Playback().Timer1->isActive())
            << "a heartbeat runs for nothing that plays";
        // The note stands on the archive page, where the user double-clicked.
        EXPECT_TRUE(page.ArchiveStatus->text().startsWith("Could not play"))
            << page.ArchiveStatus->text().toStdString();
    }
}
} // namespace

} // namespace archiveplay_test
