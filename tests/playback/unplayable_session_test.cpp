// A queued song whose file cannot be played (its bytes are not audio, it is empty, or it is
// gone) in the running program: the status bar names the file once, with no box to click
// away, and the queue goes on with the next song.
#include "support/sessionrows.h"

#include <QFile>
#include <gtest/gtest.h>

namespace unplayable_session_test {

namespace {

struct Spoil {
    const char *name;
    void (*apply)(const QString &file);
};

void PrintTo(const Spoil &spoil, std::ostream *out) {
    *out << spoil.name;
}

class Unplayable : public ::testing::TestWithParam<Spoil> {};

TEST_P(Unplayable, IsNamedOnceAndTheNextSongPlays) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Band/1.mp3", "Band", "Broken", "Album", 2.0));
    ASSERT_TRUE(user.MakeSong("Band/2.mp3", "Band", "Next", "Album", 2.0));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(user.ClickCell("LB_Artist1", 1));
    ASSERT_TRUE(user.WaitUntil([&] { return RowWithTitle(user, "SG_All", "Next") > 0; }));
    ASSERT_LT(RowWithTitle(user, "SG_All", "Broken"), RowWithTitle(user, "SG_All", "Next"));
    const QString broken = user.MusicFolder() + "/Band/1.mp3";
    GetParam().apply(broken);

    ASSERT_TRUE(user.DoubleClickCell("SG_All", RowWithTitle(user, "SG_All", "Broken"), 3));
    EXPECT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel") == "Next"; }, 5000))
        << user.VisibleText("LB_Titel").toStdString();
    EXPECT_EQ(user.VisibleText("LabelCannotPlay"), "Cannot play: " + broken);
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr) << "no box to click away";
}

INSTANTIATE_TEST_SUITE_P(
    Files, Unplayable,
    ::testing::Values(Spoil{"RandomBytes",
                            [](const QString &file) {
                                QFile f(file);
                                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                                QByteArray bytes(20000, '\0');
                                for (qsizetype i = 0; i < bytes.size(); ++i)
                                    bytes[i] = char((i * 7919 + 13) % 251);
                                f.write(bytes);
                            }},
                      Spoil{"Empty", [](const QString &file) { ASSERT_TRUE(QFile(file).resize(0)); }},
                      Spoil{"Gone", [](const QString &file) { ASSERT_TRUE(QFile::remove(file)); }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace unplayable_session_test
