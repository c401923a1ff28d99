// "Clear cache" removes the cache folder's own files and nothing it merely points at.
#include "core/cachefolder.h"
#include "support/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace cachefolder_test {

namespace {
// Sets up a cache folder beside a folder of music, runs ClearCacheFolder and checks its result as
// well as the disk. Links in the cache point at the music, so a clean-up that followed them would
// do its damage there. SetUp leaves the cache path itself unused, because one test puts a link in
// its place and the others make the folder by writing files into it.
class ClearCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        Cache = Root.path() + "/cache";
        Outside = Root.path() + "/music";
        ASSERT_TRUE(WriteBytes(Outside + "/song.mp3", "audio"));
        ASSERT_TRUE(WriteBytes(Outside + "/keep/inner.jpg", "pic"));
    }
    QTemporaryDir Root;
    QString Cache, Outside;
};
} // namespace

TEST_F(ClearCache, RemovesOnlyTheRegularFilesDirectlyInside)
{
    ASSERT_TRUE(WriteBytes(Cache + "/Artist-Album.jpg", "jpg"));
    ASSERT_TRUE(WriteBytes(Cache + "/.hidden.txt", "lyrics"));
    ASSERT_TRUE(WriteBytes(Cache + "/sub/deeper.jpg", "jpg"));
    ASSERT_TRUE(QFile::link(Outside + "/song.mp3", Cache + "/link-to-file.jpg"));
    ASSERT_TRUE(QFile::link(Outside + "/keep", Cache + "/link-to-folder"));
    ASSERT_TRUE(QFile::link(Root.path() + "/nothing-there", Cache + "/dangling.jpg"));

    const CacheClearResult result = ClearCacheFolder(Cache);

    EXPECT_TRUE(result.FolderUsable);
    // Of the six items in the folder only the two plain files count. Sub-folders and links are
    // passed over and are not reported as failures either.
    EXPECT_EQ(result.Removed, 2);
    EXPECT_TRUE(result.NotRemoved.isEmpty());
    EXPECT_FALSE(QFile::exists(Cache + "/Artist-Album.jpg"));
    EXPECT_FALSE(QFile::exists(Cache + "/.hidden.txt"));
    EXPECT_TRUE(QFile::exists(Cache + "/sub/deeper.jpg")) << "sub-folders are not the cache's own files";
    // Asks for the link itself, since QFile::exists follows links and would say false for the
    // dangling one.
    EXPECT_TRUE(QFileInfo(Cache + "/link-to-file.jpg").isSymLink());
    EXPECT_TRUE(QFileInfo(Cache + "/link-to-folder").isSymLink());
    EXPECT_TRUE(QFileInfo(Cache + "/dangling.jpg").isSymLink());
    EXPECT_EQ(ReadBytes(Outside + "/song.mp3"), "audio");
    EXPECT_TRUE(QFile::exists(Outside + "/keep/inner.jpg"));
}

TEST_F(ClearCache, AFolderThatIsALinkOrMissingIsLeftAlone)
{
    ASSERT_TRUE(QFile::link(Outside, Cache));
    // With a trailing slash the path resolves to the link's target, so it no longer looks like a
    // link. An empty path is included because QDir takes it to mean the current folder.
    for (const QString &folder : {Cache, Cache + "/", Root.path() + "/missing", QString()}) {
        const CacheClearResult result = ClearCacheFolder(folder);
        EXPECT_FALSE(result.FolderUsable) << folder.toStdString();
        EXPECT_EQ(result.Removed, 0);
    }
    EXPECT_EQ(ReadBytes(Outside + "/song.mp3"), "audio");
}

TEST_F(ClearCache, AFileThatCannotBeDeletedIsNamed)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root deletes from a read-only folder";
    ASSERT_TRUE(WriteBytes(Cache + "/stuck.jpg", "jpg"));
    // Deleting a file needs write permission on its folder, not on the file, so it is the folder
    // that is made read-only.
    ASSERT_TRUE(QFile(Cache).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const CacheClearResult result = ClearCacheFolder(Cache);
    // Write permission returns before the checks, so that the temporary folder can be removed at
    // the end.
    QFile(Cache).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result.Removed, 0);
    EXPECT_EQ(result.NotRemoved, QStringList{"stuck.jpg"});
}

} // namespace cachefolder_test
