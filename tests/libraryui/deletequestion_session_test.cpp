// Deleting songs that are also queued: a NO to a song's question takes its tick away at
// once, in the list the following questions show, and the song is kept.
#include "core/ui/formshowmydialog.h"
#include "support/sessionrows.h"

#include <QFile>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace deletequestion_session_test {

namespace {

// Deletes two of three queued songs through the menu while a scripted answerer stands in for the
// user: Yes to the general question, No for one.mp3, Yes for two.mp3. The tick list is read from
// inside the answerer, since the point is its state while the second song's question is up.
// Afterwards the files and the queue must agree with the answers.
TEST(DeleteSongs, NoToAQueuedSongUnticksItAndKeepsIt) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One"));
    ASSERT_TRUE(user.MakeSong("B/two.mp3", "Bob", "Two"));
    ASSERT_TRUE(user.MakeSong("C/three.mp3", "Cid", "Three"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(ListWholeLibrary(user, 3));
    ASSERT_TRUE(user.DoubleClickCell("SG_All", RowWithText(user, "SG_All", "Three"), 3)); // all three queued
    // Four rows are the heading and the three songs.
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_Play") == 4; }));
    user.Find<QTabWidget>("PageControl2")->setCurrentIndex(0);
    ASSERT_TRUE(user.ClickCell("SG_All", RowWithText(user, "SG_All", "One"), 3));
    // Control adds Two to the selection; a plain click would drop One from it.
    ASSERT_TRUE(user.ClickCell("SG_All", RowWithText(user, "SG_All", "Two"), 3, Qt::ControlModifier));

    auto *ticks = user.Find<QListWidget>("CheckListBox1");
    ASSERT_TRUE(ticks);
    QStringList questions;
    // A list rather than a single value, so a question that never came leaves it empty and fails
    // the comparison.
    QList<Qt::CheckState> oneTickAtSecondQuestion;
    TFormShowMyDialog::SetAnswerer([&](const QString &, const QStringList &lines) {
        questions << lines.value(0);
        if (lines.value(0).startsWith("one.mp3"))
            return kModalNo;
        if (lines.value(0).startsWith("two.mp3"))
            oneTickAtSecondQuestion << ticks->item(0)->checkState();
        return kModalYes;
    });
    ASSERT_TRUE(user.ChooseMenuItem("PM_SGAll", {"Delete item(s)"}));

    EXPECT_EQ(questions, (QStringList{"Are you sure you want to delete the selected song(s)",
                                      "one.mp3, is in the current Playing Queue.",
                                      "two.mp3, is in the current Playing Queue."}));
    EXPECT_EQ(oneTickAtSecondQuestion, QList<Qt::CheckState>{Qt::Unchecked});
    EXPECT_TRUE(QFile::exists(user.MusicFolder() + "/A/one.mp3"));
    EXPECT_FALSE(QFile::exists(user.MusicFolder() + "/B/two.mp3"));
    EXPECT_GT(RowWithText(user, "SG_Play", "One"), 0);
    EXPECT_EQ(RowWithText(user, "SG_Play", "Two"), -1);
    // The answerer above refers to this test's locals, so it is replaced by one that captures
    // nothing before they go out of scope.
    TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalYes; });
}

} // namespace

} // namespace deletequestion_session_test
