// Copying a song into a folder never overwrites a file there: the copy takes the first
// free name, " (2)", " (3)", ... before the extension.
#include "library/songcopy.h"
#include "support/casename.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace songcopy_test {

namespace {

bool Write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct NameCase {
    const char *fileName;
    QStringList present; // already in the folder
    const char *free;
};
class FreeCopyName : public ::testing::TestWithParam<NameCase> {};
TEST_P(FreeCopyName, IsTheFirstNameNotTaken) {
    QTemporaryDir folder;
    for (const QString &name : GetParam().present)
        ASSERT_TRUE(Write(folder.path() + "/" + name, "x"));
    EXPECT_EQ(FreeCopyTarget(folder.path(), GetParam().fileName), folder.path() + "/" + GetParam().free);
}
INSTANTIATE_TEST_SUITE_P(
    SongCopy, FreeCopyName,
    ::testing::Values(
        NameCase{"song.mp3", {}, "song.mp3"}, NameCase{"song.mp3", {"song.mp3"}, "song (2).mp3"},
        NameCase{"song.mp3", {"song.mp3", "song (2).mp3"}, "song (3).mp3"},
        // A gap is filled first.
        NameCase{"song.mp3", {"song.mp3", "song (3).mp3"}, "song (2).mp3"},
        // Only the last dot starts the extension; a name without one gets the number at its end.
        NameCase{"a.b.flac", {"a.b.flac"}, "a.b (2).flac"}, NameCase{"README", {"README"}, "README (2)"},
        // A leading dot is part of the name.
        NameCase{".hidden", {".hidden"}, ".hidden (2)"}),
    CaseNamer([](const auto &c) { return c.fileName; }));

TEST(SongCopy, CopiesUnderTheFreeNameAndLeavesTheOldFileAlone) {
    QTemporaryDir from, to;
    const QString song = from.path() + "/song.mp3";
    ASSERT_TRUE(Write(song, "new"));
    ASSERT_TRUE(Write(to.path() + "/song.mp3", "old"));
    ASSERT_TRUE(Write(to.path() + "/song (2).mp3", "older"));
    ASSERT_TRUE(CopySongToFolder(song, to.path()));
    EXPECT_EQ(Read(to.path() + "/song.mp3"), "old");
    EXPECT_EQ(Read(to.path() + "/song (2).mp3"), "older");
    EXPECT_EQ(Read(to.path() + "/song (3).mp3"), "new");
    // No folder, or no file to copy: nothing is copied.
    EXPECT_FALSE(CopySongToFolder(song, QString()));
    EXPECT_FALSE(CopySongToFolder(from.path() + "/missing.mp3", to.path()));
    EXPECT_FALSE(CopySongToFolder(from.path(), to.path()));
}

} // namespace

} // namespace songcopy_test
