// What the first-run wizard prepares on disk: the languages offered, the suggested music
// folders, the default cover and the backup of an existing music database.
#include "core/firstrun.h"
#include "support/tempdir.h"

#include <optional>
#include <gtest/gtest.h>

namespace firstrun_test {

// Checks the disk side of the first start against temporary directories. Languages and music
// folders are found by looking at what exists. The default cover and the music database are
// changed only in ways that keep the user's old file: a new cover must prove to be a picture
// first, and a database is renamed to a free backup name.
TEST(FirstRun, LanguagesAreEnglishAndTheLanguageFilesWithALongEnoughFirstLine)
{
    QTemporaryDir dir;
    // Ends in \r\n on purpose: the entry expected below has no trailing carriage return.
    ASSERT_TRUE(WriteBytes(dir.path() + "/Local/VYKPlayer.NL", "NL - Nederlands\r\nArtists;Artiesten\n"));
    ASSERT_TRUE(WriteBytes(dir.path() + "/Local/VYKPlayer.DE", "DE - Deutsch\n"));
    ASSERT_TRUE(WriteBytes(dir.path() + "/Local/VYKPlayer.FR", "FR-Fr\n")); // 5 characters: not offered
    ASSERT_TRUE(WriteBytes(dir.path() + "/Local/VYKPlayer.ESP", "ESP - Espanol\n")); // no two-letter code
    // English comes first without needing a file. The others follow sorted, so DE precedes NL
    // although it was written later.
    EXPECT_EQ(WizardLanguages(dir.path()), (QStringList{"EN - English", "DE - Deutsch", "NL - Nederlands"}));
    EXPECT_EQ(WizardLanguages(dir.path() + "/none"), QStringList{"EN - English"});
    EXPECT_EQ(LanguageOfEntry("DE - Deutsch"), "DE");
}

TEST(FirstRun, OffersTheHomeMusicFoldersThatExist)
{
    QTemporaryDir home;
    EXPECT_TRUE(OfferedMusicFolders(home.path()).isEmpty());
    ASSERT_TRUE(QDir(home.path()).mkpath("Music"));
    EXPECT_EQ(OfferedMusicFolders(home.path()), QStringList{home.path() + "/Music"});
    ASSERT_TRUE(QDir(home.path()).mkpath("Muziek"));
    // Muziek is listed first although Music was created earlier, so the order is the function's
    // own.
    EXPECT_EQ(OfferedMusicFolders(home.path()), (QStringList{home.path() + "/Muziek", home.path() + "/Music"}));
}

TEST(FirstRun, DefaultCoverIsReplacedOnlyByAFetchedJpeg)
{
    // Both start with FF D8 FF, the opening bytes of a JPEG, but differ after that, so the result
    // shows which one survived.
    const QByteArray old = "\xFF\xD8\xFF old", jpeg = "\xFF\xD8\xFF\xE0 new";
    const struct {
        const char *Name;
        bool FetchSucceeds;
        QByteArray Body;
        QByteArray Expected;
    } cases[] = {
        {"a JPEG replaces the old picture", true, jpeg, jpeg},
        {"a failed fetch keeps the old picture", false, jpeg, old},
        {"an error page is no picture", true, "<html>404</html>", old},
    };
    for (const auto &c : cases) {
        QTemporaryDir cache;
        ASSERT_TRUE(WriteBytes(cache.path() + "/unknown.jpg", old));
        QString asked;
        // Stands in for the downloader. It writes the body even when it reports failure, so in the
        // second case a complete JPEG lies on disk and only the false flag keeps it from being
        // used.
        const auto fetch = [&](const QString &url, const QString &file, const std::function<void(bool)> &done) {
            asked = url;
            WriteBytes(file, c.Body);
            done(c.FetchSucceeds);
        };
        // Stays empty if the callback is never called, which a plain bool couldn't tell from a
        // false result.
        std::optional<bool> renewed;
        EXPECT_TRUE(RenewDefaultCover("http://127.0.0.1:9", cache.path(), fetch, [&](bool r) { renewed = r; }));
        EXPECT_EQ(renewed, std::optional<bool>(c.Expected == jpeg)) << c.Name;
        EXPECT_EQ(asked, "http://127.0.0.1:9/cdcover/unknown.jpg") << c.Name;
        EXPECT_EQ(ReadBytes(cache.path() + "/unknown.jpg"), c.Expected) << c.Name;
        // The download goes to a separate name first and has to be gone after success and failure
        // alike.
        EXPECT_FALSE(QFile::exists(cache.path() + "/unknown_new.jpg")) << c.Name;
    }
    bool fetched = false;
    // False means that no fetch was started, unlike the loop above, where true came back even when
    // the picture wasn't renewed.
    EXPECT_FALSE(RenewDefaultCover("", "/nowhere", [&](const QString &, const QString &, const std::function<void(bool)> &) {
        fetched = true;
    }));
    EXPECT_FALSE(fetched) << "no host configured: nothing is asked";
}

TEST(FirstRun, ExistingMusicDatabaseIsMovedAsideNeverOverwritten)
{
    QTemporaryDir config;
    // Having nothing to back up counts as success, so true doesn't prove that a backup file
    // exists.
    EXPECT_TRUE(BackUpMusicDatabase(config.path())) << "no database: nothing to do";
    ASSERT_TRUE(WriteBytes(config.path() + "/music.db", "first"));
    QString name;
    ASSERT_TRUE(BackUpMusicDatabase(config.path(), &name));
    EXPECT_EQ(name, config.path() + "/music.db.bak");
    ASSERT_TRUE(WriteBytes(config.path() + "/music.db", "second"));
    ASSERT_TRUE(BackUpMusicDatabase(config.path(), &name));
    // music.db.bak is taken by the first backup, so the second gets the suffix .2 and both
    // contents survive.
    EXPECT_EQ(name, config.path() + "/music.db.bak.2");
    EXPECT_EQ(ReadBytes(config.path() + "/music.db.bak"), "first");
    EXPECT_EQ(ReadBytes(config.path() + "/music.db.bak.2"), "second");
    EXPECT_FALSE(QFile::exists(config.path() + "/music.db"));
}

} // namespace firstrun_test
