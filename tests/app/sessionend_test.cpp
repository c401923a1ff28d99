// The session's end (a signal, the desktop's logout) in the middle of work that holds the
// library or the settings half made: a question of the first-run wizard, a library switch
// whose folders are still being listed, a re-read of every tag. The program body in a
// private home; the signal goes to this process, as the desktop sends it.
#include "core/configfile.h"
#include "core/settings.h"
#include "core/ui/configcachepage.h"
#include "core/ui/formconfig.h"
#include "core/ui/formsplash.h"
#include "library/librarystate.h"
#include "library/musicdatabase.h"
#include "support/tempdir.h"
#include "support/usersession.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace sessionend_test {

namespace {

// The records of a database file by their layout: file name and rating.
QList<std::pair<QString, int>> RatingsIn(const QString &file) {
    const QByteArray bytes = ReadBytes(file);
    QList<std::pair<QString, int>> ratings;
    for (qsizetype at = 0; at + 2784 <= bytes.size(); at += 2784)
        ratings.append({QString::fromUtf8(bytes.mid(at + 1, static_cast<unsigned char>(bytes[at]))),
                        static_cast<unsigned char>(bytes[at + 2763])});
    return ratings;
}

// Restores the answerer and the wizard of the private home when a test changed them.
struct RealDialogs {
    RealDialogs() {
        TFormShowMyDialog::SetAnswerer(nullptr);
        TFormWizard::SetRunner([](TFormWizard &wizard) { return wizard.exec() == QDialog::Accepted; });
    }
    ~RealDialogs() {
        TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalYes; });
        TFormWizard::SetRunner([](TFormWizard &) { return false; });
    }
};

TEST(SessionEnd, WhileTheWizardAsksAQuestionTheStartEndsAndWritesNoSettings) {
    UserSession user;
    const QString folders = user.ConfigFolder() + "/default.dir";
    const QByteArray before =
        "[Local]\n-1;" + user.MusicFolder().toUtf8() + "\n\n[ExtLocal]\n\n[Offline]\n\n[ExtOffline]\n";
    ASSERT_TRUE(WriteBytes(folders, before)); // "Previous folders found": the wizard asks
    RealDialogs real;
    QStringList shown;
    QTimer signal;
    QObject::connect(&signal, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown << modal->objectName();
            signal.stop();
            ::raise(SIGTERM);
        }
    });
    signal.start(20);
    user.Start(3000);
    EXPECT_TRUE(user.Closed());
    EXPECT_EQ(shown.size(), 1) << "the question was shown once and gave way";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(user.Window().FormWizard->isVisible());
    EXPECT_FALSE(QFile::exists(user.ConfigFolder() + "/" + kConfigFileName))
        << "the next start shows the wizard";
    EXPECT_EQ(ReadBytes(folders), before);
}

// A stand-in for find that says it runs and then takes its time, as a slow network drive.
class SlowNetworkFolder {
public:
    explicit SlowNetworkFolder(const QString &bin) : Mark(bin + "/find-started"), OldPath(qgetenv("PATH")) {
        QDir().mkpath(bin);
        WriteBytes(bin + "/find", "#!/bin/sh\ntouch '" + Mark.toUtf8() + "'\nexec sleep 60\n");
        QFile::setPermissions(bin + "/find", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toUtf8() + ":" + OldPath);
    }
    ~SlowNetworkFolder() { qputenv("PATH", OldPath); }
    const QString Mark;

private:
    const QByteArray OldPath;
};

TEST(SessionEnd, DuringALibrarySwitchTheChosenLibrarysDatabaseStaysAsOnDiskAndTheProgramEnds) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One"));
    const QString network = user.HomeFolder() + "/nas";
    ASSERT_TRUE(user.MakeSong("../nas/two.mp3", "Bob", "Two"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(Settings->SambaWorkaround) << "the wizard's default: network folders through find";
    LibraryState &library = user.Window().Lib;
    ASSERT_EQ(library.SongCount, 1);
    library.Songs[0].Rating = 4; // the user's rating of this session

    // "Check out": the network folder, whose database knows its song with a rating.
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/work.dir", "[Local]\n\n[ExtLocal]\n\n[Offline]\n-1;" +
                                                                  network.toUtf8() + "\n\n[ExtOffline]\n"));
    TSong known;
    known.SetFullPath(network + "/two.mp3");
    known.Artist.Set(QString("Bob"));
    known.Rating = 5;
    ASSERT_TRUE(WriteSongFile(user.ConfigFolder() + "/work.db", {&known}));
    ASSERT_TRUE(WriteSongFile(network + "/unix_work.db", {&known}));
    const QByteArray workBefore = ReadBytes(user.ConfigFolder() + "/work.db");
    const QByteArray networkBefore = ReadBytes(network + "/unix_work.db");

    SlowNetworkFolder slow(user.HomeFolder() + "/bin");
    QTimer signal;
    QObject::connect(&signal, &QTimer::timeout, [&] {
        if (QFile::exists(slow.Mark)) {
            signal.stop();
            ::raise(SIGTERM);
        }
    });
    signal.start(20);
    QElapsedTimer took;
    took.start();
    user.Key(Qt::Key_Down, {}, "CB_Library");
    EXPECT_TRUE(user.WaitUntil([&] { return user.Closed(); }, 5000));
    EXPECT_LT(took.elapsed(), 10000) << "the listing of the network folder was waited for";
    EXPECT_TRUE(QFile::exists(slow.Mark)) << "the switch never reached the listing";
    EXPECT_EQ(ReadBytes(user.ConfigFolder() + "/work.db"), workBefore)
        << "the half-built library was written";
    EXPECT_EQ(ReadBytes(network + "/unix_work.db"), networkBefore);
    // The library left was written at the switch, with the rating of this session.
    EXPECT_EQ(RatingsIn(user.ConfigFolder() + "/music.db"), (QList<std::pair<QString, int>>{{"one.mp3", 4}}));
}

TEST(SessionEnd, DuringTheRereadOfEveryTagTheRereadStopsAndTheLibraryIsWrittenWhole) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One"));
    ASSERT_TRUE(user.MakeSong("A/two.mp3", "Ann", "Two"));
    ASSERT_TRUE(user.Start());
    LibraryState &library = user.Window().Lib;
    ASSERT_EQ(library.SongCount, 2);
    library.Songs[0].Rating = 3;
    library.Songs[1].Rating = 5;
    // The tags changed on disk since the start: a re-read would take the new artist.
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Zed", "One"));
    ASSERT_TRUE(user.MakeSong("A/two.mp3", "Zed", "Two"));

    ::raise(SIGTERM); // handled at the re-read's first repaint
    user.Window().FormConfig->Cache->Button14->click();
    EXPECT_TRUE(user.Closed());
    EXPECT_EQ(library.Songs[0].Artist.Text(), "Ann") << "the re-read went on after the end";
    EXPECT_EQ(library.Songs[1].Artist.Text(), "Ann");
    EXPECT_EQ(RatingsIn(user.ConfigFolder() + "/music.db"),
              (QList<std::pair<QString, int>>{{"one.mp3", 3}, {"two.mp3", 5}}));
}

// The start-up reads the tags of many new files while the database on disk knows three
// songs with their ratings and play counts.
TEST(SessionEnd, DuringTheStartupTagReadTheDatabaseOnDiskStaysWholeAndTheStartEnds) {
    UserSession user;
    for (const char *name : {"a", "b", "c"})
        ASSERT_TRUE(user.MakeSong(QString("Known/%1.mp3").arg(name), "Ann", name));
    ASSERT_TRUE(user.Start());
    LibraryState &library = user.Window().Lib;
    ASSERT_EQ(library.SongCount, 3);
    for (int song = 0; song < 3; ++song)
        library.Songs[static_cast<std::size_t>(song)].Rating = 4;
    ASSERT_TRUE(user.Close());
    user.End();
    const QByteArray before = ReadBytes(user.ConfigFolder() + "/music.db");
    ASSERT_EQ(RatingsIn(user.ConfigFolder() + "/music.db"),
              (QList<std::pair<QString, int>>{{"a.mp3", 4}, {"b.mp3", 4}, {"c.mp3", 4}}));
    // The new files: one song under many names, each read as a new file.
    ASSERT_TRUE(user.MakeSong("New/0000.mp3", "Bob", "New"));
    for (int i = 1; i < 4000; ++i) {
        const QString name = user.MusicFolder() + QString("/New/%1.mp3").arg(i, 4, 10, QChar('0'));
        ASSERT_EQ(::link(QFile::encodeName(user.MusicFolder() + "/New/0000.mp3").constData(),
                         QFile::encodeName(name).constData()),
                  0);
    }

    // The splash shows its bar while the tags are read, and only then.
    bool raisedInRead = false;
    QTimer signal;
    QObject::connect(&signal, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *splash = qobject_cast<TFormSplash *>(window);
                splash && splash->ProgressBar1->isVisible()) {
                signal.stop();
                raisedInRead = true;
                ::raise(SIGTERM);
                return;
            }
    });
    signal.start(1);
    user.Start(3000);
    ASSERT_TRUE(raisedInRead) << "the tag read ended before the signal came";
    EXPECT_TRUE(user.Closed());
    EXPECT_EQ(ReadBytes(user.ConfigFolder() + "/music.db"), before) << "the half-built library was written";
    EXPECT_EQ(RatingsIn(user.ConfigFolder() + "/music.db"),
              (QList<std::pair<QString, int>>{{"a.mp3", 4}, {"b.mp3", 4}, {"c.mp3", 4}}));
}

} // namespace

} // namespace sessionend_test
