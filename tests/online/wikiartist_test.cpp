// Artist names for the encyclopedia and the music-information service, and the commands
// that open an artist's article.
#include "app/createforms.h"
#include "app/form1.h"
#include "core/commandline.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/ui/librarywindow.h"
#include "online/ui/onlinewindow.h"
#include "online/wikiartist.h"
#include "support/casename.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"

#include <QSet>
#include <gtest/gtest.h>

namespace wikiartist_test {

namespace {

struct NameCase {
    const char *Artist;
    char Separator;
    const char *Expected;
};

class WikiArtistName : public ::testing::TestWithParam<NameCase> {
protected:
    void SetUp() override {
        SavedWiki = WikiArtistTable();
        SavedService = ServiceArtistTable();
        WikiArtistTable() = {{"abc", "ABC_(band)"}};
        ServiceArtistTable() = {{"ac/dc", "AC%2FDC"}, {"beatles", "The Beatles"}};
    }
    void TearDown() override {
        WikiArtistTable() = SavedWiki;
        ServiceArtistTable() = SavedService;
    }
    ArtistNameTable SavedWiki, SavedService;
};

TEST_P(WikiArtistName, Converts) {
    EXPECT_EQ(MakeWikiArtist(GetParam().Artist, QChar(GetParam().Separator)), QString(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WikiArtistName,
    ::testing::Values(NameCase{"Some Band", '_', "Some_Band"}, NameCase{"Some Band", '+', "Some+Band"},
                      NameCase{"ABC", '_', "ABC_(band)"}, NameCase{"abc", '+', "abc"},
                      NameCase{"AC/DC", '+', "AC%2FDC"}, NameCase{"BEATLES", '+', "The+Beatles"},
                      NameCase{"Some Band", '-', "Some Band"}, NameCase{"\xc3\x89lan", '_', "\xc3\x89lan"}),
    CaseNamer([](const auto &c) {
        return std::string(c.Artist) + "_" +
               (c.Separator == '_'   ? "underscore"
                : c.Separator == '+' ? "plus"
                                     : "other");
    }));

TEST_F(WikiArtistName, ServiceQueryValueEncodesAllButPlusAndEscapes) {
    EXPECT_EQ(ServiceArtistQueryValue("AC/DC"), "AC%2FDC");
    EXPECT_EQ(ServiceArtistQueryValue("AC&DC"), "AC%26DC");
    EXPECT_EQ(ServiceArtistQueryValue("x&api_key=1"), "x%26api_key%3D1");
    EXPECT_EQ(EncodeQueryValueKeepingEscapes("100% %zz"), "100%25%20%25zz");
    EXPECT_EQ(ServiceArtistQueryValue("Bj\xc3\xb6rk Trio"), "Bj%C3%B6rk+Trio") << "UTF-8 bytes, not U+FFFD";
}

class WikiCommands : public ::testing::Test {
protected:
    // The main window CreateForms made; the forms own it.
    TForm1 *Form1 = nullptr;
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Form1 = CreateForms(Home.Core);
        TForm1::SetBrowserLauncher([this](const QUrl &url) {
            Opened << url.toString();
            return true;
        });
        Form1->Radio.WikiSiteEN = "https://en.encyclopedia.test";
        Form1->Radio.WikiDomain = "encyclopedia.test";
    }
    void TearDown() override {
        TForm1::SetBrowserLauncher(nullptr);
        DestroyForms();
    }
    TestHome Home;
    QTemporaryDir &Root = Home.Root;
    QStringList Opened;
};

TEST_F(WikiCommands, ArtistListOpensTheEnglishOrTheLanguageArticleOnlyWithASelection) {
    Form1->Library().LB_Artist1->clear();
    Form1->Online().Mi_Wiki1ENClick();
    EXPECT_TRUE(Opened.isEmpty());
    Form1->Library().LB_Artist1->addItem("Some Band");
    Form1->Library().LB_Artist1->setCurrentRow(0);
    Form1->Online().Mi_Wiki1ENClick();
    Settings->Language = "NL";
    Form1->Online().MI_Wiki1CustomClick();
    EXPECT_EQ(Opened, (QStringList{"https://en.encyclopedia.test/wiki/Some_Band",
                                   "http://nl.encyclopedia.test/wiki/Some_Band"}));
}

struct ArticleCase {
    const char *Artist;
    const char *Expected;
};

class WikiArticleAddress : public ::testing::TestWithParam<ArticleCase> {};

// The name ends the address's path: it can start neither a query nor a fragment.
TEST_P(WikiArticleAddress, NameIsEscapedForThePath) {
    EXPECT_EQ(WikiArticleUrlEN("https://en.encyclopedia.test", GetParam().Artist),
              "https://en.encyclopedia.test/wiki/" + QString(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Names, WikiArticleAddress,
                         ::testing::Values(ArticleCase{"Guns N' Roses", "Guns_N'_Roses"},
                                           ArticleCase{"Who Are You?", "Who_Are_You%3F"},
                                           ArticleCase{"#1 Band", "%231_Band"},
                                           ArticleCase{"100% Pure", "100%25_Pure"},
                                           ArticleCase{"Bj\xc3\xb6rk", "Bj%C3%B6rk"},
                                           ArticleCase{"Some (Band)", "Some_(Band)"}),
                         CaseNamer([](const auto &c) { return c.Artist; }));

TEST(WikiArticleAddressTable, EscapesOfTheTableStayAsTheyAre) {
    const ArtistNameTable saved = WikiArtistTable();
    WikiArtistTable() = {{"what", "What%3F_(band)"}, {"acdc", "AC/DC"}};
    EXPECT_EQ(WikiArticleUrlEN("https://en.encyclopedia.test", "What"),
              "https://en.encyclopedia.test/wiki/What%3F_(band)");
    EXPECT_EQ(WikiArticleUrlLanguage("NL", "encyclopedia.test", "ACDC"),
              "http://NL.encyclopedia.test/wiki/AC/DC");
    WikiArtistTable() = saved;
}

// The lookup folds only the artist's case, so a key with a capital, a blank at either end
// or a second row under one key could never be found.
TEST(BuiltInArtistTables, EveryKeyIsFindableAndEveryTitleHasNoBlank) {
    for (const ArtistNameTable *table : {&WikiArtistTable(), &ServiceArtistTable()}) {
        QSet<QString> keys;
        for (const auto &[key, replacement] : *table) {
            EXPECT_EQ(key, key.toLower().trimmed()) << key.toStdString();
            EXPECT_FALSE(replacement.contains(' ')) << key.toStdString();
            keys.insert(key);
        }
        EXPECT_EQ(size_t(keys.size()), table->size());
    }
    EXPECT_EQ(MakeWikiArtist("MOTORHEAD", '_'), "Mot%C3%B6rhead");
    EXPECT_EQ(MakeWikiArtist("Question Mark and the Mysterians", '_'),
              MakeWikiArtist("? and the Mysterians", '_'));
}

} // namespace

} // namespace wikiartist_test
