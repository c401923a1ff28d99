// The stored song record: byte offsets, round trip and distrust of stored length bytes.
#include "library/songrecord.h"

#include <gtest/gtest.h>

namespace songrecord_test {

namespace {

std::string Filled(std::size_t bytes, char c) {
    return std::string(bytes, c);
}

// Every text at full capacity; the title made of 2-byte characters to show they survive.
TSong FullSong() {
    TSong s;
    s.FileName = Filled(255, 'f');
    // The two slashes count towards the field: 1 + 253 + 1 = 255 bytes.
    s.Path = "/" + Filled(253, 'p') + "/";
    s.Artist = Filled(118, 'a');
    s.Orchestra = Filled(118, 'o');
    s.Conductor = Filled(100, 'c');
    s.Interpreted = Filled(80, 'i');
    s.GroupTitle = Filled(200, 'g');
    std::string title;
    // The loop stops at 254 bytes, which is 127 characters, and the "x" brings the title to the
    // full 255.
    while (title.size() + 2 <= 254)
        title += "\xC3\xA9"; // é
    title += "x";
    s.Title = title;
    s.SubTitle = Filled(200, 's');
    s.Track = 200;
    s.Album = Filled(255, 'l');
    s.Year = Filled(10, 'y');
    s.Genre = Filled(40, 'n');
    s.Encoder = Filled(40, 'e');
    s.TotalTracks = "12";
    s.Comment = Filled(255, 'm');
    s.Composer = Filled(118, 'k');
    s.OrigArtist = Filled(118, 'r');
    s.OrigTitle = Filled(118, 't');
    s.OrigYear = Filled(10, 'Y');
    s.Copyright = Filled(100, 'C');
    s.Software = Filled(80, 'S');
    s.CustomEQ = true;
    s.EQPreset = -3;
    // The bands run from -15 to 12 in steps of 3, so each has its own value and a swapped or
    // shifted band shows up.
    for (int i = 0; i < 10; ++i)
        s.EQBands[i] = static_cast<int8_t>(i * 3 - 15);
    s.PreVolume = 200;
    s.Fade = 255;
    s.Rating = 5;
    s.PlayCount = -1;
    s.Deleted = s.TrimStart = s.TrimEnd = true;
    // Four different bytes, so that the byte order in the record can be told from the first and
    // last of them.
    s.StartAt = 0x01020304;
    s.EndAt = 0x7FFFFFFF;
    s.Mono = s.TagsChanged = s.FileChanged = true;
    return s;
}

// A text is stored as one length byte followed by its characters. The length goes through unsigned
// char because lengths such as 200 or 255 would turn negative where char is signed, and then into
// a huge size.
std::string TextAt(const SongRecordBytes &bytes, std::size_t offset) {
    return std::string(bytes.data() + offset + 1, static_cast<unsigned char>(bytes[offset]));
}

// Checks the encoder against fixed offsets first and the decoder last. A round trip alone would
// also pass if both sides agreed on a wrong layout, which would make records already stored
// unreadable.
TEST(SongRecord, FullRecordSitsAtItsOffsetsAndRoundTrips) {
    const TSong song = FullSong();
    const SongRecordBytes bytes = EncodeSongRecord(song);
    // Has to be an ASSERT: the checks below index up to byte 2783, the last one of a record of
    // this size.
    ASSERT_EQ(bytes.size(), 2784u);
    namespace O = SongOffset;
    EXPECT_EQ(TextAt(bytes, O::FileName), Filled(255, 'f'));
    EXPECT_EQ(TextAt(bytes, O::Artist), Filled(118, 'a'));
    EXPECT_EQ(TextAt(bytes, O::Orchestra), Filled(118, 'o'));
    EXPECT_EQ(TextAt(bytes, O::Conductor), Filled(100, 'c'));
    EXPECT_EQ(TextAt(bytes, O::Interpreted), Filled(80, 'i'));
    EXPECT_EQ(TextAt(bytes, O::GroupTitle), Filled(200, 'g'));
    EXPECT_EQ(TextAt(bytes, O::Title), std::string(song.Title.View()));
    EXPECT_EQ(TextAt(bytes, O::SubTitle), Filled(200, 's'));
    EXPECT_EQ(static_cast<unsigned char>(bytes[O::Track]), 200);
    EXPECT_EQ(TextAt(bytes, O::Album), Filled(255, 'l'));
    EXPECT_EQ(TextAt(bytes, O::Year), Filled(10, 'y'));
    EXPECT_EQ(TextAt(bytes, O::Genre), Filled(40, 'n'));
    EXPECT_EQ(TextAt(bytes, O::Encoder), Filled(40, 'e'));
    EXPECT_EQ(TextAt(bytes, O::TotalTracks), "12");
    EXPECT_EQ(TextAt(bytes, O::Comment), Filled(255, 'm'));
    EXPECT_EQ(TextAt(bytes, O::Composer), Filled(118, 'k'));
    EXPECT_EQ(TextAt(bytes, O::OrigArtist), Filled(118, 'r'));
    EXPECT_EQ(TextAt(bytes, O::OrigTitle), Filled(118, 't'));
    EXPECT_EQ(TextAt(bytes, O::OrigYear), Filled(10, 'Y'));
    EXPECT_EQ(TextAt(bytes, O::Copyright), Filled(100, 'C'));
    EXPECT_EQ(TextAt(bytes, O::Software), Filled(80, 'S'));
    EXPECT_EQ(bytes[O::CustomEQ], 1);
    EXPECT_EQ(static_cast<int8_t>(bytes[O::EQPreset]), -3);
    EXPECT_EQ(static_cast<int8_t>(bytes[O::EQBands]), -15);
    EXPECT_EQ(static_cast<int8_t>(bytes[O::EQBands + 9]), 12);
    EXPECT_EQ(static_cast<unsigned char>(bytes[O::PreVolume]), 200);
    EXPECT_EQ(static_cast<unsigned char>(bytes[O::Fade]), 255);
    EXPECT_EQ(bytes[O::Rating], 5);
    // PlayCount is -1, which is four bytes of 0xFF in two's complement.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[O::PlayCount + i]), 0xFF);
    EXPECT_EQ(bytes[O::Deleted], 1);
    EXPECT_EQ(bytes[O::TrimStart], 1);
    EXPECT_EQ(bytes[O::TrimEnd], 1);
    // This byte and the last one, 2783, belong to no field checked here and have to stay zero even
    // in a filled record.
    EXPECT_EQ(bytes[2771], 0);
    EXPECT_EQ(bytes[O::StartAt], 0x04); // little-endian
    EXPECT_EQ(bytes[O::StartAt + 3], 0x01);
    EXPECT_EQ(bytes[O::Mono], 1);
    EXPECT_EQ(bytes[O::TagsChanged], 1);
    EXPECT_EQ(bytes[O::FileChanged], 1);
    EXPECT_EQ(bytes[2783], 0);

    EXPECT_EQ(DecodeSongRecord(bytes.data()), song);
}

TEST(SongRecord, UnusedTextBytesAreZeroAndIgnored) {
    TSong song;
    song.Artist = "abc";
    SongRecordBytes bytes = EncodeSongRecord(song);
    // The first four bytes of the field are the length 3 and "abc"; everything from there up to
    // the next field must be zero.
    for (std::size_t i = SongOffset::Artist + 4; i < SongOffset::Orchestra; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // Offset 10 is past the three bytes in use, so the decoder must go by the length byte and not
    // by what follows the text.
    bytes[SongOffset::Artist + 10] = 'X'; // stale bytes beyond the length
    EXPECT_EQ(DecodeSongRecord(bytes.data()).Artist, "abc");
}

TEST(SongRecord, LengthBytesBeyondTheFieldAreClampedNotTrusted) {
    TSong song;
    song.Year = "1999";
    song.Genre = "Rock";
    SongRecordBytes bytes = EncodeSongRecord(song);
    // The length is cut to the capacity of 10. Without that the read would run on through the
    // genre and the fields behind it.
    bytes[SongOffset::Year] = static_cast<char>(200); // claims 200 bytes in a field of 10
    bytes[SongOffset::TotalTracks] = static_cast<char>(255);
    const TSong decoded = DecodeSongRecord(bytes.data());
    EXPECT_EQ(decoded.Year.Size(), 10u);
    // The clamped text is ten bytes long though only four were set, so just those four are
    // compared.
    EXPECT_EQ(decoded.Year.View().substr(0, 4), "1999");
    // The same rule at the smallest field here: a claim of 255 becomes 2.
    EXPECT_EQ(decoded.TotalTracks.Size(), 2u);
    EXPECT_EQ(decoded.Genre, "Rock"); // the neighbour is not swallowed
}

TEST(SongRecord, OutOfRangeNumbersAreClampedOnLoad) {
    // Starts from a valid empty record, then plants numbers that are out of range: rating 9 comes
    // back as 5, pre-volume 250 as 200, and bands of 100 and -100 as 15 and -15.
    SongRecordBytes bytes = EncodeSongRecord(TSong{});
    bytes[SongOffset::Rating] = 9;
    bytes[SongOffset::PreVolume] = static_cast<char>(250);
    bytes[SongOffset::EQBands] = 100;
    bytes[SongOffset::EQBands + 1] = -100;
    const TSong decoded = DecodeSongRecord(bytes.data());
    EXPECT_EQ(decoded.Rating, 5);
    EXPECT_EQ(decoded.PreVolume, 200);
    EXPECT_EQ(decoded.EQBands[0], 15);
    EXPECT_EQ(decoded.EQBands[1], -15);
}

TEST(SongRecord, LongTextIsCutAtACharacterBoundary) {
    // 254 ASCII bytes then a 2-byte character across byte 255.
    const std::string title = Filled(254, 'a') + "\xC3\xA9" + Filled(44, 'b');
    // The input has 254 + 2 + 44 = 300 bytes. A plain cut at 255 would keep half of the two-byte
    // character, so the text ends before it, at 254.
    ShortText<255> text(title);
    EXPECT_EQ(text.Size(), 254u);
    EXPECT_EQ(text.Text(), QString(Filled(254, 'a').c_str()));
}

TEST(SongRecord, FullPathSplitsIntoFolderAndName) {
    TSong song;
    song.SetFullPath("/music/Artist/01 - Song.mp3");
    // The folder keeps its closing slash, so joining Path and FileName gives the full path again
    // without adding a separator.
    EXPECT_EQ(song.Path, "/music/Artist/");
    EXPECT_EQ(song.FileName, "01 - Song.mp3");
    EXPECT_EQ(song.PathKey(), QByteArray("/music/Artist/01 - Song.mp3"));
    EXPECT_TRUE(HasValidLocation(song));
    // A file name may not contain a slash, as the joined path would then point into another
    // folder.
    song.FileName = "a/b";
    EXPECT_FALSE(HasValidLocation(song));
}

// Texts up to 23 bytes live in the object, longer ones on the heap: every way of setting,
// copying and moving keeps the bytes whichever side of that line old and new text are.
TEST(SongRecord, TextKeepsItsBytesAcrossSetsCopiesAndMoves) {
    // The lengths lie on both sides of the 23-byte line and at both ends of the field, 0 and 255.
    // Each pair is run in both orders, so texts grow and shrink across the line.
    const std::size_t lengths[] = {0, 1, 22, 23, 24, 100, 255};
    for (const std::size_t first : lengths) {
        for (const std::size_t second : lengths) {
            SCOPED_TRACE(testing::Message() << first << " then " << second);
            const std::string a = Filled(first, 'a'), b = Filled(second, 'b');
            // Differs from b at any length, since it ends in "c". For 255 bytes it is 254 of b
            // plus the "c", again 255; for an empty b it is just "c".
            const std::string other = b.substr(0, 254) + "c"; // still fits the field
            ShortText<255> text(a);
            EXPECT_EQ(text.View(), a);
            EXPECT_EQ(text.IsEmpty(), first == 0);
            text = b;
            EXPECT_EQ(text.View(), b);

            ShortText<255> copy(text), assigned(a);
            assigned = text;
            EXPECT_EQ(copy, text);
            EXPECT_EQ(assigned.View(), b);
            // Changing the copy must leave the source alone, which would fail if the two shared
            // one heap block.
            copy = other; // the copy is its own text
            EXPECT_EQ(text.View(), b);

            // The target already holds a text, so the move assignment below has an old value to
            // replace, unlike the move constructor.
            ShortText<255> moved(std::move(copy)), target(a);
            EXPECT_EQ(moved.View(), other);
            target = std::move(moved);
            EXPECT_EQ(target.View(), other);
            moved = a; // a moved-from text takes a new value
            EXPECT_EQ(moved.View(), a);
        }
    }
}

TEST(SongRecord, TextSetFromItsOwnBytes) {
    for (const std::size_t length : {10, 30, 200}) {
        SCOPED_TRACE(length);
        ShortText<255> text(Filled(length, 'x') + "tail");
        // The view points into the text being assigned to. The setter must not free or overwrite
        // those bytes before it has taken them over.
        text = text.View(); // the same bytes
        EXPECT_EQ(text.View(), Filled(length, 'x') + "tail");
        // Source and destination overlap, shifted by four bytes. With length 30 the text goes from
        // 34 bytes to 30 here and to 4 in the next step, from the heap size to one that fits the
        // object.
        text = text.View().substr(4); // a shorter part of them
        EXPECT_EQ(text.View(), Filled(length - 4, 'x') + "tail");
        text = text.View().substr(text.Size() - 4);
        EXPECT_EQ(text.View(), "tail");
    }
    // The same overlap in a field that is filled to its capacity of 10.
    ShortText<10> narrow("0123456789");
    narrow = narrow.View().substr(2);
    EXPECT_EQ(narrow, "23456789");
    narrow.Clear();
    EXPECT_TRUE(narrow.IsEmpty());
    EXPECT_EQ(narrow.View(), "");
}

} // namespace

} // namespace songrecord_test
