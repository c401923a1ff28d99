// The CUE sheet of a file in the Files tab as the user meets it: a click on the file shows
// the sheet's tracks as the sheet's own program wrote them, a sheet that cannot be read is
// said in one message, and a jump plays the file of the sheet shown.
#include "core/ui/formshowmydialog.h"
#include "support/sessionrows.h"

#include <QFile>
#include <gtest/gtest.h>

namespace cuesheets_session_test {

namespace {

bool WriteFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A tone of `seconds` in the home folder, where the Files tab opens.
bool MakeHomeSong(UserSession &user, const QString &name, double seconds) {
    return user.MakeSong("tmp/" + name, "", "", "", seconds) &&
           QFile::rename(user.MusicFolder() + "/tmp/" + name, user.HomeFolder() + "/" + name);
}

int FileRowCount(UserSession &user) {
    auto *list = user.Find<QAbstractItemView>("ShellListView1");
    return list ? list->model()->rowCount() : 0;
}

int FileRow(UserSession &user, const QString &name) {
    auto *list = user.Find<QAbstractItemView>("ShellListView1");
    for (int row = 0; list && row < list->model()->rowCount(); ++row)
        if (list->model()->index(row, 0).data().toString() == name)
            return row;
    return -1;
}

// The left-hand "Files" tab brings the file list ("Files...") to the right-hand side.
bool OpenFilesTab(UserSession &user) {
    return user.ClickTab("PageControl1", "Files") &&
           user.WaitUntil([&] { return user.IsVisible("ShellListView1") && FileRowCount(user) > 0; });
}

QStringList CueRows(const UserSession &user) {
    QStringList rows;
    for (int row = 1; row < user.GridRows("SG_CUE"); ++row) {
        QStringList cells;
        for (int col = 0; col < 5; ++col)
            cells << user.CellText("SG_CUE", row, col);
        rows << cells.join("|");
    }
    return rows;
}

struct SheetCase {
    const char *Name;
    QByteArray Bytes;
    QStringList Rows;       // "n|artist|title|time|album"
    bool Said = false;      // a message says the sheet could not be read
};

class CueSheetInFilesTab : public ::testing::TestWithParam<SheetCase> {};

TEST_P(CueSheetInFilesTab, ShowsTheTracksOrSaysTheSheetCannotBeRead) {
    const SheetCase &c = GetParam();
    UserSession user;
    ASSERT_TRUE(MakeHomeSong(user, "album.flac", 1));
    ASSERT_TRUE(WriteFile(user.HomeFolder() + "/album.cue", c.Bytes));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(OpenFilesTab(user));
    user.Messages().clear();
    ASSERT_TRUE(user.ClickCell("ShellListView1", FileRow(user, "album.flac")));
    user.Settle();
    EXPECT_EQ(CueRows(user), c.Rows);
    if (c.Said) {
        ASSERT_EQ(user.Messages().size(), 1) << user.Messages().join("\n").toStdString();
        EXPECT_TRUE(user.Messages()[0].startsWith("This CUE sheet could not be read:\n" + user.HomeFolder() +
                                                  "/album.cue\n"));
    } else {
        EXPECT_TRUE(user.Messages().isEmpty()) << user.Messages().join("\n").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, CueSheetInFilesTab,
    ::testing::Values(
        SheetCase{"Unquoted", "TITLE Odes\nFILE album.flac WAVE\nTRACK 01 AUDIO\nTITLE Ode\nPERFORMER Ann\n"
                              "INDEX 01 00:00:00\n",
                  {"1|Ann|Ode|00:00|Odes"}},
        SheetCase{"Latin1", "TITLE \"Caf\xe9\"\nFILE \"album.flac\" WAVE\nTRACK 01 AUDIO\nTITLE \"D\xe9j\xe0\"\n"
                            "PERFORMER \"Bj\xf6rk\"\nINDEX 01 00:00:00\n",
                  {"1|Bj\u00f6rk|D\u00e9j\u00e0|00:00|Caf\u00e9"}},
        SheetCase{"TrailingBlanks", "TITLE \"Album\" \r\nFILE \"album.flac\" WAVE\r\nTRACK 01 AUDIO\r\n"
                                    "TITLE \"First\"\r\nINDEX 01 00:00:00\r\n"
                                    "TRACK 02 AUDIO  \r\n  TITLE \"Second\"  \r\n  INDEX 01 00:10:00  \r\n",
                  {"1||First|00:00|Album", "2||Second|00:10|Album"}},
        SheetCase{"DiscPerformer", "PERFORMER \"Band\"\nTITLE \"Live\"\nFILE \"album.flac\" WAVE\n"
                                   "TRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n",
                  {"1|Band|One|00:00|Live"}},
        SheetCase{"TwoFiles", "TITLE \"Set\"\nFILE \"intro.flac\" WAVE\nTRACK 01 AUDIO\nTITLE \"Intro\"\n"
                              "INDEX 01 00:00:00\nFILE \"album.flac\" WAVE\nTRACK 02 AUDIO\nTITLE \"Main\"\n"
                              "INDEX 01 00:00:00\nTRACK 03 AUDIO\nTITLE \"Coda\"\nINDEX 01 05:00:00\n",
                  {"1||Main|00:00|Set", "2||Coda|05:00|Set"}},
        SheetCase{"Damaged", "TITLE \"Cut\"\nFILE \"album.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                             "TRACK 02 AUDIO\nTITLE \"Tw",
                  {}, true}),
    [](const auto &info) { return std::string(info.param.Name); });

// The user clicks one file, moves the file list's selection to another file by keyboard and
// double-clicks a track of the sheet still shown: the sheet's own file plays.
TEST(CueJump, PlaysTheFileOfTheSheetShownAfterTheSelectionMovedByKeyboard) {
    UserSession user;
    ASSERT_TRUE(MakeHomeSong(user, "a.flac", 30));
    ASSERT_TRUE(MakeHomeSong(user, "b.flac", 5));
    ASSERT_TRUE(WriteFile(user.HomeFolder() + "/a.cue", "TITLE \"A\"\nFILE \"a.flac\" WAVE\nTRACK 01 AUDIO\n"
                                                        "INDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"Late\"\n"
                                                        "INDEX 01 00:20:00\n"));
    ASSERT_TRUE(WriteFile(user.HomeFolder() + "/b.cue", "TITLE \"B\"\nFILE \"b.flac\" WAVE\nTRACK 01 AUDIO\n"
                                                        "INDEX 01 00:00:00\n"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(OpenFilesTab(user));
    ASSERT_EQ(FileRow(user, "a.flac") + 1, FileRow(user, "b.flac"));
    ASSERT_TRUE(user.ClickCell("ShellListView1", FileRow(user, "a.flac")));
    ASSERT_EQ(user.GridRows("SG_CUE"), 3);
    ASSERT_TRUE(user.Key(Qt::Key_Down, {}, "ShellListView1"));
    ASSERT_EQ(user.GridRows("SG_CUE"), 3); // still the sheet of a.flac
    ASSERT_TRUE(user.DoubleClickCell("SG_CUE", 2, 2));
    ASSERT_TRUE(user.WaitUntil([&] { return user.VisibleText("LabelTime") != "--:--:--"; }));
    EXPECT_EQ(user.VisibleText("LabelTime"), "00:30");
    EXPECT_EQ(user.VisibleText("LB_Titel"), "Late");
}

} // namespace

} // namespace cuesheets_session_test
