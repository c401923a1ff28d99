// ZIP archives: paths kept when packing, and entries that would land outside the
// destination refused before anything is written.
#include "core/archives.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace archives_test {

namespace {
// Builds ZIP archives in a temporary folder, unpacks them with UnZipIt and checks both the
// returned verdict and what then lies on the disk. Archives with chosen names, links or sizes are
// written directly through libzip; only the round trip uses ZipIt. The fixture puts the archive
// and the destination side by side under one root, so an entry that climbs out of the destination
// by one level lands where a test can look for it.
struct FakeEntry {
    const char *name;
    QByteArray data;
    bool symlink = false;
};

// Builds an archive with exactly the given names, as a hostile archive would hold them.
bool MakeArchive(const QString &path, const std::vector<FakeEntry> &entries) {
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const FakeEntry &entry : entries) {
        // The last argument 0 leaves the buffer with the caller, and libzip reads it only when the
        // archive is closed. The entries must therefore stay alive until zip_close, which the
        // caller's vector does.
        zip_source_t *source = zip_source_buffer(zip, entry.data.constData(), entry.data.size(), 0);
        zip_int64_t index = zip_file_add(zip, entry.name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            return false;
        // The Unix file mode sits in the upper 16 bits of the external attributes, hence the
        // shift. For a link the entry's data is its target, "/tmp" in the case below.
        if (entry.symlink)
            zip_file_set_external_attributes(zip, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    // Adding entries only queues them; the archive is written here, so a write error shows up in
    // this result.
    return zip_close(zip) == 0;
}

class Archives : public ::testing::Test {
protected:
    QTemporaryDir Root;
    QString Archive() const { return Root.path() + "/a.zip"; }
    QString Dest() const { return Root.path() + "/dest"; }
};

class HostileEntry : public Archives, public ::testing::WithParamInterface<FakeEntry> {};
} // namespace

TEST_F(Archives, ZipKeepsRelativePathsAndUnzipRestoresThem) {
    // The two files share a name but not their content, so packing that lost the "sub" folder
    // could not give both texts back.
    ASSERT_TRUE(WriteBytes(Root.path() + "/src/cover.jpg", "top"));
    ASSERT_TRUE(WriteBytes(Root.path() + "/src/sub/cover.jpg", "inner"));
    ASSERT_TRUE(ZipIt(Root.path() + "/src", Archive()));
    ASSERT_TRUE(UnZipIt(Archive(), Dest()));
    EXPECT_EQ(ReadBytes(Dest() + "/cover.jpg"), "top");
    EXPECT_EQ(ReadBytes(Dest() + "/sub/cover.jpg"), "inner");
}

TEST_P(HostileEntry, IsRefusedAndNothingIsWritten) {
    // The good entry stands first: if entries were checked one by one while unpacking, good.txt
    // would already be on the disk when the bad one is met.
    ASSERT_TRUE(MakeArchive(Archive(), {{"good.txt", "fine"}, GetParam()}));
    EXPECT_FALSE(UnZipIt(Archive(), Dest()));
    EXPECT_FALSE(QFile::exists(Dest() + "/good.txt"));
    // From the destination, "../evil" and "sub/../../evil" both resolve to this path, one level
    // up.
    EXPECT_FALSE(QFile::exists(Root.path() + "/evil"));
    EXPECT_FALSE(QFile::exists("/tmp/vyk-zip-slip-evil"));
}
INSTANTIATE_TEST_SUITE_P(Archives, HostileEntry,
                         ::testing::Values(FakeEntry{"../evil", "x"}, FakeEntry{"sub/../../evil", "x"},
                                           FakeEntry{"/tmp/vyk-zip-slip-evil", "x"},
                                           FakeEntry{"link", "/tmp", true}),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST_F(Archives, FolderLinkedOutsideIsNotFollowed) {
    ASSERT_TRUE(QDir().mkpath(Dest()));
    ASSERT_TRUE(QDir().mkpath(Root.path() + "/outside"));
    // The entry name "sub/x.txt" is harmless by itself; it leads outside only because of this link
    // already on the disk, so checking names alone would not catch it.
    ASSERT_TRUE(QFile::link(Root.path() + "/outside", Dest() + "/sub"));
    ASSERT_TRUE(MakeArchive(Archive(), {{"sub/x.txt", "x"}}));
    EXPECT_FALSE(UnZipIt(Archive(), Dest()));
    EXPECT_FALSE(QFile::exists(Root.path() + "/outside/x.txt"));
}

TEST_F(Archives, DamagedArchiveIsAFailure) {
    ASSERT_TRUE(WriteBytes(Archive(), "PK not really"));
    EXPECT_FALSE(UnZipIt(Archive(), Dest()));
}

// An archive that unpacks to more than allowed, by one entry or by all together, is refused
// with a reason for the user and writes nothing.
struct LimitCase {
    const char *name;
    std::vector<int> entryKiB;
};
void PrintTo(const LimitCase &c, std::ostream *os) { *os << c.name; }
class UnpackLimit : public Archives, public ::testing::WithParamInterface<LimitCase> {};
TEST_P(UnpackLimit, IsRefusedWithAReasonAndNothingIsWritten) {
    std::vector<QByteArray> data;
    std::vector<std::string> names;
    for (size_t i = 0; i < GetParam().entryKiB.size(); ++i) {
        data.emplace_back(GetParam().entryKiB[i] * 1024, '\0'); // zeros pack to almost nothing
        names.push_back("part" + std::to_string(i) + ".int");
    }
    // The entries hold bare pointers into names, so they are made only after that vector has
    // stopped growing; growth would move the strings and leave the pointers dangling.
    std::vector<FakeEntry> entries;
    for (size_t i = 0; i < data.size(); ++i)
        entries.push_back({names[i].c_str(), data[i]});
    ASSERT_TRUE(MakeArchive(Archive(), entries));
    // Shows that the packed size gives no hint of the unpacked one, so the refusal below cannot
    // rest on the size of the archive.
    ASSERT_LT(QFileInfo(Archive()).size(), 200 * 1024);
    QString refusal;
    // The limits are 8 MiB for one entry and 12 MiB for all. One entry of 9 MiB breaks only the
    // first; two of 7 MiB each pass it but add up to 14 MiB.
    EXPECT_FALSE(UnZipIt(Archive(), Dest(), UnzipLimits{int64_t(8) << 20, int64_t(12) << 20}, &refusal));
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_TRUE(QDir(Dest()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}
INSTANTIATE_TEST_SUITE_P(Archives, UnpackLimit,
                         ::testing::Values(LimitCase{"OneEntryTooLarge", {9 * 1024}},
                                           LimitCase{"AllTogetherTooLarge", {7 * 1024, 7 * 1024}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Archives, WithinTheLimitsEveryEntryIsUnpacked) {
    const QByteArray zeros(1 << 20, '\0');
    ASSERT_TRUE(MakeArchive(Archive(), {{"a.int", zeros}, {"b.art", "Bessie\n"}}));
    QString refusal;
    EXPECT_TRUE(UnZipIt(Archive(), Dest(), UnzipLimits{int64_t(2) << 20, int64_t(4) << 20}, &refusal));
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_EQ(ReadBytes(Dest() + "/a.int"), zeros);
    EXPECT_EQ(ReadBytes(Dest() + "/b.art"), "Bessie\n");
}

} // namespace archives_test
