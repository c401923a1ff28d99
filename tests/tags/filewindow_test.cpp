// The file window every reader goes through: the bytes it gives and the length it learns at
// the edges of a file, and the names it opens.
#include "support/casename.h"
#include "support/tempdir.h"
#include "tags/common/filewindow.h"

#include <gtest/gtest.h>

namespace filewindow_test {

using tagbytes::FileWindow;

namespace {

QByteArray Numbered(int64_t size) {
    QByteArray bytes(qsizetype(size), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

} // namespace

// Sizes around the first look and the whole window: a read that meets the end tells the
// length by itself, one that stops short of it leaves the length to the system.
class FileWindowEdges : public ::testing::TestWithParam<int64_t> {};
TEST_P(FileWindowEdges, GivesEveryByteUpToTheEndAndNoneBeyond) {
    QTemporaryDir dir;
    const int64_t size = GetParam();
    const QByteArray bytes = Numbered(size);
    const QString path = dir.filePath("song.mp3");
    ASSERT_TRUE(WriteBytes(path, bytes));

    FileWindow file(path);
    ASSERT_TRUE(file.IsOpen());
    const int64_t head = std::min<int64_t>(size, 10);
    const char *first = file.Peek(0, head, FileWindow::kFirstLook);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QByteArray(first, qsizetype(head)), bytes.left(qsizetype(head)));
    EXPECT_EQ(file.Size(), size);
    if (size >= 4) {
        const char *last = file.Peek(size - 4, 4, FileWindow::kAfterSkip);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(QByteArray(last, 4), bytes.right(4));
    }
    EXPECT_EQ(file.Peek(size - 3, 4), nullptr) << "a range running past the end";
    QByteArray all;
    EXPECT_TRUE(file.Read(0, size, all));
    EXPECT_EQ(all, bytes);
    EXPECT_FALSE(file.Read(1, size, all));
}
INSTANTIATE_TEST_SUITE_P(TagBytes, FileWindowEdges,
                         ::testing::Values(0, 10, FileWindow::kFirstLook - 1, FileWindow::kFirstLook,
                                           FileWindow::kFirstLook + 1, FileWindow::kWindow,
                                           FileWindow::kWindow + 5),
                         CaseNamer([](const auto &c) { return "at" + CaseText(c); }));

TEST(FileWindow, OpensNamesInAnyScript) {
    QTemporaryDir dir;
    for (const QString &name : {QString("song.mp3"), QString::fromUtf8("Motörhead – Ace.mp3"),
                                QString::fromUtf8("日本の歌.flac")}) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(WriteBytes(path, "ID3")) << name.toStdString();
        FileWindow file(path);
        const char *bytes = file.Peek(0, 3);
        ASSERT_NE(bytes, nullptr) << name.toStdString();
        EXPECT_EQ(QByteArray(bytes, 3), "ID3");
    }
}

TEST(FileWindow, AFolderGivesNoBytes) {
    QTemporaryDir dir;
    FileWindow folder(dir.path());
    EXPECT_EQ(folder.Peek(0, 1), nullptr);
    EXPECT_EQ(folder.Size(), 0);
    EXPECT_FALSE(folder.IsOpen());
}

} // namespace filewindow_test
