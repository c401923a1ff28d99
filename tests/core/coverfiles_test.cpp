// The cover cache's files as the cover menus change them: which chosen files count as
// pictures, replacing the album's picture, and removing it (or the artist's).
#include "core/coverfiles.h"

#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace coverfiles_test {

namespace {

// Checks how a chosen file becomes an album's cached cover and how such covers are deleted.
// CoverPictureKind decides from the path alone whether a file counts as a picture and which
// extension its copy gets. Replacing and removing then work on real files in a cache directory
// made anew for each test.
struct KindCase {
    const char *Path;
    const char *Kind;
};

// The extension is searched for anywhere in the path, not just at its end. So "/m/a.png.jpg" is a
// PNG, and "/m/x.jpg.d/pic.gif" counts as a JPEG because of its folder's name.
TEST(CoverPictureKind, JudgesTheWholeUpperCasedPathAndPngWins) {
    const KindCase cases[] = {
        {"/m/a.png.jpg", ".png"},   {"/m/x.gif", ""},          {"/m/x.JPEG", ".jpg"},
        {"/m/cover.jpg", ".jpg"},   {"/m/Front.PnG", ".png"},  {"/m/x.jpg.d/pic.gif", ".jpg"},
        {".jpg", ""} /* only at the first character */,        {"/m/x.bmp", ""},
    };
    for (const KindCase &c : cases)
        EXPECT_EQ(CoverPictureKind(c.Path).toStdString(), c.Kind) << c.Path;
}

class CoverFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Root.isValid());
        Cache = Root.path() + "/cache";
        QDir().mkpath(Cache);
    }
    QString InCache(const QString &name) const { return Cache + "/" + name; }
    bool Has(const QString &name) const { return QFileInfo::exists(InCache(name)); }
    QTemporaryDir Root;
    QString Cache;
};

TEST_F(CoverFiles, ReplacingDeletesBothOldPicturesAndCopiesUnderTheKind) {
    WriteBytes(InCache("band-best.jpg"), "old jpg");
    WriteBytes(InCache("band-best.png"), "old png");
    const QString chosen = Root.path() + "/a.png.jpg";
    WriteBytes(chosen, "new picture");
    // The chosen name contains both extensions and PNG wins, so the copy is band-best.png. The old
    // JPEG has to go too, or the album would have two pictures.
    EXPECT_EQ(ReplaceCachedCover(Cache, "band-best", chosen), InCache("band-best.png"));
    EXPECT_FALSE(Has("band-best.jpg"));
    QFile copy(InCache("band-best.png"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "new picture");
}

TEST_F(CoverFiles, ANonPictureIsRefusedAndLeavesTheCacheAlone) {
    WriteBytes(InCache("band-best.jpg"), "old jpg");
    const QString chosen = Root.path() + "/x.gif";
    WriteBytes(chosen, "gif");
    // An empty result means refused. The kind must be judged before the old pictures are deleted,
    // or a wrong choice would cost the album its cover.
    EXPECT_TRUE(ReplaceCachedCover(Cache, "band-best", chosen).isEmpty());
    EXPECT_TRUE(Has("band-best.jpg"));
}

TEST_F(CoverFiles, RemovingTakesTheAlbumPictureElseTheArtistPictures) {
    for (const char *name : {"band-best.jpg", "band.jpg", "band.png"})
        WriteBytes(InCache(name), "p");
    EXPECT_TRUE(RemoveCachedCover(Cache, "band-best", "band"));
    EXPECT_FALSE(Has("band-best.jpg"));
    EXPECT_TRUE(Has("band.jpg") && Has("band.png")) << "the album picture was there: the artist's stay";

    // The first call took the album picture, so this one falls through to the artist's. False
    // tells that no album picture was removed, even though both artist files are deleted.
    EXPECT_FALSE(RemoveCachedCover(Cache, "band-best", "band"));
    EXPECT_FALSE(Has("band.jpg") || Has("band.png"));
}

} // namespace

} // namespace coverfiles_test
