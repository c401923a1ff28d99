// Names in several alphabets that differ only in letter case, as a user meets them: the
// artist and album lists show each name once, a click on it lists the songs of every
// spelling, and the "/" bar and the search dialog find a text typed in any case.
#include "core/ui/stringgrid.h"
#include "support/sessionrows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

namespace namesalphabets_session_test {

namespace {

// One name of an alphabet in two spellings, each the artist and album of one song.
struct Spellings {
    const char *Folder, *ArtistA, *ArtistB, *AlbumA, *AlbumB, *TitleA, *TitleB;
};
const Spellings kNames[] = {
    {"ru", "Привет Группа", "ПРИВЕТ ГРУППА", "Первый Альбом", "ПЕРВЫЙ АЛЬБОМ", "Один", "Два"},
    {"fr", "Élodie", "élodie", "Été Indien", "ÉTÉ INDIEN", "Café", "Crème"},
    {"el", "Σοφία", "ΣΟΦΊΑ", "Ελληνικά", "ΕΛΛΗΝΙΚΆ", "Ένα", "Δύο"},
};

// Types text of any alphabet into the named field, a key press and release per letter
// carrying the letter, as a keyboard layout of that alphabet sends it (QTest's own typing
// knows only ASCII keys).
bool TypeLetters(UserSession &user, const QString &name, const QString &text) {
    QWidget *field = user.Find(name);
    if (!field || !field->isVisible())
        return false;
    field->setFocus(Qt::OtherFocusReason);
    for (const QChar letter : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(field, &release);
    }
    return true;
}

class NamesInEveryAlphabet : public ::testing::Test {
protected:
    UserSession User;
    void SetUp() override {
        for (const Spellings &n : kNames) {
            ASSERT_TRUE(User.MakeSong(QString(n.Folder) + "/a.mp3", n.ArtistA, n.TitleA, n.AlbumA));
            ASSERT_TRUE(User.MakeSong(QString(n.Folder) + "/b.mp3", n.ArtistB, n.TitleB, n.AlbumB));
        }
        ASSERT_TRUE(User.Start());
    }
    // The titles the song grid lists, in any order.
    QSet<QString> ListedTitles() {
        const QStringList titles = ColumnTexts(User, "SG_All", 3);
        return QSet<QString>(titles.begin(), titles.end());
    }
    static const Spellings *NameOf(const QString &text, bool album) {
        for (const Spellings &n : kNames)
            if (text == (album ? n.AlbumA : n.ArtistA) || text == (album ? n.AlbumB : n.ArtistB))
                return &n;
        return nullptr;
    }
};

TEST_F(NamesInEveryAlphabet, AClickOnAMergedNameListsTheSongsOfEverySpelling) {
    const QStringList artists = User.ListRows("LB_Artist1");
    ASSERT_EQ(artists.size(), 4) << artists.join(" | ").toStdString();
    for (int row = 1; row < artists.size(); ++row) {
        const Spellings *name = NameOf(artists[row], false);
        ASSERT_TRUE(name) << artists[row].toStdString();
        ASSERT_TRUE(User.ClickCell("LB_Artist1", row));
        const QSet<QString> both{name->TitleA, name->TitleB};
        EXPECT_TRUE(User.WaitUntil([&] { return ListedTitles() == both; }))
            << artists[row].toStdString() << ": " << QStringList(ListedTitles().values()).join(" | ").toStdString();
        // The artist's albums: the one name, once.
        EXPECT_EQ(User.ListRows("LB_Albums2").size(), 2) << User.ListRows("LB_Albums2").join(" | ").toStdString();
    }

    ASSERT_TRUE(User.ClickTab("PageControl1", "Albums"));
    const QStringList albums = User.ListRows("LB_Albums1");
    ASSERT_EQ(albums.size(), 3) << albums.join(" | ").toStdString();
    for (int row = 0; row < albums.size(); ++row) {
        const Spellings *name = NameOf(albums[row], true);
        ASSERT_TRUE(name) << albums[row].toStdString();
        ASSERT_TRUE(User.ClickCell("LB_Albums1", row));
        const QSet<QString> both{name->TitleA, name->TitleB};
        EXPECT_TRUE(User.WaitUntil([&] { return ListedTitles() == both; }))
            << albums[row].toStdString() << ": " << QStringList(ListedTitles().values()).join(" | ").toStdString();
        EXPECT_EQ(User.ListRows("LB_Artists2").size(), 1) << User.ListRows("LB_Artists2").join(" | ").toStdString();
    }
}

TEST_F(NamesInEveryAlphabet, TheSearchBarFindsATitleTypedInAnotherCase) {
    ASSERT_TRUE(ListWholeLibrary(User, 6));
    ASSERT_TRUE(User.ClickCell("SG_All", 1, 3));
    ASSERT_TRUE(User.Key(Qt::Key_Slash, {}, "SG_All"));
    ASSERT_TRUE(User.WaitUntil([&] { return User.IsVisible("Edit"); }));
    auto *grid = User.Find<TStringGrid>("SG_All");
    for (const char *typed : {"один", "café", "CRÈME", "δύο", "ΈΝΑ"}) {
        User.Find<QLineEdit>("Edit")->clear();
        ASSERT_TRUE(User.ClickCell("SG_All", 1, 3));
        ASSERT_TRUE(TypeLetters(User, "Edit", QString::fromUtf8(typed)));
        User.Settle();
        const QString title = User.CellText("SG_All", grid->Row(), 3);
        EXPECT_EQ(title.toCaseFolded(), QString::fromUtf8(typed).toCaseFolded()) << typed;
    }
}

TEST_F(NamesInEveryAlphabet, TheSearchDialogFindsANameTypedInAnotherCase) {
    for (const auto &[typed, titles] :
         {std::pair{"élodie", QSet<QString>{"Café", "Crème"}}, {"привет группа", QSet<QString>{"Один", "Два"}},
          {"σοφία", QSet<QString>{"Ένα", "Δύο"}}}) {
        // The dialog is modal: the user types and clicks "Search" once it is up.
        QTimer::singleShot(100, [&, typed = typed] {
            User.Key(Qt::Key_A, Qt::ControlModifier, "Edit1"); // the last search's text is replaced
            TypeLetters(User, "Edit1", QString::fromUtf8(typed));
            User.Click("SpeedButton1");
        });
        ASSERT_TRUE(User.Click("SpeedButton7"));
        EXPECT_TRUE(User.WaitUntil([&, &titles = titles] { return ListedTitles() == titles; }))
            << typed << ": " << QStringList(ListedTitles().values()).join(" | ").toStdString();
    }
}

} // namespace

} // namespace namesalphabets_session_test
