// Vorbis and Opus comment headers: loading, result codes, saves in place and rebuilt, chains,
// and cross-checks with the reference tools, mutagen and TagLib.
#include "tags/common/bytes.h"
#include "tags/ogg/oggstream.h"
#include "tags/ogg/opustag.h"

#include "flacoggtools.h"
#include "oggpages.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef VYK_HAVE_TAGLIB
#include <taglib/fileref.h>
#include <taglib/tag.h>
#endif

namespace ogg_comment_test {

using namespace tagbytes;

namespace {

// Tells the two ways of saving apart: writing in place keeps the inode, while a rebuild puts a new
// file at the path and changes it. It answers 0 if the file can't be examined, so two failed calls
// would compare equal.
ino_t InodeOf(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The packets' bytes and granules of every page after the header pages: what a save must not touch.
QByteArray AudioHash(const QString &path) {
    // The tag is loaded only to learn where the comment pages end, and the hash starts there.
    // Calling this before and after a save therefore compares the same audio even if the header
    // pages have grown or shrunk.
    TOpusTag tag;
    EXPECT_EQ(tag.LoadFromFile(path), 0);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    file.seek(tag.CommentPagesEnd);
    QByteArray all;
    OggPageHeader header;
    QByteArray page;
    // Page numbers and checksums are left out, because a rebuild that changes the number of header
    // pages renumbers the pages behind them. The granule is kept, since a wrong one would shift
    // the playing position. Bytes that the loop leaves unread are added at the end, so a damaged
    // tail counts too.
    while (ReadOggPage(file, header, &page))
        all += FromUInt64LE(uint64_t(header.Granule)) + page.mid(header.HeaderSize());
    return Sha256(all + file.readAll());
}

// A hand-built Opus stream: OpusHead page, the given comment packet, one audio page.
QByteArray OpusBytes(const QByteArray &commentPacket) {
    // After the eight letters come version 1, 2 channels, a pre-skip of 0x0138 = 312, the rate
    // 0xBB80 = 48000, a gain of 0 and mapping family 0, all little-endian. The length 19 is given
    // because the zero bytes would end the literal early.
    QByteArray head("OpusHead\x01\x02\x38\x01\x80\xBB\0\0\0\0\0", 19);
    // The stream has no file behind it and serves only to split the comment packet into pages. Its
    // serial must be the one used in the hand-built pages, or the comment would belong to another
    // stream.
    TOGGStream stream(nullptr);
    stream.FirstPage.Serial = 77;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    out.write(HandBuiltPage(77, OggPageHeader::kFirstPage, 0, QByteArray(1, char(19)), head));
    stream.WritePackets(commentPacket, out, 1);
    QBuffer probe;
    probe.setData(out.data());
    probe.open(QIODevice::ReadOnly);
    int pages = 0;
    OggPageHeader h;
    // Counts the pages written so far to number the audio page. The head is page 0 and a short
    // comment is page 1, so the count of 2 is the next number; a longer comment takes more pages
    // and moves it on.
    while (ReadOggPage(probe, h, nullptr))
        ++pages;
    // One packet of three bytes on the page that closes the stream, ending at sample position 960.
    out.write(HandBuiltPage(77, OggPageHeader::kLastPage, uint32_t(pages), QByteArray(1, char(3)), "\xFC\xFF\xFE",
                            960));
    return out.data();
}

// The vendor length stands at offset 8 and the field count at 12 plus the vendor's size, which the
// tests on damaged lengths rely on. Trailing bytes go after the last field and are not counted by
// any length.
QByteArray OpusTags(const QByteArray &vendor, const QList<QByteArray> &fields,
                    const QByteArray &trailing = {}) {
    QByteArray packet =
        "OpusTags" + FromUInt32LE(uint32_t(vendor.size())) + vendor + FromUInt32LE(uint32_t(fields.size()));
    for (const QByteArray &field : fields)
        packet += FromUInt32LE(uint32_t(field.size())) + field;
    return packet + trailing;
}

class OggCommentTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    // Reports a failed write with EXPECT, as a function that returns a value can't use ASSERT.
    // Tests that need two files at once pass different names, since the same name overwrites.
    QString Write(const QByteArray &bytes, const QString &name = "song.opus") {
        const QString path = Dir.path() + "/" + name;
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
};

} // namespace

TEST_F(OggCommentTest, FieldsLoadAsFramesUnderUpperCaseNames) {
    const QString path = Write(OpusBytes(OpusTags("vend", {"artist=x", "noequals", "TITLE=T", "title=U"})));
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    EXPECT_EQ(tag.StreamType, TOpusTag::kStreamOpus);
    EXPECT_EQ(tag.OpusHead.ChannelCount, 2);
    EXPECT_EQ(tag.OpusHead.PreSkip, 312);
    EXPECT_EQ(tag.OpusHead.InputSampleRate, 48000u);
    EXPECT_EQ(tag.Vendor, "vend");
    // Four fields go in and three come out: "noequals" has no equals sign and so becomes no frame.
    ASSERT_EQ(tag.Count(), 3);
    EXPECT_EQ(tag.Frames[0].Name, "ARTIST");
    EXPECT_EQ(tag.GetText("Artist"), "x");
    // Names are compared without regard to case, and of two fields with the same name the first
    // one answers, so "U" is stored but not returned.
    EXPECT_EQ(tag.GetText("title"), "T");
    EXPECT_EQ(tag.FrameExists("nothing"), -1);
}

TEST_F(OggCommentTest, SaveWritesRepeatedNamesDropsPaddingAndKeepsTrailingData) {
    const QByteArray trailing("\x01keep me", 8);
    const QString path = Write(OpusBytes(OpusTags("vend", {"TITLE=a", "PADDING=####"}, trailing)));
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    // SetText adds a frame even when the name is already there, in whatever case; ReplaceText is
    // the call for changing a value. Both artists must therefore reach the file, in this order.
    tag.SetText("ARTIST", "one");
    tag.SetText("artist", "two");
    ASSERT_EQ(tag.SaveToFile(path), 0);
    TOpusTag reread;
    ASSERT_EQ(reread.LoadFromFile(path), 0);
    ASSERT_EQ(reread.Count(), 3);
    EXPECT_EQ(reread.Frames[1].GetAsText(), "one");
    EXPECT_EQ(reread.Frames[2].Name, "ARTIST");
    EXPECT_EQ(reread.Frames[2].GetAsText(), "two");
    EXPECT_EQ(reread.FrameExists("PADDING"), -1);
    // The whole packet is compared as one run of bytes. That works because it is short enough for
    // a single page; a page header in the middle would break the run.
    EXPECT_TRUE(
        ReadBytes(path).contains(OpusTags("vend", {"TITLE=a", "ARTIST=one", "ARTIST=two"}, trailing)));
}

TEST_F(OggCommentTest, LengthsBeyondThePacketAreNoCommentHeader) {
    QByteArray vendorTooLong = OpusTags("vend", {"TITLE=a"});
    // Offset 8 is the vendor length, right behind "OpusTags". The value is close to the largest
    // signed 32-bit number, so adding an offset to it in 32 bits would overflow.
    vendorTooLong.replace(8, 4, FromUInt32LE(0x7FFFFFF0));
    QByteArray countTooLarge = OpusTags("v", {"TITLE=a"});
    // With a vendor of one byte the field count stands at 8 + 4 + 1 = 13. 4000000000 doesn't fit
    // in a signed 32-bit integer and would turn negative there, so a check for "too many" could
    // miss it.
    countTooLarge.replace(13, 4, FromUInt32LE(4000000000u));
    for (const QByteArray &packet : {vendorTooLong, countTooLarge}) {
        const QString path = Write(OpusBytes(packet));
        TOpusTag tag;
        // A frame set before loading must be gone afterwards, even though the load fails.
        tag.SetText("STALE", "x");
        EXPECT_EQ(tag.LoadFromFile(path), 65535);
        EXPECT_EQ(tag.Count(), 0);
        EXPECT_EQ(tag.SaveToFile(path), 9);
    }
}

TEST_F(OggCommentTest, ResultCodesForMissingAndForeignFiles) {
    TOpusTag tag;
    const QString other = Write(OpusBytes(OpusTags("v", {"TITLE=a"})), "a.opus");
    ASSERT_EQ(tag.LoadFromFile(other), 0);
    EXPECT_EQ(tag.LoadFromFile(Dir.path() + "/missing.opus"), 4);
    EXPECT_EQ(tag.Count(), 0); // nothing of the previous file stays
    // Saving to a missing path answers 4, like loading, and must not create the file: a save
    // changes an existing stream and has no audio of its own to write.
    EXPECT_EQ(tag.SaveToFile(Dir.path() + "/missing.opus"), 4);
    EXPECT_FALSE(QFile::exists(Dir.path() + "/missing.opus"));

    const QByteArray notOgg = "RIFF....WAVEfmt " + QByteArray(100, 'x');
    const QString path = Write(notOgg, "x.ogg");
    EXPECT_EQ(tag.LoadFromFile(path), 65535);
    EXPECT_EQ(tag.SaveToFile(path), 9);
    // A refused save leaves the foreign file as it was, byte for byte.
    EXPECT_EQ(ReadBytes(path), notOgg);
}

TEST_F(OggCommentTest, EmptyVendorTakesTheObjectsOwnOrUnknownVendor) {
    const QString path = Write(OpusBytes(OpusTags("", {"TITLE=a"})));
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    // The file's vendor is empty, so the one set on the object is written. The second half saves
    // with an object that has neither loaded a file nor been given a vendor, and there the
    // fallback text appears.
    tag.Vendor = "my vendor";
    ASSERT_EQ(tag.SaveToFile(path), 0);
    TOpusTag reread;
    ASSERT_EQ(reread.LoadFromFile(path), 0);
    EXPECT_EQ(reread.Vendor, "my vendor");

    const QString second = Write(OpusBytes(OpusTags("", {"TITLE=a"})), "b.opus");
    TOpusTag fresh;
    ASSERT_EQ(fresh.SaveToFile(second), 0);
    ASSERT_EQ(reread.LoadFromFile(second), 0);
    EXPECT_EQ(reread.Vendor, "Unknown vendor");
    EXPECT_EQ(reread.Count(), 0); // a fresh object writes only what it holds
}

TEST_F(OggCommentTest, MultiplexedFilesLoadButAreNotSaved) {
    QByteArray bytes = OpusBytes(OpusTags("v", {"TITLE=a"}));
    // The first page takes 27 bytes of fixed header, one lacing byte and the 19 bytes of OpusHead.
    // The second stream's opening page goes right behind it, at offset 47, where the opening pages
    // of a multiplexed file stand together.
    const qsizetype firstPageSize = 27 + 1 + 19;
    bytes.insert(firstPageSize, OtherStreamFirstPage());
    const QString path = Write(bytes);
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    EXPECT_TRUE(tag.Multiplexed);
    EXPECT_EQ(tag.GetText("TITLE"), "a");
    tag.ReplaceText("TITLE", "b");
    // Reading works because the stream's own pages can be picked out by serial number, but writing
    // is refused with 9 and the file must stay untouched.
    EXPECT_EQ(tag.SaveToFile(path), 9);
    EXPECT_EQ(ReadBytes(path), bytes);
}

struct SizeCase {
    int64_t count;
    const char *text;
};
void PrintTo(const SizeCase &value, std::ostream *out) {
    *out << value.count;
}
class ByteSizes : public ::testing::TestWithParam<SizeCase> {};
TEST_P(ByteSizes, ReadAsText) {
    EXPECT_EQ(ByteSizeText(GetParam().count), GetParam().text);
}
// Each unit is 1024 of the one before: 1536 / 1024 gives "1.50 KB", while 1023 stays in bytes and
// has no decimals. The LL suffix matters for the last row, since shifting a plain int by 40 bits
// is undefined.
INSTANTIATE_TEST_SUITE_P(Ogg, ByteSizes,
                         ::testing::Values(SizeCase{0, "0 Byte"}, SizeCase{1023, "1023 Byte"},
                                           SizeCase{1536, "1.50 KB"}, SizeCase{3 * 1048576LL, "3.00 MB"},
                                           SizeCase{1LL << 40, "1.00 TB"}),
                         CaseNamer([](const auto &c) { return CaseText(c.count) + "_bytes"; }));

TEST_F(OggCommentTest, ByteFlippedCopiesLoadWithoutCrashing) {
    const QByteArray bytes =
        OpusBytes(OpusTags("vendor", {"TITLE=a", "ARTIST=b", "METADATA_BLOCK_PICTURE=AAAAAw=="}));
    const QString path = Dir.path() + "/m.opus";
    // Counts the copies that still load. Without the check at the end, the test would also pass if
    // every copy were refused and the loop over the frames never ran.
    int loaded = 0;
    ForEachMutation(bytes, 400, [&](const QByteArray &copy) {
        // Inside the lambda a failed ASSERT leaves only this call, so the remaining copies are
        // still tried.
        ASSERT_TRUE(WriteBytes(path, copy));
        TOpusTag tag;
        if (tag.LoadFromFile(path) == 0) {
            ++loaded;
            QBuffer picture;
            picture.open(QIODevice::ReadWrite);
            TOpusVorbisCoverArtInfo info;
            for (int i = 0; i < tag.Count(); ++i) {
                // Each frame is asked for cover art, not just the picture field, because a changed
                // byte may turn any name or value into something else.
                tag.GetCoverArt(i, picture, info);
                tag.Frames[i].GetAsText();
            }
        }
    });
    EXPECT_GT(loaded, 0);
}

// Files from the reference encoders.
class OggToolsTest : public OggCommentTest {
protected:
    void SetUp() override { REQUIRE_TOOLS("sox", "oggenc", "opusenc", "ogginfo"); }
    // Both the exit status and the printed text are checked, since a warning in the output need
    // not change the status. The second validator is used only where it is installed.
    void ExpectClean(const QString &path) {
        const ToolResult info = RunTool("ogginfo", {path});
        EXPECT_TRUE(info.Ok()) << info.Out.constData();
        EXPECT_FALSE(info.Out.contains("WARNING")) << info.Out.constData();
        if (HaveTool("oggz-validate")) {
            const ToolResult validate = RunTool("oggz-validate", {path});
            EXPECT_TRUE(validate.Ok()) << validate.Out.constData() << validate.Err.constData();
        }
    }
};

struct EncodedCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char *name;
    bool opus;
};
void PrintTo(const EncodedCase &value, std::ostream *out) {
    *out << value.name;
}
class OggEncoded : public OggToolsTest, public ::testing::WithParamInterface<EncodedCase> {
protected:
    // `serial` 0 leaves the stream's serial number to the encoder, which picks it from the
    // time and its process id: two files made within a second can get the same one.
    QString Make(const QString &name, const QStringList &tags, int serial = 0) {
        // opusenc and oggenc take a tag as "--comment" and "-c", and each tag needs its own
        // switch. The serial option is spelled the same for both.
        QStringList args;
        for (const QString &tag : tags)
            args << (GetParam().opus ? "--comment" : "-c") << tag;
        if (serial != 0)
            args << "--serial" << QString::number(serial);
        return GetParam().opus ? MakeOpus(Dir.path(), name + ".opus", args)
                               : MakeVorbis(Dir.path(), name + ".ogg", args);
    }
    // Judges by the decoder's exit status alone. The output file is overwritten by the next call,
    // so it can't be used to compare two decodings.
    bool Decodes(const QString &path) {
        return GetParam().opus ? RunTool("opusdec", {"--quiet", path, Dir.path() + "/out.wav"}).Ok()
                               : RunTool("oggdec", {"-Q", "-o", Dir.path() + "/out.wav", path}).Ok();
    }
};

TEST_P(OggEncoded, SaveRebuildsThenStaysInPlaceAndKeepsTheAudio) {
    const QString path = Make("t", {"TITLE=Old", "REPLAYGAIN_TRACK_GAIN=-1.0 dB", "DISCNUMBER=2"});
    const QByteArray audio = AudioHash(path);
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    EXPECT_EQ(tag.GetText("title"), "Old");
    // The last character lies outside the 16-bit range and takes two units in a QString but four
    // bytes in UTF-8, so a length counted in characters instead of bytes would damage the field.
    tag.ReplaceText("TITLE", QString::fromUtf8("Neu \xC3\xBC \xF0\x9F\x8E\xB5"));
    tag.SetText("ARTIST", "Someone");
    ASSERT_EQ(tag.SaveToFile(path), 0);
    ExpectClean(path);
    EXPECT_TRUE(Decodes(path));
    EXPECT_EQ(AudioHash(path), audio);

    // Same fields again: the pages take the same bytes, so only they are rewritten, in place.
    const QByteArray first = ReadBytes(path);
    const ino_t inode = InodeOf(path);
    TOpusTag again;
    ASSERT_EQ(again.LoadFromFile(path), 0);
    ASSERT_EQ(again.SaveToFile(path), 0);
    EXPECT_EQ(ReadBytes(path), first);
    EXPECT_EQ(InodeOf(path), inode);
    // A rebuild goes through a second file beside the original; saving in place must neither need
    // one nor leave one behind.
    EXPECT_FALSE(QFile::exists(path + "~"));

    // A small change to a value of the same length is written in place as well.
    again.ReplaceText("ARTIST", "Someona");
    // The title is shortened and then set to its old length with a different last character. Only
    // the state at the time of saving counts, so the detour through "x" must not cause a rebuild.
    again.ReplaceText("TITLE", "x");
    again.ReplaceText("TITLE", QString::fromUtf8("Neu \xC3\xBC \xF0\x9F\x8E\xB6"));
    ASSERT_EQ(again.SaveToFile(path), 0);
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_EQ(ReadBytes(path).size(), first.size());
    ExpectClean(path);
}

TEST_P(OggEncoded, LargeCommentSpanningManyPagesRoundTrips) {
    const QString path = Make("t", {"TITLE=a"});
    const QByteArray audio = AudioHash(path);
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    // An Ogg page holds at most 255 * 255 = 65025 bytes, so 100000 letters need at least two pages
    // and the packet has to continue from one page to the next.
    tag.SetText("LYRICS", QString(100000, 'l'));
    ASSERT_EQ(tag.SaveToFile(path), 0);
    ExpectClean(path);
    EXPECT_TRUE(Decodes(path));
    EXPECT_EQ(AudioHash(path), audio);
    TOpusTag reread;
    ASSERT_EQ(reread.LoadFromFile(path), 0);
    EXPECT_GT(reread.CommentPagesEnd - reread.CommentPagesStart, 100000);
    EXPECT_EQ(reread.GetText("LYRICS").size(), 100000);

    // The way back is tested too: the comment shrinks to fewer pages, so the pages behind it are
    // renumbered downwards, while the audio hash must not change.
    reread.DeleteFrameByName("LYRICS");
    ASSERT_EQ(reread.SaveToFile(path), 0);
    ExpectClean(path);
    EXPECT_TRUE(Decodes(path));
    EXPECT_EQ(AudioHash(path), audio);
}

TEST_P(OggEncoded, LeadingId3TagIsKeptThroughARebuild) {
    const QString source = Make("t", {"TITLE=a"});
    // The ID3 size is stored with seven bits per byte and doesn't count the ten-byte header: 5000
    // is 39 * 128 + 8, written as 00 00 27 08. The whole tag is therefore 10 + 5000 = 5010 bytes,
    // the value ID3Size must have.
    const QByteArray id3 = QByteArray("ID3\x03\0\0", 6) + IntToSyncSafe(5000) + QByteArray(5000, '\0');
    const QString path = Write(id3 + ReadBytes(source), "id3.ogg");
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    EXPECT_EQ(tag.ID3Size, 5010);
    EXPECT_EQ(tag.GetText("TITLE"), "a");
    // Long enough that the comment no longer fits its old pages, so the file is rebuilt and the
    // ID3 tag has to be copied along.
    tag.SetText("COMMENT", QString(5000, 'c'));
    ASSERT_EQ(tag.SaveToFile(path), 0);
    EXPECT_TRUE(ReadBytes(path).startsWith(id3));
    TOpusTag reread;
    ASSERT_EQ(reread.LoadFromFile(path), 0);
    EXPECT_EQ(reread.GetText("COMMENT").size(), 5000);
}

TEST_P(OggEncoded, ChainedFileKeepsTheSecondLinkByteForByte) {
    // A chain's links are streams of their own serial numbers.
    const QByteArray first = ReadBytes(Make("a", {"TITLE=first"}, 0x1111));
    const QByteArray second = ReadBytes(Make("b", {"TITLE=second"}, 0x2222));
    const QString path = Write(first + second, GetParam().opus ? "chain.opus" : "chain.ogg");
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    EXPECT_EQ(tag.GetText("TITLE"), "first");
    // The longer title forces a rebuild of the first stream. The second has its own serial and
    // page numbers, so its pages must be copied as they are and not renumbered with the first.
    tag.ReplaceText("TITLE", QString(3000, 't'));
    ASSERT_EQ(tag.SaveToFile(path), 0);
    EXPECT_TRUE(ReadBytes(path).endsWith(second));
    ExpectClean(path);
}

TEST_P(OggEncoded, MutagenReadsWhatWeWriteAndWeReadWhatMutagenWrites) {
    REQUIRE_TOOLS("mutagen");
    const QString path = Make("t", {"TITLE=a"});
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    tag.ReplaceText("TITLE", QString::fromUtf8("T\xC3\xADtulo"));
    tag.SetText("artist", "A1");
    tag.SetText("ARTIST", "A2");
    ASSERT_EQ(tag.SaveToFile(path), 0);
    // The encoders add an ENCODER field of their own, which differs between the two formats, so
    // the script leaves it out. Names are put in upper case before they are compared.
    const char *script = R"(
import sys, json, mutagen
f = mutagen.File(sys.argv[1])
print(json.dumps({"tags": [[k.upper(), v] for k, v in f.tags if k.upper() != "ENCODER"], "vendor": f.tags.vendor}))
)";
    const ToolResult read = RunPython(script, {path});
    ASSERT_TRUE(read.Ok()) << read.Err.constData();
    const QJsonObject got = QJsonDocument::fromJson(read.Out).object();
    EXPECT_EQ(got["tags"].toArray(), QJsonArray({QJsonArray{"TITLE", QString::fromUtf8("T\xC3\xADtulo")},
                                                 QJsonArray{"ARTIST", "A1"}, QJsonArray{"ARTIST", "A2"}}));
    // The vendor read from the file must be written back unchanged, since the test sets none.
    EXPECT_EQ(got["vendor"].toString(), tag.Vendor);

    // Now mutagen is the writer: it adds a lower-case name and a value of 20000 bytes, and the
    // fields saved before must survive next to them.
    const char *write = R"(
import sys, mutagen
f = mutagen.File(sys.argv[1])
f["genre"] = ["Jazz"]
f["LYRICS"] = ["x" * 20000]
f.save()
)";
    ASSERT_TRUE(RunPython(write, {path}).Ok());
    TOpusTag reread;
    ASSERT_EQ(reread.LoadFromFile(path), 0);
    EXPECT_EQ(reread.GetText("GENRE"), "Jazz");
    EXPECT_EQ(reread.GetText("LYRICS").size(), 20000);
    EXPECT_EQ(reread.GetText("ARTIST"), "A1");
}

#ifdef VYK_HAVE_TAGLIB
TEST_P(OggEncoded, TagLibReadsWhatWeWrite) {
    const QString path = Make("t", {"TITLE=a"});
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    // The literal is split because b and e are hex digits and would be taken into the escape
    // before them.
    tag.ReplaceText("TITLE", QString::fromUtf8("\xC3\x9C"
                                               "ber"));
    tag.SetText("ALBUM", "Album");
    ASSERT_EQ(tag.SaveToFile(path), 0);
    TagLib::FileRef file(QFile::encodeName(path).constData());
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(QString::fromStdWString(file.tag()->title().toWString()), QString::fromUtf8("\xC3\x9C"
                                                                                          "ber"));
    EXPECT_EQ(file.tag()->album().to8Bit(), "Album");
}
#endif

// A file marked read-only is refused whoever runs the program, root included.
TEST_P(OggEncoded, ReadOnlyFileThatNeedsARebuildAnswers10) {
    const QString path = Make("t", {"TITLE=a"});
    const QByteArray before = ReadBytes(path);
    QFile::setPermissions(path, QFile::ReadOwner);
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    // At 6000 characters the comment outgrows its pages, so an in-place write is ruled out and the
    // save has to take the rebuild path, which must notice the missing write permission before
    // anything changes.
    tag.SetText("COMMENT", QString(6000, 'c'));
    EXPECT_EQ(tag.SaveToFile(path), 10);
    EXPECT_EQ(ReadBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(Ogg, OggEncoded,
                         ::testing::Values(EncodedCase{"opus", true}, EncodedCase{"vorbis", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// With the padding option a rebuild leaves a PADDING field; later small edits only resize it
// and stay in place, while without the option the field is dropped and the file rebuilt.
TEST_F(OggToolsTest, OpusPaddingKeepsSmallEditsInPlace) {
    const QString path = MakeOpus(Dir.path(), "p.opus", {"--comment", "TITLE=Some title"});
    const QByteArray audio = AudioHash(path);
    TOpusTag tag;
    tag.UsePadding = true;
    tag.PaddingSize = 64;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    tag.SetText("ARTIST", "Someone");
    ASSERT_EQ(tag.SaveToFile(path), 0);
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    // The padding is stored as an ordinary field and loads as a frame, so it can be looked up by
    // name like the others.
    EXPECT_EQ(tag.GetText("PADDING"), QString(53, '#'));
    const ino_t inode = InodeOf(path);
    // The title grows from 10 to 11 and then to 13 characters, and the padding gives up the
    // difference so that the pages keep their size. The object isn't loaded again in between, so
    // the second round also shows that a save leaves it fit for another.
    for (const char *title : {"Some title!", "Some title!!!"}) {
        tag.UsePadding = true;
        tag.PaddingSize = 64;
        tag.ReplaceText("TITLE", title);
        ASSERT_EQ(tag.SaveToFile(path), 0);
        EXPECT_EQ(InodeOf(path), inode) << title;
        EXPECT_EQ(AudioHash(path), audio);
        ExpectClean(path);
    }
    // A new object has the padding option off. The title is shorter as well, so without the field
    // the comment shrinks, the pages can't keep their size, and the changed inode shows the
    // rebuild.
    TOpusTag off;
    ASSERT_EQ(off.LoadFromFile(path), 0);
    off.ReplaceText("TITLE", "Some");
    ASSERT_EQ(off.SaveToFile(path), 0);
    EXPECT_NE(InodeOf(path), inode);
    ASSERT_EQ(off.LoadFromFile(path), 0);
    EXPECT_EQ(off.FrameExists("PADDING"), -1);
    EXPECT_EQ(AudioHash(path), audio);
}

// Pages of other streams among the header pages: OpusHead, a page of a second stream, an
// empty page of ours, a page of a third stream, another empty page, then OpusTags and the
// audio. A save writes every page of the other streams again, in their order, byte for byte.
TEST_F(OggCommentTest, PagesOfOtherStreamsAmongTheHeadersAreKeptInOrder) {
    const QByteArray head("OpusHead\x01\x02\x38\x01\x80\xBB\0\0\0\0\0", 19);
    const QByteArray tags = OpusTags("vendor", {"TITLE=Old", "ARTIST=Kept"});
    // Neither page carries the first-page flag, and the save below is accepted, unlike in the
    // multiplexed test, where the other stream's opening page makes it answer 9.
    const QByteArray second = HandBuiltPage(11, 0, 0, QByteArray(1, char(5)), "bbbbb");
    const QByteArray third = HandBuiltPage(12, 0, 0, QByteArray(1, char(5)), "ccccc");
    // The single lacing byte for the tags works because the packet has 8 + 4 + 6 + 4 + 13 + 15 =
    // 50 bytes; a packet of 255 or more would need several. The empty pages have no lacing bytes
    // at all but still use up page numbers 1 and 2.
    const QByteArray file = HandBuiltPage(77, OggPageHeader::kFirstPage, 0, QByteArray(1, char(19)), head) +
                            second + HandBuiltPage(77, 0, 1, {}, {}) + third + HandBuiltPage(77, 0, 2, {}, {}) +
                            HandBuiltPage(77, 0, 3, QByteArray(1, char(tags.size())), tags) +
                            HandBuiltPage(77, OggPageHeader::kLastPage, 4, QByteArray(1, char(3)), "\xFC\xFF\xFE", 960);
    const QString path = Write(file);
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), TOpusTag::kOk);
    tag.ReplaceText("TITLE", "New");
    ASSERT_EQ(tag.SaveToFile(path), TOpusTag::kOk);

    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QList<QByteArray> others;
    int ours = 0;
    OggPageHeader header;
    QByteArray page;
    while (ReadOggPage(saved, header, &page)) {
        if (header.Serial == 77)
            ++ours;
        else
            others << page;
    }
    // The loop also stops at a page it can't read, so being at the end of the file shows that
    // nothing broken or left over follows the last page.
    EXPECT_TRUE(saved.atEnd()) << "every page is whole";
    // Whole pages are compared, headers included, so renumbering a page of another stream or
    // changing its serial would fail here just as a changed order would.
    EXPECT_EQ(others, (QList<QByteArray>{second, third}));
    TOpusTag back;
    ASSERT_EQ(back.LoadFromFile(path), TOpusTag::kOk);
    EXPECT_EQ(back.GetText("TITLE"), "New");
    EXPECT_EQ(back.GetText("ARTIST"), "Kept");
    EXPECT_EQ(ours, 3) << "head, comments, audio: the empty pages are gone";
}

} // namespace ogg_comment_test
