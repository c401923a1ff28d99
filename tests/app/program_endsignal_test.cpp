// The built program ended by the session (a logout's SIGHUP or SIGTERM, Ctrl+C's SIGINT) at
// the moments where a write would cost the user data: while the library is being read at
// start-up, and while the first-run wizard waits for its answers. The program is gone within
// seconds and leaves the user's files as they were.
#include "core/configfile.h"
#include "library/foldersets.h"
#include "library/musicdatabase.h"
#include "support/coreapp.h"
#include "support/fixturecache.h"
#include "support/programprocess.h"
#include "support/tempdir.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace program_endsignal_test {

namespace {

// The record layout of the music database, read here by its byte offsets.
constexpr qsizetype kRecordBytes = 2784, kRatingAt = 2763, kPlayCountAt = 2764;

struct StoredSong {
    QString FileName;
    int Rating = 0, PlayCount = 0;
    bool operator==(const StoredSong &) const = default;
};
void PrintTo(const StoredSong &song, std::ostream *out) {
    *out << song.FileName.toStdString() << " rated " << song.Rating << " played " << song.PlayCount;
}

QList<StoredSong> SongsInDatabase(const QByteArray &bytes) {
    QList<StoredSong> songs;
    for (qsizetype at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
        const auto nameLength = static_cast<unsigned char>(bytes[at]);
        qint32 playCount = 0;
        std::memcpy(&playCount, bytes.constData() + at + kPlayCountAt, sizeof playCount);
        songs.append({QString::fromUtf8(bytes.mid(at + 1, nameLength)),
                      static_cast<unsigned char>(bytes[at + kRatingAt]), playCount});
    }
    return songs;
}

bool MakeTone(const QString &path, const QString &artist) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return fixturecache::Run("ffmpeg",
                             {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                              "-metadata", "artist=" + artist, path},
                             path, 30000);
}

// A private home for the real program: its configuration folder, a local music folder of
// three songs the database knows with their ratings and play counts, an external folder
// listed through the find program (the network work-around), and a stand-in for find that
// holds the listing as long as the test needs.
class PlayerHome {
public:
    QString Config() const { return Root.path() + "/config/vykmusicplayer"; }
    QString Music() const { return Root.path() + "/music"; }
    QString Network() const { return Root.path() + "/nas"; }
    QString Bin() const { return Root.path() + "/bin"; }
    QString Mark() const { return Root.path() + "/find-started"; }
    QString Database() const { return Config() + "/music.db"; }
    QString Settings() const { return Config() + "/" + kConfigFileName; }

    const QList<StoredSong> Known{{"a.mp3", 5, 7}, {"b.mp3", 4, 12}, {"c.mp3", 1, 3}};

    bool LayOut() {
        if (!Root.isValid() || !QDir().mkpath(Network()) || !QDir().mkpath(Bin()))
            return false;
        std::vector<TSong> songs;
        for (const StoredSong &known : Known) {
            if (!MakeTone(Music() + "/" + known.FileName, "Artist " + known.FileName))
                return false;
            TSong &song = songs.emplace_back();
            song.SetFullPath(Music() + "/" + known.FileName);
            song.Artist.Set("Artist " + known.FileName);
            song.Fade = 255;
            song.Rating = static_cast<uint8_t>(known.Rating);
            song.PlayCount = known.PlayCount;
        }
        std::vector<const TSong *> records;
        for (const TSong &song : songs)
            records.push_back(&song);
        if (!QDir().mkpath(Config()) || !WriteSongFile(Database(), records))
            return false;
        // find says it runs, then takes its time, as on a slow network drive.
        const QByteArray find = "#!/bin/sh\ntouch '" + Mark().toUtf8() + "'\nexec sleep 60\n";
        if (!WriteBytes(Bin() + "/find", find) ||
            !QFile::setPermissions(Bin() + "/find", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;

        ConfigData stored;
        stored.Settings.IncludeLocaleDirs.Add(Music(), true);
        stored.Settings.IncludeExternalDirs.Add(Network(), true);
        stored.Settings.SambaWorkaround = true;
        stored.Settings.SaveDbOnExternal = false;
        FolderSet folders;
        folders.IncludeLocal.Add(Music(), true);
        folders.IncludeExternal.Add(Network(), true);
        return WriteBytes(Settings(), FormatConfig(stored)) &&
               WriteBytes(Config() + "/default.dir", FormatFolderSet(folders));
    }

    bool Start(QProcess &player) const {
        QProcessEnvironment env = ProgramEnvironment(Root.path());
        env.insert("PATH", Bin() + ":/usr/bin:/bin");
        return StartProgram(player, VYK_PLAYER, env, QProcess::ForwardedChannels);
    }

private:
    QTemporaryDir Root;
};

// Waits until `ready` holds while the player runs.
bool WaitWhileRunning(QProcess &player, const std::function<bool()> &ready, int timeoutMs = 30000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && player.state() == QProcess::Running) {
        if (ready())
            return true;
        player.waitForFinished(20);
    }
    return false;
}

// The start-up has read the database and is listing the folders: the songs in memory are
// no library yet.
class EndDuringLibraryRead : public ::testing::TestWithParam<int> {};

TEST_P(EndDuringLibraryRead, EndsWithinSecondsAndKeepsTheDatabaseOnDiskWhole) {
    PlayerHome home;
    ASSERT_TRUE(home.LayOut());
    const QByteArray before = ReadBytes(home.Database());
    ASSERT_EQ(SongsInDatabase(before), home.Known);

    QProcess player;
    ASSERT_TRUE(home.Start(player));
    ASSERT_TRUE(WaitWhileRunning(player, [&] { return QFile::exists(home.Mark()); }))
        << "the library read never reached the listing";
    player.waitForFinished(200);
    ASSERT_EQ(player.state(), QProcess::Running);

    const bool ended = EndWithSignal(player, GetParam(), 5000);
    EXPECT_TRUE(ended) << "still running seconds after the signal";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
    const QByteArray after = ReadBytes(home.Database());
    EXPECT_EQ(SongsInDatabase(after), home.Known) << "ratings or play counts lost";
    EXPECT_EQ(after, before) << "the half-read library was written over the database";
    // The settings of the session are still kept.
    ConfigData written;
    EXPECT_EQ(ParseConfig(ReadBytes(home.Settings()), written), ConfigReadResult::Read);
}

std::string SignalName(int signal) {
    return signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
}
INSTANTIATE_TEST_SUITE_P(Program, EndDuringLibraryRead, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto &info) { return SignalName(info.param); });

// A first start: the wizard waits for the user's answers when the session ends. The program
// goes within seconds, and no settings file stands in for the choices never made, so the
// next start shows the wizard again.
class EndWhileWizardShown : public ::testing::TestWithParam<int> {};
TEST_P(EndWhileWizardShown, EndsWithinSecondsAndWritesNoSettingsFile) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString config = root.path() + "/config/vykmusicplayer";
    ASSERT_TRUE(QDir().mkpath(root.path() + "/Music"));
    QProcess player;
    ASSERT_TRUE(StartProgram(player, VYK_PLAYER, ProgramEnvironment(root.path()), QProcess::ForwardedChannels));
    ASSERT_TRUE(WaitWhileRunning(player, [&] { return QFileInfo(config).isDir(); }));
    // The window's creation made the folder; the wizard is up a moment later and waits (on
    // a busy machine some seconds later: a signal before the program heeds signals kills it).
    player.waitForFinished(4000);
    ASSERT_EQ(player.state(), QProcess::Running);

    const bool ended = EndWithSignal(player, GetParam(), 5000);
    EXPECT_TRUE(ended) << "still running seconds after the signal";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(config + "/" + kConfigFileName)) << "the next start would show no wizard";
    EXPECT_FALSE(QFile::exists(config + "/default.dir"));
}
INSTANTIATE_TEST_SUITE_P(Program, EndWhileWizardShown, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto &info) { return SignalName(info.param); });

} // namespace

} // namespace program_endsignal_test
