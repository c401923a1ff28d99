// The shared byte helpers: integer codecs and the bounds-checked reader.
#include "tags/common/bytes.h"
#include "tags/common/safereplace.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace bytes_test {

using namespace tagbytes;

TEST(TagBytes, IntegersRoundTripInBothByteOrders)
{
    EXPECT_EQ(UInt32BE(FromUInt32BE(0x01020304).constData()), 0x01020304u);
    EXPECT_EQ(UInt32LE(FromUInt32LE(0xA1B2C3D4).constData()), 0xA1B2C3D4u);
    EXPECT_EQ(UInt24BE(FromUInt24BE(0xABCDEF).constData()), 0xABCDEFu);
    EXPECT_EQ(UInt64LE(FromUInt64LE(0x0102030405060708ULL).constData()), 0x0102030405060708ULL);
    // The checks above run an encoder and its matching decoder together, so the same byte-order
    // mistake in both would cancel out. This one pins the stored bytes, high byte first.
    EXPECT_EQ(FromUInt16BE(0x1234), QByteArray("\x12\x34", 2));
}

TEST(TagBytes, SyncSafeIntegersUseSevenBitsAByte)
{
    // 257 is 2 * 128 + 1, hence 02 01 at the end. The explicit length keeps the leading zero
    // bytes.
    EXPECT_EQ(IntToSyncSafe(257), QByteArray("\x00\x00\x02\x01", 4));
    // 28 bits is the most that four groups of seven can hold; this value is stored as 7F 7F 7F 7F.
    EXPECT_EQ(SyncSafeToInt(IntToSyncSafe(0x0FFFFFFF).constData()), 0x0FFFFFFFu);
}

TEST(TagBytes, ReaderRefusesToReadPastTheEnd)
{
    QByteArray data("\x00\x01\x02", 3);
    ByteReader reader(data);
    uint32_t value = 0;
    EXPECT_TRUE(reader.U16BE(value));
    EXPECT_EQ(value, 1u);
    // One byte is left, so the read fails and Pos stays at 2. The U8 read below succeeds only if
    // refused reads consume nothing.
    EXPECT_FALSE(reader.U16BE(value));
    EXPECT_EQ(reader.Pos, 2);
    QByteArray out;
    EXPECT_FALSE(reader.Bytes(-1, out));
    EXPECT_FALSE(reader.Skip(2));
    EXPECT_TRUE(reader.U8(value));
    EXPECT_TRUE(reader.AtEnd());
}

TEST(TagBytes, SafeReplaceKeepsTheOriginalWhenWritingFails)
{
    QTemporaryDir dir;
    QString path = dir.path() + "/song.mp3";
    ASSERT_TRUE(WriteBytes(path, "old"));
    // A helper that took the path plus ~ as its temporary or backup name would destroy this file.
    ASSERT_TRUE(WriteBytes(path + "~", "a neighbour that must survive"));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    EXPECT_FALSE(ReplaceFileSafely(path, [](QIODevice &out) { out.write("half"); return false; }));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "the temporary is removed";

    EXPECT_TRUE(ReplaceFileSafely(path, [](QIODevice &out) { return out.write("new") == 3; }));
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(ReadBytes(path + "~"), "a neighbour that must survive");
    // Qt also reports flags for the current user, so the comparison is limited to the owner, group
    // and other bits.
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                        QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(TagBytes, SafeReplaceRefusesAMissingFile)
{
    QTemporaryDir dir;
    // The callback reports success, so the refusal has to come from the missing target.
    EXPECT_FALSE(ReplaceFileSafely(dir.path() + "/none.mp3", [](QIODevice &) { return true; }));
    EXPECT_FALSE(QFile::exists(dir.path() + "/none.mp3"));
}

} // namespace bytes_test
