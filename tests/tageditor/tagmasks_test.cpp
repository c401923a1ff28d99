// Masks between file names and tags, in both directions.
#include "support/casename.h"
#include "tageditor/tagmasks.h"

#include <gtest/gtest.h>

namespace tagmasks_test {

namespace {
struct ParseCase {
    const char *Mask, *Text;
    FileNameFields Want;
};
class FillTagsMask : public ::testing::TestWithParam<ParseCase> {};

// Want is compared as one value, so a row also fails when the parser fills a field the row does
// not mention.
TEST_P(FillTagsMask, ParsesTheFileName) {
    EXPECT_EQ(DecodeFromFilename(QString::fromUtf8(GetParam().Text), GetParam().Mask), GetParam().Want);
}

// The defaults stand for "not found": track 0 and empty texts. A row therefore names only what its
// mask should yield. Artist and title are decoded as UTF-8 because one row carries accented
// letters.
FileNameFields Fields(const char *artist, const char *title, int track = 0, const char *album = "",
                      const char *year = "") {
    FileNameFields f;
    f.Artist = QString::fromUtf8(artist);
    f.Title = QString::fromUtf8(title);
    f.Track = track;
    f.Album = album;
    f.Year = year;
    return f;
}

// A field ends at the next literal text of the mask and the last one takes the rest: in "07 -
// Artist - Some - Title" the track is 7, the artist stops at the following " - ", and the title
// keeps its own separator. Two fields with nothing between them give everything to the first, as
// "%y%t" shows. Text that is no number leaves the track 0 without disturbing the title, and 300
// passes here although a TSong track is only a uint8_t.
INSTANTIATE_TEST_SUITE_P(
    TagEditor, FillTagsMask,
    ::testing::Values(
        ParseCase{"%a - %t", "Artist - Title", Fields("Artist", "Title")},
        ParseCase{"%n - %a - %t", "07 - Artist - Some - Title", Fields("Artist", "Some - Title", 7)},
        ParseCase{"%a - %t", "NoSeparator", Fields("NoSeparator", "")},
        // The separator is missing: the track comes from the leading digits,
        // and only they (with the blank after them) leave the remainder.
        ParseCase{"%n. %t", "12 Title", Fields("", "Title", 12)},
        ParseCase{"%y%t", "1999Title", Fields("", "", 0, "", "1999Title")},
        ParseCase{"%y - %t", "1999 - Title", Fields("", "Title", 0, "", "1999")},
        // %A is no field: it takes its part of the mask and nothing else.
        ParseCase{"%A - %t", "Artist - Title", Fields("", "Artist - Title")},
        ParseCase{"%a - (%b) - %n) %t", "Band - (Disc) - 03) Song", Fields("Band", "Song", 3, "Disc")},
        ParseCase{"%n - %t", "abc - Title", Fields("", "Title", 0)},
        ParseCase{"%n - %t", "300 - Title", Fields("", "Title", 300)},
        ParseCase{"%a - %t", "Émile - Ça va", Fields("Émile", "Ça va")},
        ParseCase{"no placeholder", "Artist - Title", Fields("", "")}),
    CaseNamer([](const auto &c) { return c.Mask; }));

// Each part of the text is the letter of its own placeholder, so two swapped fields show up as a
// wrong letter. Most of these fields cannot be set through Fields, hence the separate test.
TEST(FillTagsMask, EveryTextLetterFindsItsField) {
    const FileNameFields f = DecodeFromFilename("c_g_o_p_r_y", "%c_%g_%o_%p_%r_%y");
    EXPECT_EQ(f.Comment, "c");
    EXPECT_EQ(f.Genre, "g");
    EXPECT_EQ(f.OrigArtist, "o");
    EXPECT_EQ(f.Composer, "p");
    EXPECT_EQ(f.Copyright, "r");
    EXPECT_EQ(f.Year, "y");
}

// The order is fixed as %a, %n, %t, %b whatever the mask was. Each entry ends with two blanks, the
// last one too, and empty texts and a zero track are left out, so an empty result gives an empty
// string.
TEST(FillTagsMask, ExampleListsWhatWasFound) {
    EXPECT_EQ(FileNameFieldsExample(Fields("A", "T", 7, "B")), "%a=\"A\"  %n=\"7\"  %t=\"T\"  %b=\"B\"  ");
    EXPECT_EQ(FileNameFieldsExample(Fields("", "T")), "%t=\"T\"  ");
    EXPECT_EQ(FileNameFieldsExample(FileNameFields{}), "");
}

// The comment holds "%y" while the year is 1999. If inserted values were searched for placeholders
// again, the mask "%c - %t" would give "1999 - T" instead of "%y - T".
TSong Song(const char *artist, const char *title, uint8_t track = 7) {
    TSong s;
    s.Artist = artist;
    s.Title = title;
    s.Album = "Album";
    s.Track = track;
    s.Genre = "Rock";
    s.Comment = "%y";
    s.Year = "1999";
    return s;
}

struct BuildCase {
    const char *Mask;
    TSong Song;
    const char *Want;
};
class RenameFilesMask : public ::testing::TestWithParam<BuildCase> {};

TEST_P(RenameFilesMask, BuildsTheName) {
    // The folder lists are counted from 1 in a mask: %LOCAL[1]% is /music and %EXTERNAL[3]% is
    // /ext3. The last member replaces a leading "~".
    MaskFolders folders{{"/music", "/more"}, {"/ext1", "/ext2", "/ext3"}, "/home/me"};
    EXPECT_EQ(DecodeToFilename(QString::fromUtf8(GetParam().Mask), GetParam().Song, folders),
              QString::fromUtf8(GetParam().Want));
}

// Slashes of the mask separate folders, while slashes inside a value become "_", so "AC/DC" stays
// one folder, "AC_DC". A value that is just "." or ".." becomes "_". %1 is the artist's first
// letter, raised to upper case for "the band" but left alone for "émile", and it stays as typed
// when the artist is empty. Tracks are padded to two digits: 0 gives "00", 123 stays "123".
// Unknown placeholders and list numbers out of range are kept literally.
INSTANTIATE_TEST_SUITE_P(
    TagEditor, RenameFilesMask,
    ::testing::Values(
        BuildCase{"%LOCAL[1]%/%a/%b/%n - %t", Song("Artist", "Title"), "/music/Artist/Album/07 - Title"},
        BuildCase{"%local[2]%/%A - %T", Song("Artist", "Title"), "/more/Artist - Title"},
        BuildCase{"%EXTERNAL[3]%|%EXTERNAL[4]%|%LOCAL[3]%", Song("A", "T"), "/ext3|%EXTERNAL[4]%|%LOCAL[3]%"},
        BuildCase{"~/%g - %t", Song("A", "T"), "/home/me/Rock - T"},
        BuildCase{"%1/%a - %t", Song("the band", "T"), "T/the band - T"},
        BuildCase{"%1/%t", Song("", "T"), "%1/T"}, BuildCase{"%1/%t", Song("Émile", "T"), "É/T"},
        BuildCase{"%1/%t", Song("émile", "T"), "é/T"}, BuildCase{"%n %t", Song("A", "T", 0), "00 T"},
        BuildCase{"%n %t", Song("A", "T", 123), "123 T"}, BuildCase{"%a/%t", Song("AC/DC", "T"), "AC_DC/T"},
        BuildCase{"%a/%t", Song("/etc", "../../x"), "_etc/.._.._x"},
        BuildCase{"%a/%t", Song("..", "."), "_/_"}, BuildCase{"%c - %t", Song("A", "T"), "%y - T"},
        BuildCase{"%a - %t", Song("%t", "T"), "%t - T"},
        BuildCase{"%x %d 100%", Song("A", "T"), "%x %d 100%"}),
    CaseNamer([](const auto &c) { return c.Mask; }));

TEST(RenameFilesMask, ControlCharactersNeverReachTheName) {
    TSong s = Song("A\nB", "T");
    // The length is passed explicitly because the text has a zero byte in the middle; read as a
    // plain C string it would end after "x". Both control bytes are dropped, not replaced, which
    // leaves "xy".
    s.Title.Set(std::string_view("x\0y\x1f", 4));
    EXPECT_EQ(DecodeToFilename("%a %t", s, {}), "AB xy");
}

// WantFolder and WantName are compared only when Refused is false, so refused rows leave them
// empty.
struct TargetCase {
    const char *Built, *Folder;
    const char *WantFolder, *WantName;
    bool Refused;
};
class RenameTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(RenameTargets, ResolveAgainstTheSongsFolder) {
    const RenameTarget target = PlanRenameTarget(QString::fromUtf8(GetParam().Built), GetParam().Folder);
    // An empty Error means the plan can be used. Comparing its presence with Refused catches both
    // a missing refusal and an unwanted one.
    EXPECT_EQ(!target.Error.isEmpty(), GetParam().Refused) << target.Error.toStdString();
    if (!GetParam().Refused) {
        EXPECT_EQ(target.Folder, GetParam().WantFolder);
        EXPECT_EQ(target.FileName, QString::fromUtf8(GetParam().WantName));
    }
}

// A relative result is joined to the song's folder and then tidied: "../up.mp3" in /music/old/
// gives folder /music/ and name up.mp3. An absolute one ignores the song's folder. "sub/" is
// refused because nothing follows the last slash to serve as a file name.
INSTANTIATE_TEST_SUITE_P(
    TagEditor, RenameTargets,
    ::testing::Values(TargetCase{"07 - Title.mp3", "/music/old/", "/music/old/", "07 - Title.mp3", false},
                      TargetCase{"/music/Artist/Album/07 - Title.mp3", "/x/", "/music/Artist/Album/",
                                 "07 - Title.mp3", false},
                      TargetCase{"T/the band - T.mp3", "/music/old/", "/music/old/T/", "the band - T.mp3",
                                 false},
                      TargetCase{"../up.mp3", "/music/old/", "/music/", "up.mp3", false},
                      TargetCase{"/a//b/./c.mp3", "/x/", "/a/b/", "c.mp3", false},
                      TargetCase{"sub/", "/x/", "", "", true}, TargetCase{"", "/x/", "", "", true}),
    CaseNamer([](const auto &c) { return std::string(c.Built) + "_in_" + c.Folder; }));

// Folder and name are measured separately. "/" + 250 + "/" is 252 bytes and fits, while "sub/" on
// top makes 256 and does not. For the name, 250 + 4 = 254 fits and 250 + 9 + 4 = 263 is refused.
TEST(RenameTargets, LongFoldersAndNamesAreRefused) {
    const QString longPart(250, 'x');
    EXPECT_FALSE(PlanRenameTarget("/" + longPart + "/sub/a.mp3", "/").Error.isEmpty());
    EXPECT_TRUE(PlanRenameTarget("/" + longPart + "/a.mp3", "/").Error.isEmpty()) << "252 bytes fit";
    EXPECT_FALSE(PlanRenameTarget(longPart + "xxxxxxxxx.mp3", "/m/").Error.isEmpty());
    EXPECT_TRUE(PlanRenameTarget(longPart + ".mp3", "/m/").Error.isEmpty());
}
} // namespace

} // namespace tagmasks_test
