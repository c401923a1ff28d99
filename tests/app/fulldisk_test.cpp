// A full disk under the configuration folder: every writer of the player's own files fails
// without touching the file it was to replace, and the window tells the user. The disk is a
// small tmpfs filled to the last byte, so the refusal comes where a user's disk gives it.
#include "core/configfile.h"
#include "core/safefile.h"
#include "core/webhosts.h"
#include "library/foldersets.h"
#include "library/musicdatabase.h"
#include "library/playlistfile.h"
#include "online/podcastlist.h"
#include "online/radiofileio.h"
#include "online/schedulefile.h"
#include "online/stationfiles.h"
#include "online/ui/podcastpage.h"
#include "support/fulldisk.h"
#include "support/tempdir.h"
#include "support/usersession.h"
#include "tageditor/taggerlyrics.h"

#include <functional>
#include <gtest/gtest.h>

namespace fulldisk_test {

namespace {

// A writer of one of the player's files: `round` 0 writes the old file while there is room,
// round 1 writes something else onto the full disk.
struct WriterCase {
    // GoogleTest builds the test's name from this through the generator at the end of the suite,
    // so it must be unique and hold only letters and digits.
    const char *name;
    // Relative, and it may name a subfolder, as "playlist/Mix.vyk" does; the test makes that
    // folder before the first write.
    const char *file; // in the configuration folder
    // Returns the writer's own verdict. Round 0 has to return true and leave a file that is not
    // empty, or the test stops before the disk is filled.
    std::function<bool(const QString &path, int round)> write;
};

// Both words have three letters, so the new file would be as long as the old one in most cases,
// and only a comparison of the bytes tells them apart.
QString Round(int round) { return round == 0 ? "old" : "new"; }

// The fixture holds nothing: each case mounts and fills a disk of its own, so a full disk cannot
// leak into the next case.
class FullDiskWriters : public ::testing::TestWithParam<WriterCase> {};

// Runs one writer twice on the same path, with the disk filled in between. The old bytes and the
// folder's listing are taken before the fill and compared after the refused write.
TEST_P(FullDiskWriters, KeepTheOldFileByteForByteAndFail) {
    // Declared before the disk so that it is destroyed after it: the mount below this folder has
    // to go before the folder itself is removed.
    QTemporaryDir home;
    FullDisk disk(home.path() + "/config");
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const QString path = home.path() + "/config/" + GetParam().file;
    // Some cases write into a subfolder. It is made while there is still room, so that the second
    // write can fail only at the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(GetParam().write(path, 0));
    const QByteArray old = ReadBytes(path);
    // With an empty old file the comparison below would also pass for a writer that truncates the
    // file and then fails.
    ASSERT_FALSE(old.isEmpty());
    // Hidden files are listed too, so a temporary with a leading dot is also noticed. The listing
    // comes before the fill and therefore lacks the filler.
    const QStringList before = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_TRUE(disk.Fill());

    // The writer must report the refusal itself; a true here would mean that the user is never
    // told of the loss.
    EXPECT_FALSE(GetParam().write(path, 1));
    EXPECT_EQ(ReadBytes(path), old);
    // No temporary is left to fill the disk further.
    QStringList after = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    // The filler came between the two listings and is the test's own. Where the listed folder does
    // not hold it, removeAll changes nothing.
    after.removeAll(".filler");
    // Compares whole lists of names, so a file that has vanished, such as a backup, fails the test
    // just as a leftover does.
    EXPECT_EQ(after, before);
}

// Each row becomes a test of its own, and a new writer is covered by adding a row. The last
// argument names the test after the row instead of its index.
INSTANTIATE_TEST_SUITE_P(
    FullDisk, FullDiskWriters,
    ::testing::Values(
        WriterCase{"Settings", "VYKMusicPlayer.ini",
                   [](const QString &path, int round) {
                       // Only the language differs between the rounds; the rest of the settings
                       // keep their defaults.
                       ConfigData data;
                       data.Settings.Language = round == 0 ? "EN" : "NL";
                       return WriteFileSafely(path, FormatConfig(data));
                   }},
        WriterCase{"MusicDatabase", "music.db",
                   [](const QString &path, int round) {
                       // One blank song in round 0 and two in round 1, so the number of records is
                       // what makes the new file differ.
                       std::vector<TSong> songs(round + 1);
                       // These point into `songs`, which must not grow or be moved once the
                       // pointers are taken.
                       std::vector<const TSong *> records;
                       for (const TSong &song : songs)
                           records.push_back(&song);
                       // Written twice at first, so that the backup of a used library is there.
                       return (round == 1 || WriteSongFile(path, records)) && WriteSongFile(path, records);
                   }},
        WriterCase{"FolderSet", "default.dir",
                   [](const QString &path, int round) {
                       FolderSet set;
                       // The folder is "/music/old" at first and "/music/new" on the full disk.
                       set.IncludeLocal.Add("/music/" + Round(round), true);
                       return WriteFolderSetFile(path, set);
                   }},
        WriterCase{"Playlist", "playlist/Mix.vyk",
                   [](const QString &path, int round) { return WritePlaylistLines(path, {"/music/" + Round(round) + ".mp3"}); }},
        WriterCase{"PlaylistAppend", "playlist/Party.vyk",
                   [](const QString &path, int round) {
                       // Here the second round adds to the file instead of replacing it. An append
                       // that got only part of its line onto the disk would show as a longer file
                       // in the byte comparison.
                       return round == 0 ? WritePlaylistLines(path, {"/music/a.mp3"})
                                         : AppendPlaylistLines(path, {"/music/b.mp3"});
                   }},
        WriterCase{"PodcastList", "radio/podcastnew",
                   [](const QString &path, int round) {
                       // The show's name changes and its address stays the same.
                       return WriteFileSafely(path, PodcastListText({{"Show " + Round(round), "http://127.0.0.1/feed"}}));
                   }},
        WriterCase{"OwnStations", "radio/radio.prs",
                   [](const QString &path, int round) {
                       TRadioStation station;
                       station.Name = "Station " + Round(round);
                       station.StreamUrl = "http://127.0.0.1/stream";
                       return ReplaceRadioFile(path, OwnStationsText({station}));
                   }},
        WriterCase{"Presets", "radio/presets",
                   [](const QString &path, int round) {
                       // Only the first of the two presets changes: "1", "3" becomes "2", "3".
                       return ReplaceRadioFile(path, PresetsText({round == 0 ? "1" : "2", "3"}));
                   }},
        WriterCase{"Schedule", "radio/schedule",
                   [](const QString &path, int round) {
                       // Only the second of the five fields differs between the rounds.
                       return ReplaceRadioFile(path, ScheduleText({{"1", Round(round), "20261217", "1800", "60"}}));
                   }},
        WriterCase{"TaggerLyrics", "songtext/Artist - Title.txt",
                   [](const QString &path, int round) { return WriteLyricsStore(path, "La la " + Round(round)); }},
        WriterCase{"WebHosts", "webhosts.ini",
                   [](const QString &path, int round) {
                       WebHosts hosts;
                       hosts.ProductSite = "http://127.0.0.1/" + Round(round);
                       return SaveWebHosts(path, hosts);
                   }}),
    [](const auto &info) { return std::string(info.param.name); });

// What the window asks and says while the disk is full.
class FullDiskWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Answers every question with yes, so no dialog waits for a user. The lines are joined
        // with spaces, so a phrase that is wrapped over two lines can still be found in the
        // record.
        TFormShowMyDialog::SetAnswerer([this](const QString &, const QStringList &lines) {
            Questions << lines.join(' ');
            return kModalYes;
        });
    }
    void TearDown() override {
        User.End(); // the forms go while the disk is still there
        // The answerer set above captures the fixture, so it is replaced before the fixture is
        // gone.
        TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalYes; });
    }
    // Must stay above `Disk`, whose initialiser asks it for the configuration folder. Members are
    // destroyed in reverse order, so the disk goes first, which is why TearDown ends the session
    // by hand.
    UserSession User;
    FullDisk Disk{User.ConfigFolder()};
    QStringList Questions;
};

TEST_F(FullDiskWindow, TheCloseKeepsTheSettingsFileAndSaysItCouldNotSaveThem) {
    if (!Disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    ASSERT_TRUE(User.MakeSong("a.mp3", "Artist", "Title"));
    ASSERT_TRUE(User.Start());
    ASSERT_TRUE(User.Close()); // the first close writes the settings file
    // The second session starts from the settings file that the first one left, so there is an old
    // file to protect.
    User.End();
    ASSERT_TRUE(User.Start());
    const QString settings = User.ConfigFolder() + "/VYKMusicPlayer.ini";
    const QByteArray old = ReadBytes(settings);
    ASSERT_FALSE(old.isEmpty());
    // Filled only after the start, so that whatever the start writes still finds room and the
    // close is what meets the full disk.
    ASSERT_TRUE(Disk.Fill());

    // The close is still expected to succeed: SetUp's answerer says yes to the question about the
    // failed save.
    ASSERT_TRUE(User.Close());
    EXPECT_EQ(ReadBytes(settings), old);
    ASSERT_FALSE(Questions.isEmpty());
    EXPECT_TRUE(Questions.last().contains("Could not save")) << Questions.last().toStdString();
    EXPECT_TRUE(Questions.last().contains("the settings")) << Questions.last().toStdString();
}

TEST_F(FullDiskWindow, TheFirstRunWizardSaysItCouldNotSaveTheMusicFolders) {
    if (!Disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    // Filled before the first start, so the wizard's own writing of the folders is refused.
    ASSERT_TRUE(Disk.Fill());
    ASSERT_TRUE(User.Start());
    // Other messages may come during a start, so the test looks for this one among them instead of
    // expecting it to be the last.
    EXPECT_FALSE(User.Messages().filter("The music folders could not be saved:").isEmpty())
        << User.Messages().join(" / ").toStdString();
    // Gives the room back before TearDown ends the session.
    Disk.Free();
}

TEST_F(FullDiskWindow, PodcastSaveKeepsTheListAndSaysSo) {
    if (!Disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const QString list = User.ConfigFolder() + "/radio/podcastnew";
    // Written before the start so that the session finds the list. The feeds are loopback
    // addresses, which keeps the test off the network.
    ASSERT_TRUE(WriteBytes(list, PodcastListText({{"Show", "http://127.0.0.1:9/feed"}, {"Other", "http://127.0.0.1:9/other"}})));
    const QByteArray old = ReadBytes(list);
    ASSERT_TRUE(User.Start());
    ASSERT_TRUE(User.ClickTab("PageControl1", "Podcast"));
    ASSERT_TRUE(Disk.Fill());
    // Whatever was said during the start is dropped, so the message checked below can only come
    // after the fill.
    User.Messages().clear();

    ASSERT_TRUE(User.Click("SB_PodcastSave"));
    EXPECT_EQ(ReadBytes(list), old);
    ASSERT_FALSE(User.Messages().isEmpty());
    EXPECT_TRUE(User.Messages().last().startsWith("The podcast list could not be saved"))
        << User.Messages().last().toStdString();
    Disk.Free();
}

} // namespace

} // namespace fulldisk_test
