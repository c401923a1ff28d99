// The tag editor's lyrics store and the choice of what a save writes into a row's lyrics.
#include "support/tempdir.h"
#include "tageditor/taggerlyrics.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace taggerlyrics_test {

namespace {

// A trailing break closes the last line instead of opening an empty one, so "one\n" still counts
// 1. A CRLF pair is one break, so "one\r\ntwo\r\n" gives 2.
TEST(TaggerLyrics, LinesAreCountedAsTheEditorShowsThem) {
    EXPECT_EQ(LyricsLineCount(""), 0);
    EXPECT_EQ(LyricsLineCount("one"), 1);
    EXPECT_EQ(LyricsLineCount("one\n"), 1);
    EXPECT_EQ(LyricsLineCount("one\ntwo"), 2);
    EXPECT_EQ(LyricsLineCount("one\r\ntwo\r\n"), 2);
}

TEST(TaggerLyrics, StoreIsWrittenReadAndDeleted) {
    QTemporaryDir dir;
    // The songtext folder does not exist yet, so the write below has to create it.
    const QString file = dir.path() + "/songtext/the-band-live.lrc";
    EXPECT_FALSE(ReadLyricsStore(file));
    // CRLF reaches the disk as LF, and a newline is added after the last line. Reading takes that
    // newline off again.
    ASSERT_TRUE(WriteLyricsStore(file, "first line\r\nsecond — line"));
    EXPECT_EQ(ReadBytes(file), QByteArray("first line\nsecond \xE2\x80\x94 line\n"));
    EXPECT_EQ(ReadLyricsStore(file), QString("first line\nsecond — line"));
    EXPECT_TRUE(DeleteLyricsStore(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(DeleteLyricsStore(file)) << "nothing left to delete is no failure";
    EXPECT_FALSE(WriteLyricsStore("", "x"));
}

struct SaveCase {
    const char *Name;
    RowLyrics Row;
    // std::nullopt leaves the row's tag as it is, while an empty string removes the lyrics from
    // it.
    std::optional<QString> Want;
};

class LyricsForSaveCases : public ::testing::TestWithParam<SaveCase> {};

TEST_P(LyricsForSaveCases, ChoosesWhatTheRowGets) { EXPECT_EQ(LyricsForSave(GetParam().Row), GetParam().Want); }

// The first flag separates the loaded row, whose shown text counts, from other rows, where the
// shown text is ignored and the stored one is taken. For those, an empty store counts like a
// missing one.
INSTANTIATE_TEST_SUITE_P(
    TaggerLyrics, LyricsForSaveCases,
    ::testing::Values(
        SaveCase{"LoadedIncluded", {true, "words", true, false, {}}, QString("words")},
        SaveCase{"LoadedIncludedEmptyRemoves", {true, "", true, false, {}}, QString("")},
        SaveCase{"LoadedNotIncludedRemoves", {true, "words", false, false, {}}, QString("")},
        SaveCase{"OtherRowGetsItsStore", {false, "shown", true, false, QString("stored")}, QString("stored")},
        SaveCase{"OtherRowWithoutStoreKeepsItsTag", {false, "shown", true, false, std::nullopt}, std::nullopt},
        SaveCase{"OtherRowEmptyStoreKeepsItsTag", {false, "shown", true, false, QString("")}, std::nullopt},
        SaveCase{"OtherRowNeverIncludedKeepsItsTag", {false, "shown", false, false, QString("stored")}, std::nullopt},
        SaveCase{"OtherRowLeftOutRemoves", {false, "shown", false, true, {}}, QString("")}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace

} // namespace taggerlyrics_test
