// A rip in the whole program at the edges where files are lost: the close while the encoders
// still run (the user stops them, or lets them finish), and a second instance of the player
// started between two rips, or the rip folder gone meanwhile. The disc is a BIN/CUE image of
// three tracks; the files are read back from the disk and from the music database.
#include "audio/engine.h"
#include "core/configfile.h"
#include "core/settings.h"
#include "library/foldersets.h"
#include "library/musicdatabase.h"
#include "rip/ripfixture.h"
#include "rip/ui/ripwindow.h"
#include "support/programprocess.h"
#include "support/tempdir.h"
#include "support/usersession.h"

#include <QDirIterator>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

namespace ripclose_session_test {

namespace {

class RipEdges : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(images.isValid() && temp.isValid());
        cue = RipFixture::MakeImage(images, "disc", RipFixture::TextDisc());
        ASSERT_FALSE(cue.isEmpty());
        ASSERT_TRUE(Audio::CdSetCddbServer("127.0.0.1:1")); // nothing listens: no entries
        ASSERT_TRUE(Audio::CdSetCddbTimeout(2000));
        oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8()); // the rip folder is made here
    }
    void TearDown() override {
        if (oldTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemp);
    }
    // Starts on a library of two songs with the image in the drive and `encoder` (a path)
    // as LAME, reads the disc with its texts.
    bool StartAndReadDisc(const QString &encoder) {
        if (!user.MakeSong("Abba/Arrival/Dancing.mp3", "Abba", "Dancing", "Arrival") ||
            !user.MakeSong("Muse/Origin/Hysteria.mp3", "Muse", "Hysteria", "Origin") || !user.Start())
            return false;
        Settings->OpticalDevice = cue;
        Settings->RipTarget = user.HomeFolder() + "/ripped";
        Settings->LamePath = encoder;
        Settings->Encoder = 0; // LAME
        RipWindow &rip = user.Window().Rip();
        user.Window().PageControl1->setCurrentWidget(rip.TabSheetCD);
        user.Window().PageControl2->setCurrentWidget(rip.TabSheetCD2);
        return user.WaitUntil(
                   [&] { return user.IsVisible("SB_ReadCD") && user.IsVisible("StringGridCD"); }) &&
               user.Click("SB_ReadCD") && user.GridRows("StringGridCD") == 4 && user.Click("SB_CDText") &&
               user.CellText("StringGridCD", 1, 2) == "First";
    }
    // "Rip" in the rip window; true when the window closed by itself after the last track.
    // A rip that failed leaves the window open: "Cancel" closes it then.
    bool Rip() {
        bool clicked = false, finished = false;
        QTimer::singleShot(0, [&] {
            user.WaitUntil([&] { return user.IsVisible("SpeedButton2") && user.IsVisible("StringGrid1"); });
            clicked = user.Click("SpeedButton2");
            finished = user.WaitUntil([&] { return !user.IsVisible("StringGrid1"); }, 30000);
            if (!finished)
                user.Click("SpeedButton1");
        });
        return user.Click("SB_RipCD") && clicked && finished;
    }
    // Every file below the folder, hidden ones included, by its path below it.
    static QStringList FilesBelow(const QString &folder) {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }
    QStringList RipFolders() const {
        return QDir(temp.path()).entryList({"vyk-rip-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    std::vector<TSong> DatabaseRecords() const {
        return ReadSongFile(DatabaseNamesFor(user.ConfigFolder(), 0, "").Library).Records;
    }
    // An encoder that takes long: `script` runs before it (or in place of it).
    QString Encoder(const QByteArray &script) const {
        const QString path = images.filePath("lame");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + script) < 0)
            return {};
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir images, temp;
    QString cue;
    QByteArray oldTemp;
    UserSession user;
};

// The user closes the player while the three encoders run and chooses STOP: the close asks
// first, and no cut file is left under a song's name, nor in the library.
TEST_F(RipEdges, CloseWhileEncodingAsksAndStopLeavesNoCutFile) {
    // Writes the start of its file and then works on (the encode of a long track).
    // (LAME's file follows the WAV file.)
    const QString encoder =
        Encoder("for a in \"$@\"; do case \"$prev\" in *.wav) out=\"$a\";; esac; prev=\"$a\"; done\n"
                "printf 'ID3 cut short' > \"$out\"\n"
                "exec sleep 60\n");
    ASSERT_TRUE(StartAndReadDisc(encoder));
    QStringList asked;
    TFormShowMyDialog::SetAnswerer([&](const QString &, const QStringList &lines) {
        asked << lines.join(' ');
        return lines.join(' ').contains("encoded") ? kModalNo : kModalYes; // "STOP"
    });
    ASSERT_TRUE(Rip());
    ASSERT_TRUE(user.WaitUntil([&] { return FilesBelow(user.HomeFolder() + "/ripped").size() == 3; }, 20000))
        << FilesBelow(user.HomeFolder() + "/ripped").join(", ").toStdString();

    ASSERT_TRUE(user.Close());
    ASSERT_EQ(asked.size(), 1) << asked.join(" | ").toStdString();
    EXPECT_TRUE(asked[0].contains("The ripped tracks are still being encoded.")) << asked[0].toStdString();
    EXPECT_EQ(FilesBelow(user.HomeFolder() + "/ripped"), QStringList());
    EXPECT_EQ(DatabaseRecords().size(), 2u) << "only the two songs of before";
}

// The user closes while the encoders run and chooses WAIT: the window stays until the last
// encoder has ended, then the program closes by itself with every file whole, under its
// name, and in the library.
TEST_F(RipEdges, CloseWhileEncodingWithWaitFinishesTheFilesThenCloses) {
    ASSERT_TRUE(StartAndReadDisc(Encoder("sleep 4\nexec /usr/bin/lame \"$@\"\n")));
    QStringList asked;
    TFormShowMyDialog::SetAnswerer([&](const QString &, const QStringList &lines) {
        asked << lines.join(' ');
        return kModalYes; // "WAIT"
    });
    ASSERT_TRUE(Rip());
    ASSERT_GT(user.Window().Rip().Encoders().Running(), 0);

    user.Window().close();
    UserSession::Settle(200);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_FALSE(user.Closed()) << "the close waits for the encoders";
    ASSERT_TRUE(user.WaitUntil([&] { return user.Closed(); }, 60000));

    const QStringList files = FilesBelow(user.HomeFolder() + "/ripped");
    ASSERT_EQ(files.size(), 3) << files.join(", ").toStdString();
    for (const QString &file : files) {
        EXPECT_TRUE(file.endsWith(".mp3") && !QFileInfo(file).fileName().startsWith('.'))
            << file.toStdString();
        QProcess probe;
        probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                                user.HomeFolder() + "/ripped/" + file});
        ASSERT_TRUE(probe.waitForFinished(20000));
        EXPECT_NEAR(probe.readAllStandardOutput().trimmed().toDouble(), 3.0, 0.2) << file.toStdString();
    }
    EXPECT_EQ(DatabaseRecords().size(), 5u) << "the two songs and the three ripped tracks";
}

// A second instance started between two rips leaves the first one's rip folder alone, and a
// rip folder removed by hand is made again: both later rips write their files.
TEST_F(RipEdges, SecondInstanceKeepsTheRipFolderAndAMissingOneIsMadeAgain) {
    ASSERT_TRUE(StartAndReadDisc("/usr/bin/lame"));
    auto rippedInto = [&](const QString &folder) {
        Settings->RipTarget = user.HomeFolder() + "/" + folder;
        return Rip() && user.WaitUntil(
                            [&] {
                                return user.Window().Rip().Encoders().Running() == 0 &&
                                       FilesBelow(Settings->RipTarget).size() == 3;
                            },
                            30000);
    };
    ASSERT_TRUE(rippedInto("first"));
    const QStringList folders = RipFolders();
    ASSERT_EQ(folders.size(), 1);
    UserSession::Settle(1200); // the folder is older than the second instance's start

    // The second instance: the same user with the same settings, in the same temporary folder.
    QTemporaryDir secondHome;
    ConfigData stored;
    stored.Settings.IncludeLocaleDirs.Add(user.MusicFolder(), true);
    FolderSet folders2;
    folders2.IncludeLocal.Add(user.MusicFolder(), true);
    const QString config2 = secondHome.path() + "/config/vykmusicplayer/";
    ASSERT_TRUE(WriteBytes(config2 + kConfigFileName, FormatConfig(stored)));
    ASSERT_TRUE(WriteBytes(config2 + "default.dir", FormatFolderSet(folders2)));
    QProcessEnvironment env = ProgramEnvironment(secondHome.path());
    env.insert("TMPDIR", temp.path());
    env.insert("VYK_DEBUG_LOG", "1");
    QProcess second;
    ASSERT_TRUE(StartProgram(second, VYK_PLAYER, env, QProcess::MergedChannels));
    const QByteArray log = ReadOutputUntil(second, ">>END<< TForm1.ReadDatabase;");
    EndWithSignal(second, SIGTERM, 20000);
    ASSERT_TRUE(log.contains(">>END<< TForm1.ReadDatabase;")) << log.toStdString();

    EXPECT_EQ(RipFolders(), folders) << "the running instance's rip folder stays";
    user.Messages().clear();
    EXPECT_TRUE(rippedInto("second")) << user.Messages().join(" | ").toStdString();

    ASSERT_TRUE(QDir(temp.filePath(folders[0])).removeRecursively());
    EXPECT_TRUE(rippedInto("third")) << user.Messages().join(" | ").toStdString();
    EXPECT_EQ(RipFolders().size(), 1);
}

} // namespace

} // namespace ripclose_session_test
