// The translation lookup: exact English parts, the 20-line ring and the fall-backs.
#include "core/debuglog.h"
#include "core/translation.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace translation_test {

namespace {
// Gives each test its own program folder, lookup and language, so neither the cache nor a changed
// code carries over. Translate can change Language through T, which is why the tests read it back
// afterwards.
class Translate : public ::testing::Test {
protected:
    void SetUp() override {
        // The bytes mix CR LF and LF endings, a line without a semicolon, one with two, and a last
        // line without a break. A failed write ends the test before its body runs.
        ASSERT_TRUE(WriteBytes(Program.path() + "/Local/VYKPlayer.NL",
                               "Next;Play Next\r\nStop\nSave;Bewaar;nu\nArtists;Artiesten\nPlay;Speel"));
        // The sink holds a pointer to this fixture, so TearDown must take it away before the
        // object is destroyed.
        SetDebugLogSink([this](const QString &line, bool) { Logged << line; });
    }
    void TearDown() override { SetDebugLogSink(nullptr); }
    QString T(const QString &text) { return Lookup.Translate(text, Language, Program.path()); }

    QTemporaryDir Program;
    TTranslation Lookup;
    QString Language = "NL";
    QStringList Logged;
};
} // namespace

TEST_F(Translate, EnglishPartMustEqualTheTextExactly) {
    EXPECT_EQ(T("Play"), "Speel") << "the last line, without a final line break";
    // A beginning of "Play" is not enough for a match.
    EXPECT_EQ(T("Pla"), "Pla");
    EXPECT_EQ(T("Save"), "Bewaar;nu") << "the translation may hold further semicolons";
    EXPECT_EQ(T("Artists"), "Artiesten") << "after a CR LF line";
    EXPECT_EQ(T("Stop"), "Stop") << "a line without a semicolon never matches";
    EXPECT_EQ(T("Play Next"), "Play Next") << "a translation that holds the text is no match";
    EXPECT_EQ(Language, "NL");
}

TEST_F(Translate, MissIsLoggedWithTheTextInQuotes) {
    EXPECT_EQ(T("Nothing here"), "Nothing here");
    // Comparing the whole list also proves that one miss writes exactly one line.
    EXPECT_EQ(Logged, QStringList{"VERTAAL: \"Nothing here\" niet gevonden"});
}

TEST_F(Translate, OneCharacterTextComesBackUntouched) {
    EXPECT_EQ(T(":"), ":");
    EXPECT_TRUE(Logged.isEmpty());
    EXPECT_EQ(Lookup.CacheIndex(), 0);
}

TEST_F(Translate, MissingFileOrBadCodeFallsBackToEnglish) {
    Language = "FR";
    EXPECT_EQ(T("Play"), "Play");
    EXPECT_EQ(Language, "EN");
    ASSERT_TRUE(WriteBytes(Program.path() + "/VYKPlayer.x", "Play;Gespeeld\n"));
    // The first fall-back has already set Language to EN, so it needs a new value here. A code
    // that holds a path ends in English as well, and the "Gespeeld" in the file above Local is not
    // used.
    Language = "../VYKPlayer.x";
    EXPECT_EQ(T("Play"), "Play");
    EXPECT_EQ(Language, "EN");
}

TEST_F(Translate, RingOfTwentySlotsReplacesTheOldestAndHitsDoNotMove) {
    QByteArray file;
    // Writes 21 lines, one more than the ring has slots.
    for (int i = 1; i <= 21; ++i)
        file += QString("Text %1;Tekst %1\n").arg(i).toUtf8();
    ASSERT_TRUE(WriteBytes(Program.path() + "/Local/VYKPlayer.NL", file));
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(T(QString("Text %1").arg(i)), QString("Tekst %1").arg(i));
    EXPECT_EQ(Lookup.Cache()[0], "Text 1;Tekst 1");
    EXPECT_EQ(T("Text 5"), "Tekst 5");
    EXPECT_EQ(Lookup.CacheIndex(), 20) << "a cache hit stores nothing";
    EXPECT_EQ(T("Text 21"), "Tekst 21");
    // After 20 stores the index stands at 20, not yet wrapped. The 21st store goes to slot 0 and
    // leaves the index at 1.
    EXPECT_EQ(Lookup.CacheIndex(), 1);
    EXPECT_EQ(Lookup.Cache()[0], "Text 21;Tekst 21");
    EXPECT_EQ(Lookup.Cache()[4], "Text 5;Tekst 5");

    // Served from the cache: the file is gone and the translation still comes.
    ASSERT_TRUE(QFile::remove(Program.path() + "/Local/VYKPlayer.NL"));
    // A file with no translations is put back because a missing one would turn Language into EN.
    // "Text 7" can now only come from the cache, and once that is emptied the same call gives the
    // English text.
    ASSERT_TRUE(WriteBytes(Program.path() + "/Local/VYKPlayer.NL", "\n"));
    EXPECT_EQ(T("Text 7"), "Tekst 7");
    Lookup.EmptyCache();
    EXPECT_EQ(T("Text 7"), "Text 7");
}

} // namespace translation_test
