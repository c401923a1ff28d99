// Songs appended to the playlist the song grid shows stay in its file through the next
// "Remove song(s) from playlist" and "Save", whichever way they were appended: the queue
// menu's "Add selected to <name>", its "Add to playlist" submenu, the song grid's, or a queue
// row dropped on the list. The file is read back from the disk.
#include "core/ui/formshowmydialog.h"
#include "library/ui/librarywindow.h"
#include "support/sessionrows.h"

#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace playlistappend_session_test {

namespace {

enum class Append { AddSelectedTo, QueueSubmenu, SongGridSubmenu, DropOnList };
enum class Rewrite { Remove, Save };
struct AppendCase {
    const char *Name;
    Append Way;
    Rewrite Then;
    const char *Appended; // the title of the song appended
    QStringList After;    // the titles of the file's lines afterwards
};

class PlaylistAppend : public ::testing::TestWithParam<AppendCase> {};

TEST_P(PlaylistAppend, KeepsTheAppendedLineThroughTheNextRewrite) {
    const AppendCase &c = GetParam();
    UserSession user;
    const QStringList titles{"One", "Two", "Three", "Four"};
    for (const QString &title : titles)
        ASSERT_TRUE(user.MakeSong(title + "/" + title + ".mp3", "Ann", title, "Mix"));
    auto line = [&](const QString &title) { return user.MusicFolder() + "/" + title + "/" + title + ".mp3"; };
    const QString playlist = user.ConfigFolder() + "/playlist/Mix.vyk";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(playlist).absolutePath()));
    {
        QFile file(playlist);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((line("One") + "\n" + line("Two") + "\n").toUtf8());
    }
    ASSERT_TRUE(user.Start());
    // The queue holds the whole library.
    ASSERT_TRUE(ListWholeLibrary(user, 4));
    ASSERT_TRUE(user.DoubleClickCell("SG_All", RowWithText(user, "SG_All", "One"), 3));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_Play") == 5; }));

    user.Find<QTabWidget>("PageControl1")->setCurrentIndex(3); // "Playlists"
    ASSERT_TRUE(user.WaitUntil([&] { return user.ListRows("LB_Playlist") == QStringList{"Mix"}; }));
    ASSERT_TRUE(user.ClickCell("LB_Playlist", 0));
    ASSERT_TRUE(user.WaitUntil([&] { return ColumnTexts(user, "SG_All", 3) == QStringList{"One", "Two"}; }));

    const QString appended = c.Appended;
    if (c.Way == Append::SongGridSubmenu) {
        ASSERT_TRUE(user.ClickCell("SG_All", RowWithText(user, "SG_All", appended), 3));
        ASSERT_TRUE(user.ChooseMenuItem("PM_SGAll", {"Add to playlist", "Mix"}));
    } else {
        ASSERT_TRUE(user.ClickTab("PageControl2", "Playing Queue"));
        ASSERT_TRUE(user.ClickCell("SG_Play", RowWithText(user, "SG_Play", appended), 3));
        if (c.Way == Append::AddSelectedTo)
            ASSERT_TRUE(user.ChooseMenuItem("PM_Play", {"Add selected to Mix"}));
        else if (c.Way == Append::QueueSubmenu)
            ASSERT_TRUE(user.ChooseMenuItem("PM_Play", {"Add to playlist", "Mix"}));
        else // what the drop of the queue's current row on the list's first item runs
            user.Window().Library().LB_PlaylistDragDrop(0);
        ASSERT_TRUE(user.ClickTab("PageControl2", "Browser"));
        ASSERT_EQ(ColumnTexts(user, "SG_All", 3), (QStringList{"One", "Two"}))
            << "the shown playlist as it was";
    }
    ASSERT_EQ(QFile(playlist).size(), (line("One") + line("Two") + line(appended)).toUtf8().size() + 3)
        << "the append reached the file";

    if (c.Then == Rewrite::Remove) {
        ASSERT_TRUE(user.ClickCell("SG_All", RowWithText(user, "SG_All", "One"), 3));
        ASSERT_TRUE(user.ChooseMenuItem("PM_SGAll", {"Remove song(s) from playlist"}));
    } else {
        // The grid's rows as a drag by their number moves them (a drag the offscreen
        // platform cannot run), then the user's click on "Save".
        TStringGrid *grid = user.Find<TStringGrid>("SG_All");
        ASSERT_TRUE(grid->Grid()->MoveRow(1, 2));
        user.Window().Library().SG_AllColRowMoved(1, 2);
        ASSERT_TRUE(user.Click("SB_Save"));
    }

    QFile file(playlist);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QStringList want;
    for (const QString &title : c.After)
        want << line(title);
    EXPECT_EQ(lines, want);
}

INSTANTIATE_TEST_SUITE_P(
    Playlists, PlaylistAppend,
    ::testing::Values(
        AppendCase{
            "AddSelectedThenRemove", Append::AddSelectedTo, Rewrite::Remove, "Three", {"Two", "Three"}},
        AppendCase{"QueueSubmenuThenRemove", Append::QueueSubmenu, Rewrite::Remove, "Four", {"Two", "Four"}},
        AppendCase{
            "SongGridSubmenuThenRemove", Append::SongGridSubmenu, Rewrite::Remove, "Two", {"Two", "Two"}},
        AppendCase{"DropThenRemove", Append::DropOnList, Rewrite::Remove, "Three", {"Two", "Three"}},
        AppendCase{
            "AddSelectedThenSave", Append::AddSelectedTo, Rewrite::Save, "Four", {"Two", "One", "Four"}},
        AppendCase{"DropThenSave", Append::DropOnList, Rewrite::Save, "Three", {"Two", "One", "Three"}}),
    [](const ::testing::TestParamInfo<AppendCase> &info) { return std::string(info.param.Name); });

} // namespace

} // namespace playlistappend_session_test
