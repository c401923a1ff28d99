// The APE tag: where it is found at the end of a file, how items are read, and that a save
// replaces only the tag, keeps the ID3v1 block last, keeps items it does not set and never
// touches the audio or a file it refuses.
#include "tags/ape/apetag.h"
#include "tags/common/bytes.h"

#include "externaltools.h"
#include "support/tempdir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#ifdef VYK_HAVE_TAGLIB
#include <taglib/apeitem.h>
#include <taglib/apetag.h>
#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>
#endif

namespace ape_test {

using tagbytes::FromUInt32LE;

namespace {

// Lays out one item: value length, flags, name, a zero byte, value. Item("ARTIST", "Band") takes 4
// + 4 + 6 + 1 + 4 = 19 bytes, a figure the tests below reuse. A claimedLength of 0 or more
// replaces the true length, to build items that lie about their size.
QByteArray Item(const QByteArray &name, const QByteArray &value, uint32_t flags = 0,
                int64_t claimedLength = -1) {
    return FromUInt32LE(uint32_t(claimedLength < 0 ? value.size() : claimedLength)) + FromUInt32LE(flags) +
           name + '\0' + value;
}

// Header and footer share this 32-byte layout: 8 bytes of marker, four 4-byte numbers and 8 zero
// bytes. Only the flags tell them apart.
QByteArray Frame(uint32_t size, uint32_t count, uint32_t flags, uint32_t version = 2000) {
    return "APETAGEX" + FromUInt32LE(version) + FromUInt32LE(size) + FromUInt32LE(count) +
           FromUInt32LE(flags) + QByteArray(8, '\0');
}

// A whole tag as a conforming writer lays it out.
QByteArray Tag(const QList<QByteArray> &items, bool withHeader = true) {
    const QByteArray body = items.join();
    // The size counts the items and the footer but not the header. One 19-byte item gives 19 + 32
    // = 51, while the whole tag with its header takes 83 bytes.
    const uint32_t size = uint32_t(body.size() + 32), count = uint32_t(items.size());
    // The top bit says the tag has a header; 0xA0000000 also sets bit 29, which marks this block
    // as the header itself.
    return (withHeader ? Frame(size, count, 0xA0000000) : QByteArray()) + body +
           Frame(size, count, withHeader ? 0x80000000 : 0);
}

QByteArray Audio(int size = 3000) {
    QByteArray audio(size, '\0');
    // The pattern runs through all 256 byte values before it repeats, so a cut at the wrong place
    // shows up in a comparison. It is the same on each call, which lets tests call Audio() again
    // instead of keeping a copy.
    for (int i = 0; i < size; ++i)
        audio[i] = char((i * 37 + 11) & 0xFF);
    audio[0] = char(0xFF); // an MPEG-like start, never "APETAGEX" or "TAG"
    return audio;
}

// The marker and a 30-byte title make 33 bytes; zeros fill the block up to the fixed 128.
QByteArray ID3v1() {
    QByteArray block = "TAG" + QByteArray("Old title").leftJustified(30, '\0');
    return block.leftJustified(128, '\0');
}

// SetUp only picks the path. The file does not exist until a test calls Write, which replaces any
// earlier content.
class ApeTagTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("song.ape");
    }
    void Write(const QByteArray &bytes) { ASSERT_TRUE(WriteBytes(path, bytes)); }
};

// Where the old tag stands decides what a save cuts; each case checks the whole file after
// setting one item.
struct LayoutCase {
    const char *name;
    QByteArray before;  // file bytes before the save
    bool exists;        // whether the old tag is found
    QByteArray oldItem; // an item that must be carried through, if any
    bool id3v1;         // the file ends with an ID3v1 block
};
// gtest finds this by argument lookup and prints the case name on a failure rather than the raw
// bytes of the struct.
void PrintTo(const LayoutCase &c, std::ostream *os) {
    *os << c.name;
}

class ApeLayout : public ApeTagTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ApeLayout, SaveReplacesOnlyTheTagAndKeepsID3v1Last) {
    const LayoutCase &c = GetParam();
    Write(c.before);
    TAPETag read;
    ASSERT_TRUE(read.ReadFromFile(path));
    EXPECT_EQ(read.Exists, c.exists);

    // A new object that has not read the file: SaveToFile must find the old tag and its items by
    // itself.
    TAPETag tag;
    tag.SetField("TITLE", "New");
    ASSERT_TRUE(tag.SaveToFile(path));
    // Items set on the object come first and those carried over from the file follow.
    QList<QByteArray> items{Item("TITLE", "New")};
    if (!c.oldItem.isEmpty())
        items.append(c.oldItem);
    // The result has a header and version 2000 whatever stood there before, so the headerless and
    // version 1000 tags are expected to come out in the full layout.
    const QByteArray want = Audio() + Tag(items) + (c.id3v1 ? ID3v1() : QByteArray());
    // Compared as hex, so a mismatch prints readable bytes.
    EXPECT_EQ(ReadBytes(path).toHex(), want.toHex());
}

// The version 1000 case has no header and a size of 32 + 19 = 51. In the last case the comment is
// 143 bytes long and the footer adds 32, so its "TAG" stands 175 bytes before the end of the file.
// An ID3v1 block starts at exactly 128, so this text must be kept as part of the item.
INSTANTIATE_TEST_SUITE_P(
    Ape, ApeLayout,
    ::testing::Values(LayoutCase{"FooterBeforeID3v1", Audio() + Tag({Item("ARTIST", "Band")}) + ID3v1(), true,
                                 Item("ARTIST", "Band"), true},
                      LayoutCase{"ID3v1WithoutApe", Audio() + ID3v1(), false, {}, true},
                      LayoutCase{"HeaderlessTag", Audio() + Tag({Item("ARTIST", "Band")}, false), true,
                                 Item("ARTIST", "Band"), false},
                      LayoutCase{"ApeV1Tag", Audio() + Item("ARTIST", "Band") + Frame(32 + 19, 1, 0, 1000),
                                 true, Item("ARTIST", "Band"), false},
                      LayoutCase{"NoTagAtAll", Audio(), false, {}, false},
                      LayoutCase{"TagTextLooksLikeID3v1",
                                 Audio() + Tag({Item("COMMENT", "TAG" + QByteArray(140, 'x'))}), true,
                                 Item("COMMENT", "TAG" + QByteArray(140, 'x')), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ApeTagTest, ReadsWholeValuesAndTheItemAfterALongOne) {
    const QByteArray lyrics(300, 'L');
    // The lyrics are longer than 255 bytes, and the items after them are found only if the whole
    // length is stepped over. The genre is given with its length of 7 to keep the zero byte at its
    // end.
    Write(Audio() +
          Tag({Item("LYRICS", lyrics), Item("GENRE", QByteArray(" Rock \0", 7)), Item("Artist", "A")}));
    TAPETag tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    ASSERT_EQ(tag.Fields.size(), 3);
    EXPECT_EQ(tag.GetField("lyrics"), QString(lyrics));
    EXPECT_EQ(tag.GetField("Genre"), "Rock") << "names match ignoring case, values are trimmed";
    EXPECT_EQ(tag.GetField("ARTIST"), "A");
    EXPECT_EQ(tag.GetField("ALBUM"), "");
    EXPECT_EQ(tag.Version, 2000);
    EXPECT_EQ(tag.FileSize, ReadBytes(path).size());
}

TEST_F(ApeTagTest, TwoItemsOfOneNameAreBothSavedAndTheFirstIsFound) {
    Write(Audio());
    TAPETag tag;
    tag.SetField("TITLE", "First");
    // SetField appends even when the object already holds that name; GetField returns the first
    // match.
    tag.SetField("TITLE", "Second");
    ASSERT_TRUE(tag.SaveToFile(path));
    TAPETag back;
    ASSERT_TRUE(back.ReadFromFile(path));
    ASSERT_EQ(back.Fields.size(), 2);
    EXPECT_EQ(back.GetField("title"), "First");
    EXPECT_EQ(back.Fields[1].Value, "Second");
}

TEST_F(ApeTagTest, EmptyAndOneItemTagsHaveTheExactBytes) {
    Write(Audio());
    // A tag without items is still written, as a header and a footer of 32 bytes each. The size
    // field is 32 because it counts the footer.
    ASSERT_TRUE(TAPETag().SaveToFile(path));
    EXPECT_EQ(ReadBytes(path).mid(Audio().size()).toHex(),
              (Frame(32, 0, 0xA0000000) + Frame(32, 0, 0x80000000)).toHex());

    Write(Audio());
    TAPETag tag;
    tag.SetField("ARTIST", "Band");
    ASSERT_TRUE(tag.SaveToFile(path));
    // Length 4 in little-endian order, then flags 0. The item takes 8 + 6 + 1 + 4 = 19 bytes,
    // hence the size of 51 in both frames.
    const QByteArray item = QByteArray::fromHex("04000000 00000000") + "ARTIST" + '\0' + "Band";
    EXPECT_EQ(ReadBytes(path).mid(Audio().size()).toHex(),
              (Frame(51, 1, 0xA0000000) + item + Frame(51, 1, 0x80000000)).toHex());
}

TEST_F(ApeTagTest, BinaryCoverAndUnsetItemsAreCarriedWithTheirFlags) {
    // A cover value is a file name, a zero byte and the picture data, so it must be kept as bytes
    // and not as text.
    const QByteArray cover = "front.jpg" + QByteArray(1, '\0') + QByteArray::fromHex("FFD8FFE000104A464946");
    // Flag value 2 marks a binary item and 1 a read-only one. The read-only mark does not keep the
    // item from being carried over.
    Write(Audio() +
          Tag({Item("Title", "Old"), Item("Cover Art (Front)", cover, 2),
               Item("REPLAYGAIN_TRACK_GAIN", "-6.5 dB", 1)}) +
          ID3v1());
    TAPETag tag;
    tag.SetField("TITLE", "New");
    ASSERT_TRUE(tag.SaveToFile(path));
    TAPETag back;
    // Without this the reader leaves the picture bytes out, and the check of Data below would have
    // nothing to compare.
    back.ReadBinaryData = true;
    ASSERT_TRUE(back.ReadFromFile(path));
    ASSERT_EQ(back.Fields.size(), 3);
    EXPECT_EQ(back.GetField("title"), "New") << "the set name replaces the old item of that name";
    EXPECT_EQ(back.Fields[1].Name, "Cover Art (Front)");
    EXPECT_EQ(back.Fields[1].Flags, 2u);
    EXPECT_EQ(back.Fields[1].Data, cover);
    EXPECT_EQ(back.Fields[2].Flags, 1u);
    EXPECT_EQ(back.GetField("ReplayGain_Track_Gain"), "-6.5 dB");
}

TEST_F(ApeTagTest, AFileReadWithoutPicturesSavesThemBackFromTheFile) {
    // 5 + 1 + 70000 bytes, a value far larger than the text items.
    const QByteArray cover = "c.png" + QByteArray(1, '\0') + QByteArray(70000, '\x89');
    Write(Audio() +
          Tag({Item("Title", "Old"), Item("Cover Art (Front)", cover, 2), Item("Cover Art (Back)", "b", 2)}));
    TAPETag tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    ASSERT_EQ(tag.Fields.size(), 3);
    EXPECT_TRUE(tag.Fields[1].DataSkipped);
    EXPECT_TRUE(tag.Fields[1].Data.isEmpty()) << "a scan does not pull pictures through memory";
    // SetField would append a second title beside the one just read, so the old one is taken out
    // first.
    tag.Fields.removeFirst();
    tag.SetField("Title", "New");
    // The object holds the covers without their data, so the save has to fetch the bytes from the
    // old tag before replacing it.
    ASSERT_TRUE(tag.SaveToFile(path));
    // Items keep the order of Fields: the two covers, then the title that was appended last.
    EXPECT_EQ(
        ReadBytes(path).mid(Audio().size()).toHex(),
        Tag({Item("Cover Art (Front)", cover, 2), Item("Cover Art (Back)", "b", 2), Item("Title", "New")})
            .toHex());
}

TEST_F(ApeTagTest, SecondSaveIsIdempotent) {
    Write(Audio() + Tag({Item("ALBUM", "Keep"), Item("TITLE", "Old")}) + ID3v1());
    TAPETag tag;
    tag.SetField("TITLE", "New");
    tag.SetField("ARTIST", "Band");
    ASSERT_TRUE(tag.SaveToFile(path));
    const QByteArray once = ReadBytes(path);
    // Now the file already holds what the object sets. Its items must replace their equals, ALBUM
    // must be carried once and the ID3v1 block must not be doubled.
    ASSERT_TRUE(tag.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), once);
}

// Names of 0 or 1 characters are no APEv2 keys, but other writers leave them. A long value
// keeps such a tag within the reader's bounds until a save shortens it: what is saved must
// still read as a tag, and the next save must work on it.
TEST_F(ApeTagTest, ItemsWithoutAValidKeyAreNotCarriedIntoTheSavedTag) {
    // The 42 items take 818 bytes: 414 for the title, 18 for the album, 26 times 10 and 14 times 9
    // for the rest. With the title cut to one character they would take 419, about 10 each, while
    // an item with a valid key needs at least 8 + 2 + 1 = 11.
    QList<QByteArray> items{Item("TITLE", QByteArray(400, 'o')), Item("ALBUM", "Keep")};
    for (char c = 'a'; c <= 'z'; ++c)
        items.append(Item(QByteArray(1, c), ""));
    for (int i = 0; i < 14; ++i)
        items.append(Item("", ""));
    Write(Audio() + Tag(items) + ID3v1());
    TAPETag before;
    ASSERT_TRUE(before.ReadFromFile(path));
    ASSERT_TRUE(before.Exists);

    // The second round works on the file the first one saved, so a tag that could not be read back
    // would show up here.
    for (const char *title : {"x", "y"}) {
        TAPETag save;
        save.SetField("Title", title);
        ASSERT_TRUE(save.SaveToFile(path)) << title;
        TAPETag back;
        ASSERT_TRUE(back.ReadFromFile(path));
        ASSERT_TRUE(back.Exists) << "saved with " << title;
        EXPECT_EQ(back.GetField("TITLE"), title);
        EXPECT_EQ(back.GetField("ALBUM"), "Keep");
        // Title and album; the 40 items with names of 0 or 1 characters are gone.
        EXPECT_EQ(back.Fields.size(), 2);
        EXPECT_EQ(ReadBytes(path).right(128), ID3v1());
    }
}

// Footers whose values do not fit the file: read as no tag, and a save refuses rather than
// cutting at a point that may lie inside the audio.
struct DamagedCase {
    const char *name;
    QByteArray tail; // appended to the audio
};
void PrintTo(const DamagedCase &c, std::ostream *os) {
    *os << c.name;
}

class ApeDamagedFooter : public ApeTagTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(ApeDamagedFooter, ReadsNoTagAndTheSaveLeavesTheFileUnchanged) {
    const QByteArray before = Audio() + GetParam().tail;
    Write(before);
    TAPETag tag;
    // A footer that does not fit is not a read error: the call succeeds with Exists false, just as
    // for a file without a tag. The difference shows in the save, which adds a tag to an untagged
    // file but refuses this one.
    ASSERT_TRUE(tag.ReadFromFile(path));
    EXPECT_FALSE(tag.Exists);
    EXPECT_TRUE(tag.Fields.isEmpty());
    tag.SetField("TITLE", "x");
    EXPECT_FALSE(tag.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), before);
}

// The item takes 19 bytes, so the true size is 51; each case bends one value. A size of 31 is less
// than the footer alone. With the header flag set, the 32 bytes before the item are audio and no
// header. In the last case the file has 3000 + 19 + 32 = 3051 bytes, so a size of 3037 leaves 14,
// too few for a 32-byte header.
INSTANTIATE_TEST_SUITE_P(
    Ape, ApeDamagedFooter,
    ::testing::Values(
        DamagedCase{"SizeLargerThanTheFile", Item("ARTIST", "Band") + Frame(1u << 30, 1, 0)},
        DamagedCase{"SizeBelowTheFooter", Item("ARTIST", "Band") + Frame(31, 1, 0)},
        DamagedCase{"HugeItemCount", Item("ARTIST", "Band") + Frame(51, 0x7FFFFFFF, 0)},
        DamagedCase{"HeaderFlaggedButMissing", Item("ARTIST", "Band") + Frame(51, 1, 0x80000000)},
        // Fits the file only when the flagged header is not counted.
        DamagedCase{"SizeLeavesNoRoomForTheHeader", Item("ARTIST", "Band") + Frame(3037, 1, 0x80000000)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ApeTagTest, ItemsThatOverrunTheTagEndTheReadingButKeepTheEarlierOnes) {
    // The second value claims more bytes than the tag holds; the third name has no end.
    const QByteArray body = Item("ARTIST", "Band") + Item("TITLE", "Song", 0, 5000);
    // The footer itself is consistent, with the true size and two items, so the tag counts as
    // found. Only the item inside it is wrong: it claims 5000 bytes and has 4.
    Write(Audio() + body + Frame(uint32_t(body.size() + 32), 2, 0));
    TAPETag tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    EXPECT_TRUE(tag.Exists);
    ASSERT_EQ(tag.Fields.size(), 1);
    EXPECT_EQ(tag.GetField("ARTIST"), "Band");

    // The second name does end with a zero byte, but after 300 characters, past the longest name
    // allowed.
    const QByteArray endless =
        Item("ARTIST", "Band") + FromUInt32LE(1) + FromUInt32LE(0) + QByteArray(300, 'N') + '\0' + 'v';
    Write(Audio() + endless + Frame(uint32_t(endless.size() + 32), 2, 0));
    // The same object reads again. One field, not two, shows that the earlier result is dropped
    // first.
    ASSERT_TRUE(tag.ReadFromFile(path));
    EXPECT_EQ(tag.Fields.size(), 1) << "a name longer than 255 bytes ends the reading";
}

TEST_F(ApeTagTest, RefusedSavesReportFailureAndLeaveTheFileAlone) {
    Write(Audio() + Tag({Item("TITLE", "Old")}));
    const QByteArray before = ReadBytes(path);

    TAPETag invalidName;
    // "TAG" is a reserved key, and one such name makes the whole save fail before the file is
    // changed.
    invalidName.SetField("TAG", "x");
    EXPECT_FALSE(invalidName.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), before);

    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    TAPETag tag;
    tag.SetField("TITLE", "New");
    EXPECT_FALSE(tag.SaveToFile(path)) << "a read-only file is not rewritten";
    EXPECT_EQ(ReadBytes(path), before);
    // Makes the file writable again once the refusal is checked.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    // A save updates an existing file; it must not create one.
    EXPECT_FALSE(tag.SaveToFile(dir.filePath("missing.ape")));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.ape")));
}

TEST_F(ApeTagTest, FilesOfThirtyTwoBytesOrLessAreNotRead) {
    // The empty file and the bare 32-byte footer are at or under the limit. The third file has 133
    // bytes, but 128 of them are the ID3v1 block, which leaves 5 in front of it.
    for (const QByteArray &bytes : {QByteArray(), Frame(32, 0, 0), QByteArray(5, 'a') + ID3v1()}) {
        Write(bytes);
        TAPETag tag;
        EXPECT_FALSE(tag.ReadFromFile(path));
        EXPECT_TRUE(tag.Fields.isEmpty());
        // What cannot be read cannot be saved to either, and the bytes stay as they were.
        EXPECT_FALSE(tag.SaveToFile(path));
        EXPECT_EQ(ReadBytes(path), bytes);
    }
    TAPETag tag;
    EXPECT_FALSE(tag.ReadFromFile(dir.filePath("missing.ape")));
}

TEST(ApeKeys, FollowTheKeyRules) {
    EXPECT_TRUE(TAPETag::IsValidKey("Cover Art (Front)"));
    EXPECT_TRUE(TAPETag::IsValidKey("TITLE"));
    // Refused are names shorter than 2 characters, the reserved words, where "tag" shows that case
    // does not matter, and names with characters outside ASCII.
    for (const char *bad : {"", "A", "ID3", "tag", "OggS", "MP+", "Tit\xC3\xA9"})
        EXPECT_FALSE(TAPETag::IsValidKey(QString::fromUtf8(bad))) << bad;
    // One character over the longest allowed key of 255.
    EXPECT_FALSE(TAPETag::IsValidKey(QString(256, 'A')));
}

// A few hundred byte-flipped copies of a full fixture read and save without a crash, and
// a save that succeeds never changes the bytes before the old tag.
TEST_F(ApeTagTest, FlippedCopiesReadAndSaveSafely) {
    const QByteArray fixture =
        Audio(200) +
        Tag({Item("TITLE", "Song"), Item("Cover Art (Front)", QByteArray("c\0xyz", 5), 2),
             Item("ARTIST", "Band")}) +
        ID3v1();
    // A fixed seed makes the run repeatable, so a failing copy comes up again.
    ByteFlipper flipper(20240611);
    for (int i = 0; i < 300; ++i) {
        const QByteArray copy = flipper.Next(fixture);
        Write(copy);
        TAPETag tag;
        // The result is ignored on purpose: a damaged copy may be read or refused, and both are
        // fine as long as the fields stay within bounds.
        tag.ReadFromFile(path);
        // No item may hold more bytes than the file has, whatever length a flipped field claims.
        for (const RField &item : tag.Fields)
            ASSERT_LE(item.Data.size(), copy.size());
        // Saves on every tenth copy, 30 of the 300; the other copies are only read.
        if (i % 10 == 0) {
            TAPETag save;
            save.SetField("TITLE", "x");
            if (save.SaveToFile(path)) {
                EXPECT_EQ(ReadBytes(path).left(150), copy.left(150));
            } else {
                // A refused save must leave the whole file as it was, not just its audio.
                EXPECT_EQ(ReadBytes(path), copy);
            }
        }
    }
}

// Real files: an MP3 made by ffmpeg, tagged by python3-mutagen, read by us; what we write,
// mutagen and TagLib read back the same, and the audio region keeps its hash.
class ApeCrossCheck : public ApeTagTest {
protected:
    void SetUp() override {
        // The base sets up the folder first; path is then pointed at an MP3 instead.
        ApeTagTest::SetUp();
        if (!HaveMutagen() || !HaveTool("ffmpeg"))
            GTEST_SKIP() << "ffmpeg or python3-mutagen missing";
        path = dir.filePath("song.mp3");
        ASSERT_TRUE(MakeAudioWithFfmpeg(path, {"-c:a", "libmp3lame", "-b:a", "64k"}));
    }
};

TEST_F(ApeCrossCheck, WhatMutagenWritesWeReadAndWhatWeWriteMutagenReads) {
    // Size and hash are taken while the file has no APE tag. Tags go behind these bytes, so the
    // same range can be hashed again after the save.
    const int64_t audioSize = QFileInfo(path).size();
    const QByteArray audioHash = Sha256(ReadBytes(path));
    ASSERT_TRUE(RunPython(R"py(
import sys
from mutagen.apev2 import APEv2, APEValue, BINARY
t = APEv2()
t["Title"] = "Grüße"
t["Artist"] = ["One", "Two"]
t["Lyrics"] = "la " * 200
t["Cover Art (Front)"] = APEValue(b"front.png\x00\x89PNG\r\n\x1a\n" + bytes(range(256)), BINARY)
t["replaygain_track_gain"] = "-3.20 dB"
t.save(sys.argv[1])
)py",
                          {path})
                    .Ok());
    TAPETag tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    ASSERT_TRUE(tag.Exists);
    EXPECT_EQ(tag.GetField("TITLE"), QString::fromUtf8("Grüße"));
    // The length of 7 is needed because the literal would otherwise end at its inner zero byte.
    EXPECT_EQ(tag.GetField("ARTIST"), QString::fromUtf8("One\0Two", 7)) << "several values stay 00-separated";
    // "la " 200 times is 600 characters; trimming takes off the last space.
    EXPECT_EQ(tag.GetField("LYRICS").size(), 599);

    // Sets two names on a new object: the title replaces mutagen's, the album is added, and the
    // rest must be carried over from the file.
    TAPETag save;
    save.SetField("Title", "Ünïcode title");
    save.SetField("Album", "Album");
    ASSERT_TRUE(save.SaveToFile(path));
    const QByteArray after = ReadBytes(path);
    EXPECT_EQ(Sha256(after.left(audioSize)), audioHash) << "the audio region is byte-identical";

    // Kind 0 is text. The picture is reported by its length, since JSON cannot hold raw bytes.
    const ToolResult back = RunPython(R"py(
import sys, json
from mutagen.apev2 import APEv2
t = APEv2(sys.argv[1])
out = {k: (str(v) if v.kind == 0 else len(v.value)) for k, v in t.items()}
print(json.dumps(out))
)py",
                                      {path});
    ASSERT_TRUE(back.Ok()) << back.Err.constData();
    const QJsonObject items = QJsonDocument::fromJson(back.Out).object();
    EXPECT_EQ(items.value("Title").toString(), QString::fromUtf8("Ünïcode title"));
    EXPECT_EQ(items.value("Album").toString(), "Album");
    EXPECT_EQ(items.value("Artist").toString(), QString::fromUtf8("One\0Two", 7));
    // "front.png" with its zero byte is 10, the PNG signature 8, and the byte range adds 256.
    EXPECT_EQ(items.value("Cover Art (Front)").toInt(), 10 + 8 + 256);
    EXPECT_EQ(items.value("replaygain_track_gain").toString(), "-3.20 dB");
    // Five items from mutagen plus the album; a title stored twice or a lost item would change the
    // count.
    EXPECT_EQ(items.size(), 6);

#ifdef VYK_HAVE_TAGLIB
    // The false argument skips reading the audio properties, which the test does not need.
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    ASSERT_TRUE(file.isValid());
    ASSERT_NE(file.APETag(false), nullptr);
    EXPECT_EQ(QString::fromStdWString(file.APETag(false)->title().toWString()),
              QString::fromUtf8("Ünïcode title"));
    // TagLib keeps the keys of this map in upper case, unlike the name in the file.
    EXPECT_EQ(file.APETag(false)->itemListMap()["COVER ART (FRONT)"].type(), TagLib::APE::Item::Binary);
#endif
}

TEST_F(ApeCrossCheck, TagLibsTagBeforeID3v1IsReadAndTheBlockStaysLast) {
#ifdef VYK_HAVE_TAGLIB
    {
        // The inner block closes TagLib's file before the test reads and rewrites it.
        TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
        file.APETag(true)->setArtist("TagLib Artist");
        file.ID3v1Tag(true)->setTitle("v1 title");
        ASSERT_TRUE(file.save(TagLib::MPEG::File::APE | TagLib::MPEG::File::ID3v1, TagLib::File::StripNone));
    }
    const QByteArray before = ReadBytes(path);
    const QByteArray v1 = before.right(128);
    ASSERT_TRUE(v1.startsWith("TAG"));
    TAPETag tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    ASSERT_TRUE(tag.Exists);
    // Size covers the items and the footer, so the header's 32 bytes and the ID3v1 block's 128
    // come off separately. With a Size of 51 that would be 211 bytes in all.
    const int64_t audioSize = tag.FileSize - 128 - tag.Size - 32;
    EXPECT_EQ(tag.GetField("artist"), "TagLib Artist");

    TAPETag save;
    save.SetField("Title", "Ours");
    ASSERT_TRUE(save.SaveToFile(path));
    const QByteArray after = ReadBytes(path);
    // The block must come through byte for byte, not merely with the same title.
    EXPECT_EQ(after.right(128), v1);
    EXPECT_EQ(Sha256(after.left(audioSize)), Sha256(before.left(audioSize)));
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    ASSERT_NE(file.APETag(false), nullptr);
    EXPECT_EQ(QString::fromStdWString(file.APETag(false)->title().toWString()), "Ours");
    EXPECT_EQ(QString::fromStdWString(file.APETag(false)->artist().toWString()), "TagLib Artist");
    EXPECT_EQ(QString::fromStdWString(file.ID3v1Tag(false)->title().toWString()), "v1 title");
#else
    GTEST_SKIP() << "TagLib not found";
#endif
}

} // namespace

} // namespace ape_test
