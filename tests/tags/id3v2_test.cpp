// TID3v2 against hand-built tags: each fixture shows one way a tag is laid out or broken.
#include "tags/id3v2/id3v2.h"
#include "tags/id3v2/id3v2frames.h"

#include "id3v2_fixtures.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace id3v2_test {

using namespace fixture;

namespace {

// Repeated calls with the default name reuse the same path, so a test that saves twice in one
// directory starts the second time from the fixture bytes again. The path comes back even when the
// write fails; the failed expectation is then what marks the test.
QString WriteFixture(const QTemporaryDir &dir, const QByteArray &bytes, const QString &name = "song.mp3") {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
}

// EXPECT_TRUE rather than ASSERT_TRUE, because the fatal macros contain a bare return and so work
// only in functions returning void. After a failed read the caller still gets a tag, so further
// expectations may fail as well.
TID3v2 ReadBack(const QString &path) {
    TID3v2 tag;
    EXPECT_TRUE(tag.ReadFromFile(path));
    return tag;
}

// Takes the bytes of a file, not a path. Its name hides the global ReadBytes within this
// namespace, which is why tests that want the contents of a saved file write ::ReadBytes. The
// temporary directory goes away on return, so only the tag object outlives the call.
TID3v2 ReadBytes(const QByteArray &bytes) {
    QTemporaryDir dir;
    return ReadBack(WriteFixture(dir, bytes));
}

// The frame ids of a saved (version 2.4, unflagged) tag, in order.
QList<QByteArray> FrameIds(const QByteArray &file) {
    QList<QByteArray> ids;
    // The size at offset 6 leaves out the ten header bytes, so they are added to get the end of
    // the tag. With a stored size of 13 the end is 23: a frame at 10 with 3 payload bytes moves
    // pos to 23, where no further frame header fits, and the walk ends with one id.
    const qsizetype end = 10 + tagbytes::SyncSafeToInt(file.constData() + 6);
    // A zero byte where an id should start means padding. The test for ten remaining bytes comes
    // first, so neither the id nor the size is read past the end of the tag.
    for (qsizetype pos = 10; pos + 10 <= end && file[pos] != 0;) {
        ids.append(file.mid(pos, 4));
        pos += 10 + tagbytes::SyncSafeToInt(file.constData() + pos + 4);
    }
    return ids;
}

QByteArray Utf16LE(const QString &text) {
    // Copies the UTF-16 code units as they lie in memory, which gives little-endian bytes on a
    // little-endian host. No byte order mark is added, so callers put FF FE in front themselves
    // where the case needs one. The length is in bytes: five letters such as "Ärzte" give ten.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

// ---- Reading: one field per case ----

struct ReadCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char *name;
    QByteArray file;
    // A pointer to member lets one test body check a different field in each case. It fits QString
    // members only; the numeric Track has tests of its own.
    QString TID3v2::*field;
    const char *want; // UTF-8
};
// GoogleTest finds this through the argument's namespace and prints the name. Without it a failure
// would dump the raw bytes of the struct.
void PrintTo(const ReadCase &c, std::ostream *os) {
    *os << c.name;
}

class Id3v2Read : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Id3v2Read, DecodesTheField) {
    // The audio behind the tag shows that the reader stops at the tag's end, and it gives the file
    // the shape of a real one.
    const TID3v2 tag = ReadBytes(GetParam().file + Audio());
    EXPECT_EQ(tag.*(GetParam().field), QString::fromUtf8(GetParam().want));
}

// The units are D83D and DE00. The first gives 0x3D shifted left by ten bits, 0xF400, the second
// gives 0x200, and with 0x10000 added that makes 0x1F600. Only a decoder that joins the two gets
// one character.
const QByteArray kSmile = Bytes({0x3D, 0xD8, 0x00, 0xDE}); // U+1F600 in UTF-16LE

// The first payload byte picks the encoding: 0 Latin-1, 1 UTF-16 with a mark, 2 big-endian UTF-16,
// 3 UTF-8. An extended header's size of 6 leaves out its own four bytes in 2.3, ten in all, but
// includes them in 2.4, six in all. In V23UnsynchronisedTag six payload bytes are stored under a
// size of 5, so the 00 after FF must go before sizes are applied. V24PlainSizesTolerated needs
// over 127 payload bytes: a plain size then has a top bit set, which a syncsafe size cannot have.
INSTANTIATE_TEST_SUITE_P(
    Id3v2, Id3v2Read,
    ::testing::Values(
        ReadCase{"Latin1AllUpperBytes", Tag(3, Frame23("TIT2", Bytes({0, 0xE9, 0xC9}))), &TID3v2::Title,
                 "éÉ"},
        ReadCase{"Utf16WithLittleEndianMark",
                 Tag(3, Frame23("TPE1", Bytes({1, 0xFF, 0xFE}) + Utf16LE("Ärzte"))), &TID3v2::Artist,
                 "Ärzte"},
        ReadCase{"Utf16WithBigEndianMark", Tag(3, Frame23("TPE1", Bytes({1, 0xFE, 0xFF, 0, 'A', 0, 'B'}))),
                 &TID3v2::Artist, "AB"},
        ReadCase{"Utf16BigEndianWithoutMark", Tag(4, Frame24("TALB", Bytes({2, 0, 'O', 0, 'k'}))),
                 &TID3v2::Album, "Ok"},
        ReadCase{"Utf16SurrogatePairJoined", Tag(3, Frame23("TIT2", Bytes({1, 0xFF, 0xFE}) + kSmile)),
                 &TID3v2::Title, "\xF0\x9F\x98\x80"},
        ReadCase{"Utf16LoneSurrogateReplaced",
                 Tag(3, Frame23("TIT2", Bytes({1, 0xFF, 0xFE, 0x3D, 0xD8, 'x', 0}))), &TID3v2::Title,
                 "\xEF\xBF\xBDx"},
        ReadCase{"Utf8InvalidByteReplaced", Tag(4, Frame24("TIT2", Bytes({3, 'a', 0xFF, 'b'}))),
                 &TID3v2::Title,
                 "a\xEF\xBF\xBD"
                 "b"},
        ReadCase{"V24ValuesJoined", Tag(4, Frame24("TPE1", Utf8(QByteArray("A\0B", 3)))), &TID3v2::Artist,
                 "A/B"},
        ReadCase{"FirstOfTwoFramesWins",
                 Tag(3, Frame23("TPE1", Text("First")) + Frame23("TPE1", Text("Second"))), &TID3v2::Artist,
                 "First"},
        ReadCase{"ExtendedHeaderV23Skipped",
                 Tag(3, Bytes({0, 0, 0, 6, 0, 0, 0, 0, 0, 0}) + Frame23("TIT2", Text("Ext")), 0x40),
                 &TID3v2::Title, "Ext"},
        ReadCase{"ExtendedHeaderV24Skipped",
                 Tag(4, Bytes({0, 0, 0, 6, 1, 0}) + Frame24("TIT2", Utf8("Ext")), 0x40), &TID3v2::Title,
                 "Ext"},
        ReadCase{
            "V23UnsynchronisedTag",
            // Sizes count the bytes before the writer inserted the 00 after FF.
            Tag(3, QByteArray("TIT2", 4) + Bytes({0, 0, 0, 5, 0, 0, 0, 'a', 0xFF, 0x00, 0xE0, 'b'}), 0x80),
            &TID3v2::Title,
            "a\xC3\xBF\xC3\xA0"
            "b"},
        ReadCase{"V24FrameUnsyncAndDataLength",
                 Tag(4, Frame24("TIT2", Bytes({0, 0, 0, 4, 0, 'a', 0xFF, 0x00, 0xE0}), 0x0003)),
                 &TID3v2::Title, "a\xC3\xBF\xC3\xA0"},
        ReadCase{"V24GroupingByteSkipped", Tag(4, Frame24("TIT2", Bytes({7, 3, 'G'}), 0x0040)),
                 &TID3v2::Title, "G"},
        ReadCase{"V23CompressedFrameNotDecoded",
                 Tag(3, Frame23("TIT2", Bytes({0, 0, 0, 9, 0x78, 0x9C, 1}), 0x0080) +
                            Frame23("TIT2", Text("Plain"))),
                 &TID3v2::Title, "Plain"},
        ReadCase{"V24PlainSizesTolerated",
                 Tag(4, Frame23("TIT2", Utf8(QByteArray(200, 'x'))) + Frame23("TPE1", Utf8("After"))),
                 &TID3v2::Artist, "After"},
        ReadCase{
            "HugeV23SizeStopsWalk",
            Tag(3, Frame23("TPE1", Text("Kept")) + "TIT2" + Bytes({0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 0, 'x'})),
            &TID3v2::Artist, "Kept"},
        ReadCase{"V22Title", Tag(2, Frame22("TT2", Text("Old"))), &TID3v2::Title, "Old"},
        ReadCase{"V22LyricsStandardId", Tag(2, Frame22("ULT", Text(QByteArray("eng\0words", 9)))),
                 &TID3v2::Lyrics, "words"},
        ReadCase{"TdrcFillsEmptyYear", Tag(3, Frame23("TYER", Text("")) + Frame23("TDRC", Text("2004"))),
                 &TID3v2::Year, "2004"},
        ReadCase{"V22TorFillsYear", Tag(2, Frame22("TOR", Text("1969"))), &TID3v2::Year, "1969"},
        ReadCase{"V22TorFillsOrigYear", Tag(2, Frame22("TOR", Text("1969"))), &TID3v2::OrigYear, "1969"},
        ReadCase{"GenreReferenceStripped", Tag(3, Frame23("TCON", Text("(13)Pop"))), &TID3v2::Genre, "Pop"},
        ReadCase{"ITunesEncoderNamesSoftware",
                 Tag(3, Frame23("TENC", Text("iTunes v7.6")) + Frame23("TSSE", Text("LAME"))),
                 &TID3v2::Software, "iTunes"},
        ReadCase{"LanguageDecodedLikeText", Tag(3, Frame23("TLAN", Text("eng"))), &TID3v2::Language, "eng"},
        ReadCase{"Utf16CommentWithMarks",
                 Tag(3, Frame23("COMM",
                                Bytes({1, 'e', 'n', 'g', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE}) + Utf16LE("Nice"))),
                 &TID3v2::Comment, "Nice"},
        ReadCase{"Utf16CommentTextWithoutMark",
                 Tag(3, Frame23("COMM", Bytes({1, 'e', 'n', 'g', 0xFF, 0xFE, 0, 0}) + Utf16LE("Nice"))),
                 &TID3v2::Comment, "Nice"},
        ReadCase{"Utf16BigEndianCommentDescription",
                 Tag(4, Frame24("COMM", Bytes({2, 'e', 'n', 'g', 0, 'd', 0, 0, 0, 'T'}))), &TID3v2::Comment,
                 "T"},
        ReadCase{"Latin1Comment", Tag(3, Frame23("COMM", Text(QByteArray("eng\0caf\xE9", 8)))),
                 &TID3v2::Comment, "café"},
        ReadCase{"CommentWithoutDescriptionPreferred",
                 Tag(3, Frame23("COMM", Text(QByteArray("engiTunNORM\0 000A 000B", 23))) +
                            Frame23("COMM", Text(QByteArray("eng\0Mine", 8)))),
                 &TID3v2::Comment, "Mine"},
        ReadCase{"ITunesCommentNeverShown",
                 Tag(3, Frame23("COMM", Text(QByteArray("engiTunNORM\0 000A", 17)))), &TID3v2::Comment, ""},
        ReadCase{"LinkAfterUtf16Description",
                 Tag(3, Frame23("WXXX", Bytes({1, 0xFF, 0xFE, 'd', 0, 0, 0}) + "http://x.org/\xE9")),
                 &TID3v2::Link, "http://x.org/é"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Track and genre texts ----

struct TrackCase {
    const char *text;
    int want;
};
class Id3v2TrackFromText : public ::testing::TestWithParam<TrackCase> {};
TEST_P(Id3v2TrackFromText, KeepsTheLeadingNumberWhole) {
    EXPECT_EQ(TID3v2::TrackFromText(GetParam().text), GetParam().want);
}
// 300 would not fit in a byte, and 99999999999 does not fit in a 32-bit int, so it counts as no
// number and gives 0. So do a negative number, a letter and an empty text, which makes 0 the value
// for no track. Spaces around the number and a leading zero do no harm.
INSTANTIATE_TEST_SUITE_P(Id3v2, Id3v2TrackFromText,
                         ::testing::Values(TrackCase{"5/12", 5}, TrackCase{"300", 300}, TrackCase{"A", 0},
                                           TrackCase{" 07 ", 7}, TrackCase{"", 0}, TrackCase{"-3", 0},
                                           TrackCase{"99999999999", 0}),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

struct GenreTextCase {
    const char *text, *want;
};
class Id3v2GenreFromText : public ::testing::TestWithParam<GenreTextCase> {};
TEST_P(Id3v2GenreFromText, StripsOnlyLeadingReferences) {
    EXPECT_EQ(TID3v2::GenreFromText(GetParam().text), QString(GetParam().want));
}
// A reference in front is dropped only when text follows it: "(13)Pop" gives "Pop", while "(13)"
// alone leaves its number. Of "(17)(RX)" the first reference is kept. A doubled bracket stands for
// a literal one, so "((Paren)" becomes "(Paren)", and "(x)y" stays whole because x is no
// reference.
INSTANTIATE_TEST_SUITE_P(Id3v2, Id3v2GenreFromText,
                         ::testing::Values(GenreTextCase{"(13)Pop", "Pop"}, GenreTextCase{"(13)", "13"},
                                           GenreTextCase{"Pop (live)", "Pop (live)"},
                                           GenreTextCase{"17", "17"}, GenreTextCase{"(17)(RX)", "17"},
                                           GenreTextCase{"(RX)", "Remix"},
                                           GenreTextCase{"((Paren)", "(Paren)"},
                                           GenreTextCase{"(x)y", "(x)y"}),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

// ---- Header, sizes and broken tags ----

TEST(Id3v2Header, UnknownVersionIsATagWithoutTexts) {
    // Ten bytes are a complete header with a declared size of zero. The ID3 signature alone makes
    // the tag exist and the version is still reported, so a caller can tell an unknown version
    // from a file without a tag.
    TID3v2 tag = ReadBytes(Bytes({'I', 'D', '3', 5, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(tag.Exists);
    EXPECT_EQ(tag.Version, 5);
    EXPECT_TRUE(tag.Title.isEmpty());
}

TEST(Id3v2Header, SizeCountsHeaderAndFooter) {
    const QByteArray body = Frame24("TIT2", Utf8("F"));
    EXPECT_EQ(ReadBytes(Tag(4, body) + Audio()).Size, 10 + body.size());
    // The footer repeats the header with the letters turned round: mid(3, 7) takes the two version
    // bytes, the flags and the four size bytes. The declared size counts neither header nor
    // footer, so flag 0x10 is what tells the reader to add 20 instead of 10.
    const QByteArray withFooter = Tag(4, body, 0x10) + "3DI" + Tag(4, body, 0x10).mid(3, 7);
    TID3v2 tag = ReadBytes(withFooter + Audio());
    EXPECT_EQ(tag.Size, 20 + body.size());
    EXPECT_EQ(tag.Title, "F");
}

TEST(Id3v2Header, TooShortOrMissingFileIsNotRead) {
    QTemporaryDir dir;
    TID3v2 tag;
    // Four bytes are fewer than the ten of a tag header, so this is refused although it starts
    // with ID3.
    EXPECT_FALSE(tag.ReadFromFile(WriteFixture(dir, "ID3\x04")));
    EXPECT_FALSE(tag.ReadFromFile(dir.filePath("none.mp3")));
    // A file without a tag is still read successfully. The return value says whether the file
    // could be read, Exists says whether it has a tag, and FileSize is filled in either way.
    EXPECT_TRUE(tag.ReadFromFile(WriteFixture(dir, Audio(), "plain.mp3")));
    EXPECT_FALSE(tag.Exists);
    EXPECT_EQ(tag.FileSize, Audio().size());
}

TEST(Id3v2Header, DeclaredSizeBeyondTheFileGivesNoTag) {
    QByteArray file = Tag(3, Frame23("TIT2", Text("Lost"))) + Audio();
    // Bytes 6 to 9 of the header hold the syncsafe size. 100000 is written as 00 06 0D 20, seven
    // bits to a byte, far more than the few bytes the file has.
    file.replace(6, 4, tagbytes::IntToSyncSafe(100000));
    TID3v2 tag = ReadBytes(file);
    EXPECT_TRUE(tag.Exists);
    // A size of 0 means that no bytes at the front count as tag, even though Exists is true.
    // Saving relies on the same rule in OversizedOldTagIsKeptWholeAsAudio.
    EXPECT_EQ(tag.Size, 0);
    EXPECT_TRUE(tag.Title.isEmpty());
}

TEST(Id3v2Header, LongFrameReadWholeAndTheNextStillRead) {
    // The second frame starts only after the whole 15000 letters, so its artist proves that the
    // walk moved on by the frame's full size.
    TID3v2 tag = ReadBytes(
        Tag(3, Frame23("TIT2", Text(QByteArray(15000, 'L'))) + Frame23("TPE1", Text("Next"))) + Audio());
    EXPECT_EQ(tag.Title, QString(15000, 'L'));
    EXPECT_EQ(tag.Artist, "Next");
}

TEST(Id3v2Header, TrackKeepsNumberAndText) {
    TID3v2 tag = ReadBytes(Tag(3, Frame23("TRCK", Text("300/312"))) + Audio());
    EXPECT_EQ(tag.Track, 300);
    EXPECT_EQ(tag.TrackText, "300/312");
}

// ---- Saving ----

class Id3v2Save : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the directory is shared by the
    // saves of one test but not between tests. Tests that count the files in it depend on that.
    QTemporaryDir Dir;
    // Writes the original, lets edit change a tag object and saves that object over the file. With
    // readFirst false the object knows nothing of the file, so whatever survives was picked up
    // from the old tag by SaveToFile itself. With readFirst true the fields loaded from the file
    // take part in the save too.
    QString Save(const QByteArray &original, const std::function<void(TID3v2 &)> &edit,
                 bool readFirst = false) {
        const QString path = WriteFixture(Dir, original);
        TID3v2 tag;
        if (readFirst) {
            EXPECT_TRUE(tag.ReadFromFile(path));
        }
        edit(tag);
        EXPECT_TRUE(tag.SaveToFile(path));
        return path;
    }
};

TEST_F(Id3v2Save, TitleOnlyGivesTheExactTagBeforeTheAudio) {
    // The fixture is a 2.3 tag with 50 bytes of padding; the result is version 2.4 without
    // padding. Its size byte 0x0D is 13: ten bytes of frame header, the encoding byte 3 for UTF-8
    // and the two letters. Comparing the whole file also proves that the audio follows at once.
    const QString path = Save(Tag(3, Frame23("TIT2", Text("Old")) + QByteArray(50, '\0')) + Audio(),
                              [](TID3v2 &tag) { tag.SetTitle("Hi"); });
    EXPECT_EQ(::ReadBytes(path), Bytes({'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0x0D, 'T', 'I',
                                        'T', '2', 0,   0, 0, 3, 0, 0, 3, 'H',  'i'}) +
                                     Audio());
}

TEST_F(Id3v2Save, FileWithoutTagGetsOneInFront) {
    const QString path = Save(Audio(), [](TID3v2 &tag) { tag.SetArtist("A"); });
    const QByteArray saved = ::ReadBytes(path);
    // Size includes the ten header bytes, so it is also the offset of the first audio byte.
    EXPECT_EQ(saved.mid(ReadBack(path).Size), Audio());
    EXPECT_EQ(ReadBack(path).Artist, "A");
}

TEST_F(Id3v2Save, OversizedOldTagIsKeptWholeAsAudio) {
    QByteArray file = Tag(3, Frame23("TIT2", Text("Lost"))) + Audio();
    file.replace(6, 4, tagbytes::IntToSyncSafe(100000));
    const QString path = Save(file, [](TID3v2 &tag) { tag.SetTitle("New"); });
    const TID3v2 tag = ReadBack(path);
    EXPECT_EQ(tag.Title, "New");
    // The tag with the impossible size is not removed, since its end cannot be known. Cutting
    // 100000 bytes would take the audio with it, so the old file must follow the new tag byte for
    // byte, damaged header included.
    EXPECT_EQ(::ReadBytes(path).mid(tag.Size), file);
}

TEST_F(Id3v2Save, YearGoesToTdrcAndTrackZeroWritesNoTrck) {
    // Reads first, so the year takes part in the save. The empty TYER gives way to the 2004 of
    // TDRC when reading, and the save writes it as TDRC alone. Setting the track to 0 must drop
    // the old TRCK rather than write a frame saying 0.
    const QString path = Save(
        Tag(3, Frame23("TYER", Text("")) + Frame23("TDRC", Text("2004")) + Frame23("TRCK", Text("4"))) +
            Audio(),
        [](TID3v2 &tag) { tag.SetTrack(0); }, true);
    EXPECT_EQ(FrameIds(::ReadBytes(path)), QList<QByteArray>{"TDRC"});
    EXPECT_EQ(ReadBack(path).Year, "2004");
}

TEST_F(Id3v2Save, TrackTotalSurvivesWhileTheNumberStays) {
    const QByteArray file = Tag(3, Frame23("TRCK", Text("5/12"))) + Audio();
    // Setting the number the text already starts with leaves "5/12" alone. A different number
    // replaces the whole text, so 7 gives "7" and not "7/12". The second Save writes the fixture
    // anew and so does not build on the first.
    EXPECT_EQ(ReadBack(Save(file, [](TID3v2 &tag) { tag.SetTrack(5); })).TrackText, "5/12");
    EXPECT_EQ(ReadBack(Save(file, [](TID3v2 &tag) { tag.SetTrack(7); })).TrackText, "7");
}

TEST_F(Id3v2Save, FramesItDoesNotEditAreCarriedThrough) {
    // Payloads with zero bytes inside need an explicit length, because a QByteArray made from a
    // plain literal ends at the first zero. Here 21 bytes of description, the zero and 7 bytes of
    // value make 29.
    const QByteArray txxx = Text(QByteArray("replaygain_track_gain\0-6.5 dB", 29));
    const QByteArray popm = QByteArray("me@x\0", 5) + Bytes({196, 0, 0, 0, 3});
    const QByteArray apic = Text(QByteArray("image/png\0\x03\0", 12)) + "\x89PNG-data";
    const QByteArray itunes = Text(QByteArray("engiTunNORM\0 0A", 15));
    const QByteArray file =
        Tag(3, Frame23("TIT2", Text("T")) + Frame23("TPOS", Text("2/3")) + Frame23("TXXX", txxx) +
                   Frame23("POPM", popm) + Frame23("APIC", apic) + Frame23("COMM", itunes) +
                   Frame23("COMM", Text(QByteArray("eng\0Old", 7))) + Frame23("TLAN", Text("deu")) +
                   Frame23("TDAT", Text("0101")) + Frame23("TIT3", Bytes({0, 0, 0, 1, 0x78}), 0x0080)) +
        Audio();
    // A fresh object, as the savers use it: only the fields set here, and no picture loaded.
    const QString path = Save(file, [](TID3v2 &tag) {
        tag.SetTitle("New");
        tag.SetComment("Mine");
    });
    const QByteArray saved = ::ReadBytes(path);
    // The fields that were set come first, then the carried frames in their old order. The second
    // COMM is the iTunNORM one, kept because it is not the comment a user sees, while "Old" is
    // replaced by "Mine". TDAT, which 2.4 no longer has, and the compressed TIT3 are not carried
    // over.
    EXPECT_EQ(FrameIds(saved),
              (QList<QByteArray>{"TIT2", "COMM", "TPOS", "TXXX", "POPM", "APIC", "COMM", "TLAN"}));
    // Looks for each payload right after its syncsafe size and two zero flag bytes, so a payload
    // that survives behind a wrong size or with flags set also fails.
    for (const QByteArray &payload : {txxx, popm, apic, itunes})
        EXPECT_TRUE(
            saved.contains(tagbytes::IntToSyncSafe(uint32_t(payload.size())) + QByteArray(2, 0) + payload));
    const TID3v2 tag = ReadBack(path);
    EXPECT_EQ(tag.Comment, "Mine");
    EXPECT_EQ(tag.Language, "deu");
    EXPECT_EQ(saved.mid(tag.Size), Audio());
}

TEST_F(Id3v2Save, PictureReplacedOrClearedOnlyWhenAsked) {
    const QByteArray apic = Text(QByteArray("image/png\0\x03\0", 12)) + "\x89PNG-old";
    const QByteArray file = Tag(4, Frame24("APIC", apic)) + Audio();
    const QString png = Dir.filePath("a.png"), jpeg = Dir.filePath("cover.JPG");
    ASSERT_TRUE(WriteBytes(png, "\x89PNG-new"));
    ASSERT_TRUE(WriteBytes(jpeg, "\xFF\xD8\xFF-jpeg"));

    QByteArray saved = ::ReadBytes(Save(file, [&](TID3v2 &tag) {
        // Two loads in a row: the second replaces the first, so a single APIC with the JPEG is
        // written. The upper-case ending of cover.JPG must not keep it from being taken as
        // image/jpeg.
        EXPECT_EQ(tag.LoadCoverFromFile(png), 0);
        EXPECT_EQ(tag.LoadCoverFromFile(jpeg), 0);
        EXPECT_EQ(tag.PictureMimeType, "image/jpeg");
    }));
    EXPECT_EQ(FrameIds(saved), QList<QByteArray>{"APIC"});
    // The literal is split before "CD Cover" because C and D are hex digits and would otherwise be
    // read as part of the \x03 escape.
    EXPECT_TRUE(saved.contains(QByteArray("\x03image/jpeg\0\x03"
                                          "CD Cover\0\xFF\xD8\xFF-jpeg",
                                          29)));
    EXPECT_FALSE(saved.contains("PNG-old"));

    saved = ::ReadBytes(Save(file, [](TID3v2 &tag) { tag.ClearPicture(); }));
    EXPECT_TRUE(FrameIds(saved).isEmpty());
    // Loading a file that does not exist returns 2 and must not count as a change, so the save
    // keeps the old picture. Only ClearPicture asks for its removal.
    saved = ::ReadBytes(
        Save(file, [&](TID3v2 &tag) { EXPECT_EQ(tag.LoadCoverFromFile(Dir.filePath("no.jpg")), 2); }));
    EXPECT_TRUE(saved.contains("PNG-old"));
}

// Several pictures: a change takes out only those of the type it changes (a new picture
// its type, a cleared one the type of the first picture, which the editor shows). A picture
// that stays and carries the new one's description keeps it; the new one takes another.
TEST_F(Id3v2Save, PictureChangesKeepThePicturesOfOtherTypes) {
    // Builds an APIC payload: encoding byte, MIME type with its zero, picture type, description
    // with its zero, then the data. The differing data words let the checks tell the pictures
    // apart in the saved bytes.
    auto apic = [](int type, const QByteArray &description, const QByteArray &data) {
        return Text(QByteArray("image/png\0", 10) + char(type) + description + '\0') + data;
    };
    const QString png = Dir.filePath("new.png");
    ASSERT_TRUE(WriteBytes(png, "\x89PNG-new"));
    // In the first case the new picture takes the place of the type 3 one. The type 4 picture
    // stays and already uses "CD Cover", so the new description becomes "CD Cover (2)". In the
    // third case the first picture has type 4, so both pictures of type 4 go and the front cover
    // stays. The 2.2 case replaces type 3 where there is none, so nothing is removed.
    const struct {
        const char *name;
        QByteArray tag;
        bool replace;
        QList<QByteArray> kept, gone;
    } cases[] = {
        {"replace in 2.3",
         Tag(3, Frame23("APIC", apic(3, "", "front")) + Frame23("APIC", apic(4, "CD Cover", "back")) +
                    Frame23("APIC", apic(8, "x", "artist"))),
         true,
         {QByteArray("CD Cover (2)\0\x89PNG-new", 21), "CD Cover\0back", "artist"},
         {"front"}},
        {"clear in 2.4", Tag(4, Frame24("APIC", apic(3, "", "front")) + Frame24("APIC", apic(4, "b", "back"))), false,
         {"back"}, {"front"}},
        {"clear takes the first picture's type",
         Tag(4, Frame24("APIC", apic(4, "b", "back")) + Frame24("APIC", apic(3, "", "front")) +
                    Frame24("APIC", apic(4, "c", "back2"))),
         false,
         {"front"},
         {"back"}},
        {"replace in 2.2", Tag(2, Frame22("PIC", Bytes({0}) + "PNG" + Bytes({4}) + QByteArray("\0back", 5))), true,
         {"\x89PNG-new", "back"}, {}},
    };
    for (const auto &c : cases) {
        // The tag object is fresh and has read nothing, so the save has to find the old pictures
        // and their types in the file.
        const QByteArray saved = ::ReadBytes(Save(c.tag + Audio(), [&](TID3v2 &tag) {
            if (c.replace)
                EXPECT_EQ(tag.LoadCoverFromFile(png), 0);
            else
                tag.ClearPicture();
        }));
        for (const QByteArray &bytes : c.kept)
            EXPECT_TRUE(saved.contains(bytes)) << c.name << ": " << bytes.toStdString();
        for (const QByteArray &bytes : c.gone)
            EXPECT_FALSE(saved.contains(bytes)) << c.name << ": " << bytes.toStdString();
    }
}

TEST_F(Id3v2Save, CoverSizeLimitAndLargePictureSizes) {
    const QString exact = Dir.filePath("exact.jpg"), over = Dir.filePath("over.jpg");
    // Three marker bytes and 809996 more make 809999, the largest size accepted. One byte more
    // makes 810000, which is refused with 1 and leaves Picture empty.
    ASSERT_TRUE(WriteBytes(exact, "\xFF\xD8\xFF" + QByteArray(809996, 'j')));
    ASSERT_TRUE(WriteBytes(over, "\xFF\xD8\xFF" + QByteArray(809997, 'j')));
    TID3v2 tag;
    EXPECT_EQ(tag.LoadCoverFromFile(over), 1);
    EXPECT_TRUE(tag.Picture.isEmpty());
    EXPECT_EQ(tag.LoadCoverFromFile(exact), 0);

    const QString cover = Dir.filePath("cover.png");
    // A picture of 20000 bytes does not fit in two syncsafe bytes, which reach 16383, so a third
    // byte of the size is needed. The FF filling adds bytes that could upset a size count if the
    // writer changed them.
    ASSERT_TRUE(WriteBytes(cover, "\x89PNG" + QByteArray(19996, '\xFF')));
    const QString path = Save(Audio(), [&](TID3v2 &t) {
        t.SetTitle("Big");
        EXPECT_EQ(t.LoadCoverFromFile(cover), 0);
    });
    const QByteArray saved = ::ReadBytes(path);
    // A set top bit in one of the four size bytes would make the size invalid as a syncsafe
    // number.
    for (int i = 6; i < 10; ++i)
        EXPECT_LT(uint8_t(saved[i]), 0x80);
    const int written = int(tagbytes::SyncSafeToInt(saved.constData() + 6));
    EXPECT_EQ(ReadBack(path).Size, written + 10);
    EXPECT_EQ(saved.mid(written + 10), Audio());
}

TEST_F(Id3v2Save, SecondSaveOfWhatWasReadChangesNothing) {
    const QByteArray file =
        Tag(3,
            Frame23("TIT2", Bytes({1, 0xFF, 0xFE}) + kSmile) + Frame23("TRCK", Text("3/9")) +
                Frame23("TCON", Text("(13)")) + Frame23("TLAN", Text("eng")) +
                Frame23("COMM", Text(QByteArray("eng\0c", 5))) + Frame23("TPOS", Text("1/2")) +
                Frame23("WXXX", Text(QByteArray("\0http://a/", 10))) + QByteArray(100, 0),
            0) +
        Audio();
    // ASSERT works here because the lambda returns nothing, but a failure leaves only the lambda
    // and the test itself runs on.
    auto readAndSave = [&](const QString &p) {
        TID3v2 tag;
        ASSERT_TRUE(tag.ReadFromFile(p));
        ASSERT_TRUE(tag.SaveToFile(p));
    };
    const QString path = WriteFixture(Dir, file);
    readAndSave(path);
    // The first save may change the bytes, as it turns a 2.3 tag into 2.4 and drops the padding.
    // Only from then on must reading and saving give the same file again, so the comparison starts
    // here.
    const QByteArray once = ::ReadBytes(path);
    readAndSave(path);
    EXPECT_EQ(::ReadBytes(path), once);
    const TID3v2 tag = ReadBack(path);
    EXPECT_EQ(tag.Title, "\xF0\x9F\x98\x80");
    EXPECT_EQ(tag.Language, "eng");
    // The bare reference "(13)" was read as "13" and written that way. Reading "13" gives "13"
    // again, which is why the second save finds nothing to change.
    EXPECT_EQ(tag.Genre, "13");
    EXPECT_EQ(tag.TrackText, "3/9");
    EXPECT_EQ(tag.Link, "http://a/");
}

TEST_F(Id3v2Save, BackupNamedLikeTheFileIsLeftAlone) {
    const QString path = WriteFixture(Dir, Audio());
    ASSERT_TRUE(WriteBytes(path + "~", "the user's own file"));
    TID3v2 tag;
    tag.SetTitle("T");
    EXPECT_TRUE(tag.SaveToFile(path));
    EXPECT_EQ(::ReadBytes(path + "~"), "the user's own file");
    // Two entries, the song and the user's file: the save may neither reuse the name with the
    // tilde nor leave a working file of its own.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(Id3v2Save, RefusedOrFailedWriteLeavesTheFileAlone) {
    TID3v2 tag;
    tag.SetTitle("T");
    // Saving writes into an existing file only and does not create one. The three-byte file after
    // it is refused as too short for a tag header and must stay as it was.
    EXPECT_FALSE(tag.SaveToFile(Dir.filePath("missing.mp3")));
    const QString tiny = WriteFixture(Dir, "ID3", "tiny.mp3");
    EXPECT_FALSE(tag.SaveToFile(tiny));
    EXPECT_EQ(::ReadBytes(tiny), "ID3");

    // A file size limit makes the write itself fail half-way.
    const QByteArray file = Tag(3, Frame23("TIT2", Text("Old"))) + QByteArray(200000, 'a');
    const QString path = WriteFixture(Dir, file);
    // The title is longer than the whole old tag, so the audio has to move and the complete file
    // of more than 200000 bytes must be written.
    tag.SetTitle(QString(1000, 'T'));
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write returns an error that SaveToFile can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. An unprivileged process could not raise the hard limit
    // again, and then the restore below would fail.
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are back, since
    // both hold for the whole process and would affect later tests and their output.
    const bool result = tag.SaveToFile(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(result);
    EXPECT_EQ(::ReadBytes(path), file);
    // The two files are song.mp3 and the tiny.mp3 from above.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 2) << "no temporary left behind";
}

TEST_F(Id3v2Save, PermissionsOfTheFileAreKept) {
    const QString path = WriteFixture(Dir, Audio());
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    TID3v2 tag;
    tag.SetTitle("T");
    ASSERT_TRUE(tag.SaveToFile(path));
    // The mask keeps the owner, group and other bits. It leaves out the User bits, 0x0700, which
    // Qt reports for whoever runs the test and which were not part of the value set above.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, permissions);
}

TEST_F(Id3v2Save, V22TagBecomesV24WithItsPicture) {
    // A 2.2 picture names its format with three letters instead of a MIME type: encoding byte,
    // "PNG", picture type 3, an empty description, then the data. The save has to turn this into
    // an APIC frame with image/png.
    const QByteArray pic = Bytes({0}) + "PNG" + Bytes({3}) + QByteArray("\0\x89PNG", 5);
    const QString path = Save(
        Tag(2, Frame22("TT2", Text("Old")) + Frame22("PIC", pic) + Frame22("TXX", Text("x"))) + Audio(),
        [](TID3v2 &tag) { tag.SetTitle("Old"); }, false);
    const QByteArray saved = ::ReadBytes(path);
    // TT2 and PIC come out under their four-letter ids. The 2.2 TXX frame is not carried over.
    EXPECT_EQ(FrameIds(saved), (QList<QByteArray>{"TIT2", "APIC"}));
    EXPECT_TRUE(saved.contains(QByteArray("\0image/png\0\x03\0\x89PNG", 16)));
}

// ---- A save changes only the fields it was asked to change ----

namespace {

// Every field the class reads, by name.
QMap<QString, QString> AllFields(const TID3v2 &tag) {
    // Track is turned into text so that it can sit in the same map as the QString fields and be
    // compared in one loop.
    QMap<QString, QString> fields{{"Track", QString::number(tag.Track)}};
    // A field missing from this list is not checked by OnlyTheTitleChanges, so a new text field of
    // the class belongs here too.
    const QList<QPair<const char *, QString TID3v2::*>> texts{
        {"GroupTitle", &TID3v2::GroupTitle}, {"Title", &TID3v2::Title},
        {"SubTitle", &TID3v2::SubTitle},     {"Artist", &TID3v2::Artist},
        {"Orchestra", &TID3v2::Orchestra},   {"Conductor", &TID3v2::Conductor},
        {"Interpreted", &TID3v2::Interpreted}, {"OrigArtist", &TID3v2::OrigArtist},
        {"Album", &TID3v2::Album},           {"OrigTitle", &TID3v2::OrigTitle},
        {"TrackText", &TID3v2::TrackText},   {"Year", &TID3v2::Year},
        {"OrigYear", &TID3v2::OrigYear},     {"Genre", &TID3v2::Genre},
        {"Comment", &TID3v2::Comment},       {"Composer", &TID3v2::Composer},
        {"Encoder", &TID3v2::Encoder},       {"Copyright", &TID3v2::Copyright},
        {"Language", &TID3v2::Language},     {"Link", &TID3v2::Link},
        {"Software", &TID3v2::Software},     {"SizeText", &TID3v2::SizeText},
        {"Lyrics", &TID3v2::Lyrics}};
    for (const auto &[name, member] : texts)
        fields.insert(name, tag.*member);
    return fields;
}

struct UntouchedCase {
    const char *name;
    QByteArray tag;
};
void PrintTo(const UntouchedCase &c, std::ostream *os) {
    *os << c.name;
}

} // namespace

class Id3v2SaveKeepsUnsetFields : public ::testing::TestWithParam<UntouchedCase> {};

// Read, set the title, save, read back: every other field reads as before, twice over.
TEST_P(Id3v2SaveKeepsUnsetFields, OnlyTheTitleChanges) {
    QTemporaryDir dir;
    const QString path = WriteFixture(dir, GetParam().tag + Audio());
    // Taken from the untouched fixture and used for both rounds, so a small change in the first
    // save cannot become the new measure for the second.
    const QMap<QString, QString> before = AllFields(ReadBack(path));
    // The first round converts the fixture's layout, the second starts from what the class itself
    // wrote. A value that shifts a little with each save shows up only in the second.
    for (const char *title : {"New", "Newer"}) {
        TID3v2 tag;
        ASSERT_TRUE(tag.ReadFromFile(path));
        tag.SetTitle(title);
        ASSERT_TRUE(tag.SaveToFile(path));
        QMap<QString, QString> want = before;
        want["Title"] = title;
        const QMap<QString, QString> after = AllFields(ReadBack(path));
        // Goes through the expected keys, and value() gives an empty string for a missing one, so
        // a lost field fails the comparison when it had text before.
        for (auto field = want.cbegin(); field != want.cend(); ++field)
            EXPECT_EQ(after.value(field.key()), field.value()) << field.key().toStdString() << " after " << title;
        EXPECT_EQ(::ReadBytes(path).right(Audio().size()), Audio());
    }
}

// Each fixture holds something a rewrite could alter. Encoding bytes 7 and 9 are outside the valid
// 0 to 3, and their texts contain a zero. Of two byte order marks in a row, the first belongs to
// the encoding and the second to the text, so the second must survive. The link cases hold é once
// as the single byte E9 and once as C3 A9. In the two described cases, an empty first frame stands
// before one with text, and the save must not change which of them is read.
INSTANTIATE_TEST_SUITE_P(
    Id3v2, Id3v2SaveKeepsUnsetFields,
    ::testing::Values(
        UntouchedCase{"DescribedEmptyCommentBeforeAnother",
                      Tag(3, Frame23("TIT2", Text("Old")) + Frame23("COMM", Text(QByteArray("engnote\0", 8))) +
                                 Frame23("COMM", Text(QByteArray("engmore\0hello", 13))))},
        UntouchedCase{"DescribedEmptyLyricsBeforeOthers",
                      Tag(4, Frame24("USLT", Utf8(QByteArray("engverse\0", 9))) +
                                 Frame24("USLT", Utf8(QByteArray("engchorus\0la la", 15))))},
        UntouchedCase{"InvalidEncodingByteWithAZero",
                      Tag(3, Frame23("TPE1", QByteArray("\x07" "A\0B", 4)) +
                                 Frame23("TALB", QByteArray("\x09" "C\0D", 4)))},
        UntouchedCase{"NonAsciiLink",
                      Tag(3, Frame23("WXXX", Text(QByteArray("\0http://example.org/caf\xE9", 24))))},
        UntouchedCase{"Utf8LinkBytes",
                      Tag(4, Frame24("WXXX", Utf8(QByteArray("home\0http://example.org/caf\xC3\xA9", 29))))},
        UntouchedCase{"LeadingByteOrderMarkInText",
                      Tag(3, Frame23("TIT1", Bytes({1, 0xFF, 0xFE, 0xFF, 0xFE}) + Utf16LE("Group")) +
                                 Frame23("TCOM", Utf8("\xEF\xBB\xBF\xEF\xBB\xBF" "Comp")))},
        UntouchedCase{"LeadingByteOrderMarkInComment",
                      Tag(3, Frame23("COMM", Bytes({1, 'e', 'n', 'g', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 0xFF, 0xFE}) +
                                                 Utf16LE("Note")))},
        UntouchedCase{"YearsFromVersion3Frames",
                      Tag(3, Frame23("TYER", Bytes({1, 0xFF, 0xFE, 0xFF, 0xFE, '1', 0})) +
                                 Frame23("TORY", Text("1970")) + Frame23("TCON", Text("(13)Pop")))}),
    [](const auto &info) { return std::string(info.param.name); });

// A cleared comment, lyrics text or link reads back empty: no described frame that stood
// behind the one read may take its place.
TEST(Id3v2Clear, ClearedDescribedFieldReadsBackEmpty) {
    struct Case {
        const char *name;
        QByteArray tag;
        // Setter and field are separate pointers and must name the same thing, or the check would
        // look at a field that was never cleared.
        void (TID3v2::*set)(const QString &);
        QString TID3v2::*field;
    };
    // Each fixture has a second frame with a description and a text of its own, which the reader
    // could fall back on once the first is gone. The iTunNORM comment adds a frame that must not
    // show up as the comment either.
    const Case cases[] = {
        {"Comment",
         Tag(4, Frame24("COMM", Utf8(QByteArray("eng\0note", 8))) + Frame24("COMM", Utf8(QByteArray("engother\0more", 13))) +
                    Frame24("COMM", Utf8(QByteArray("engiTunNORM\0 0000", 17)))),
         &TID3v2::SetComment, &TID3v2::Comment},
        {"Lyrics",
         Tag(4, Frame24("USLT", Utf8(QByteArray("eng\0verse", 9))) + Frame24("USLT", Utf8(QByteArray("engchorus\0la la", 15)))),
         &TID3v2::SetLyrics, &TID3v2::Lyrics},
        {"Link",
         Tag(4, Frame24("WXXX", Utf8(QByteArray("home\0http://a.example/", 22))) +
                    Frame24("WXXX", Utf8(QByteArray("shop\0http://b.example/", 22)))),
         &TID3v2::SetLink, &TID3v2::Link},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = WriteFixture(dir, c.tag + Audio());
        TID3v2 tag;
        ASSERT_TRUE(tag.ReadFromFile(path));
        // Without a text to begin with, the empty result at the end would prove nothing.
        ASSERT_FALSE((tag.*c.field).isEmpty());
        (tag.*c.set)("");
        ASSERT_TRUE(tag.SaveToFile(path));
        EXPECT_EQ((ReadBack(path).*c.field).toStdString(), "");
    }
}

// Taggers that set the extended-header flag of a 2.4 tag and write no extended header: the
// frames follow the tag header at once, as mutagen and TagLib read them.
TEST(Id3v2Read, ExtendedHeaderFlagWithoutHeaderStillGivesTheFrames) {
    // Taken as an extended header, the letters TIT2 would be its size. None of them has the top
    // bit set, so they pass as a syncsafe number, but the value is over 176 million and cannot fit
    // in this tag. That is a sign that the frames start right here, at offset 10.
    const QByteArray bytes =
        Tag(4, Frame24("TIT2", Utf8("Flagged")) + Frame24("TPE1", Utf8("Artist")), id3v2::kTagExtendedHeader) +
        Audio();
    const TID3v2 tag = ReadBytes(bytes);
    EXPECT_EQ(tag.Title, "Flagged");
    EXPECT_EQ(tag.Artist, "Artist");
    // A real extended header (size 6, one flag byte, no flags) is still stepped over.
    const QByteArray extended = Bytes({0, 0, 0, 6, 1, 0});
    // The size of 6 includes its own four bytes, so the first frame starts at offset 16. This
    // guards against a reader that copes with the false flag by ignoring the flag altogether.
    EXPECT_EQ(ReadBytes(Tag(4, extended + Frame24("TIT2", Utf8("Real")), id3v2::kTagExtendedHeader) + Audio()).Title,
              "Real");
}

} // namespace id3v2_test
