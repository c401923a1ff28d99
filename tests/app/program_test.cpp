// The built program itself, started as a user's launcher or shell would: by its bare name
// through PATH, from another working folder.
#include "core/configfile.h"
#include "library/foldersets.h"
#include "support/coreapp.h"
#include "support/fixturecache.h"
#include "support/programprocess.h"
#include "support/tempdir.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace program_test {

TEST(Program, StartedThroughPathFindsTheLanguageFileBesideItself) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.path() + "/bin", elsewhere = root.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::copy(VYK_PLAYER, bin + "/vykmusicplayer"));
    // One line only: every other text misses, and a miss is logged only when the file is read.
    ASSERT_TRUE(WriteBytes(bin + "/Local/VYKPlayer.NL", "Artists;Artiesten\n"));
    ConfigData stored;
    stored.Settings.Language = "NL";
    ASSERT_TRUE(WriteBytes(root.path() + "/config/vykmusicplayer/" + kConfigFileName, FormatConfig(stored)));

    QProcessEnvironment env = ProgramEnvironment(root.path());
    env.insert("VYK_DEBUG_LOG", "1");
    QProcess player;
    player.setWorkingDirectory(elsewhere);
    // env runs the program by the bare name, as a shell would, so argv[0] holds no folder.
    ASSERT_TRUE(StartProgram(player, "/usr/bin/env", env, QProcess::MergedChannels,
                             {"PATH=" + bin + ":/usr/bin:/bin", "vykmusicplayer"}));
    QByteArray log = ReadOutputUntil(player, ">>END<< TForm1.ReadDatabase;");
    log += player.readAll();
    player.kill();
    player.waitForFinished();
    ASSERT_TRUE(log.contains(">>END<< TForm1.ReadDatabase;")) << log.toStdString();
    EXPECT_TRUE(log.contains("VERTAAL: ")) << "the language file beside the program was not read";
}

// A signal to end (a logout's SIGHUP/SIGTERM, Ctrl+C's SIGINT) runs the normal close
// without a question: the library and the settings of the session are written and the
// program is gone within a few seconds.
class ProgramEndSignal : public ::testing::TestWithParam<int> {};
TEST_P(ProgramEndSignal, WritesTheLibraryAndTheSettingsAndEnds) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString config = root.path() + "/config/vykmusicplayer", music = root.path() + "/music";
    ASSERT_TRUE(QDir().mkpath(music));
    ASSERT_TRUE(
        fixturecache::Run("ffmpeg",
                          {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                           "-metadata", "artist=Alpha", "-metadata", "title=Morning", music + "/Morning.mp3"},
                          music + "/Morning.mp3", 30000));
    ConfigData stored;
    stored.Settings.IncludeLocaleDirs.Add(music, true);
    const QString ini = config + "/" + kConfigFileName;
    ASSERT_TRUE(WriteBytes(ini, FormatConfig(stored)));
    FolderSet folders;
    folders.IncludeLocal.Add(music, true);
    ASSERT_TRUE(WriteBytes(config + "/default.dir", FormatFolderSet(folders)));
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    QProcessEnvironment env = ProgramEnvironment(root.path());
    env.insert("VYK_DEBUG_LOG", "1");
    QProcess player;
    ASSERT_TRUE(StartProgram(player, VYK_PLAYER, env, QProcess::MergedChannels));
    const QByteArray log = ReadOutputUntil(player, ">>END<< TForm1.ReadDatabase;");
    ASSERT_TRUE(log.contains(">>END<< TForm1.ReadDatabase;")) << log.toStdString();
    // The rest of the start-up and the first activation.
    player.waitForFinished(1500);
    ASSERT_EQ(player.state(), QProcess::Running);
    const bool ended = EndWithSignal(player, GetParam(), 5000);
    ASSERT_TRUE(ended) << "still running after the signal";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << "killed by the signal, not closed";
    EXPECT_EQ(player.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(config + "/music.db"));
    EXPECT_GT(QFileInfo(ini).lastModified(), old.addDays(1)) << "the settings file was not written";
    ConfigData written;
    EXPECT_EQ(ParseConfig(ReadBytes(ini), written), ConfigReadResult::Read);
}
INSTANTIATE_TEST_SUITE_P(Program, ProgramEndSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto &info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

} // namespace program_test
