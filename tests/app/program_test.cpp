// The built program itself, started as a user's launcher or shell would: by its bare name
// through PATH, from another working folder.
#include "core/configfile.h"
#include "support/coreapp.h"
#include "support/tempdir.h"

#include <QProcess>
#include <gtest/gtest.h>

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

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", root.path());
    env.insert("XDG_CONFIG_HOME", root.path() + "/config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VYK_DEBUG_LOG", "1");
    QProcess player;
    player.setProcessEnvironment(env);
    player.setWorkingDirectory(elsewhere);
    player.setProcessChannelMode(QProcess::MergedChannels);
    // env runs the program by the bare name, as a shell would, so argv[0] holds no folder.
    player.start("/usr/bin/env", {"PATH=" + bin + ":/usr/bin:/bin", "vykmusicplayer"});
    ASSERT_TRUE(player.waitForStarted());
    QByteArray log;
    while (!log.contains(">>END<< TForm1.ReadDatabase;") && player.state() == QProcess::Running &&
           player.waitForReadyRead(60000))
        log += player.readAll();
    log += player.readAll();
    player.kill();
    player.waitForFinished();
    ASSERT_TRUE(log.contains(">>END<< TForm1.ReadDatabase;")) << log.toStdString();
    EXPECT_TRUE(log.contains("VERTAAL: ")) << "the language file beside the program was not read";
}
