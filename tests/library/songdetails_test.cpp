// Song details: the tag-to-song mapping of each format and the file-name patterns.
#include "library/songdetails.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace songdetails_test {

namespace {

// Checks how a song's details are filled, either from the patterns in its folder and file name or
// from the tags in the file. For tags, the extension picks a format, the reader of that format
// returns named fields, and ApplyTagFields maps them to the song by rules that differ between
// formats. Hand-made fields and stub readers stand in for real audio files. Several tests give the
// song a value first, to tell a field left alone from one that was emptied.
TSong SongIn(const QString &folder, const QString &name) {
    TSong song;
    song.Path = folder;
    song.FileName = name;
    return song;
}

// The texts are UTF-8 and must be converted with fromUtf8 before comparing, as some cases hold
// letters of two bytes.
struct NameCase {
    const char *folder, *name, *artist, *title, *album;
    int track;
};
class DetailsFromName : public ::testing::TestWithParam<NameCase> {};
TEST_P(DetailsFromName, FollowTheNamingPatterns) {
    const NameCase &c = GetParam();
    TSong song = SongIn(QString::fromUtf8(c.folder), QString::fromUtf8(c.name));
    // Set beforehand so that the check at the end shows GetDetailsFromFilename clearing it.
    song.CustomEQ = true;
    GetDetailsFromFilename(song);
    EXPECT_EQ(song.Artist.Text(), QString::fromUtf8(c.artist));
    EXPECT_EQ(song.Title.Text(), QString::fromUtf8(c.title));
    EXPECT_EQ(song.Album.Text(), QString::fromUtf8(c.album));
    EXPECT_EQ(song.Track, c.track);
    EXPECT_FALSE(song.CustomEQ);
}
// A track number may be followed by a dash, a dot, a bracket or just a space. In "1-12 Song.mp3"
// the track is the 12 after the dash, and the artist comes from the folder because the name has
// none. Where no artist is found at all the result is "Unknown", while a missing album is empty
// and a missing track is 0.
INSTANTIATE_TEST_SUITE_P(
    Names, DetailsFromName,
    ::testing::Values(NameCase{"/music/Artist/Album/", "05 - Title.flac", "Title", "Title", "Album", 5},
                      NameCase{"/music/Compilations/Hits/", "03 - Name - Song.mp3", "Name", "Name - Song",
                               "Hits", 3},
                      NameCase{"/music/Name/", "08 Song.mp3", "Name", "Song", "", 8},
                      NameCase{"/m/", "Name - (Record) - 04) Song.ogg", "Name", "Song", "Record", 4},
                      NameCase{"/m/", "07) Name - Title.mp3", "Name", "Title", "", 7},
                      NameCase{"/m/", "07. Name - Title.mp3", "Name", "Title", "", 7},
                      NameCase{"/m/", "Song.wav", "Unknown", "Song", "", 0},
                      NameCase{"/m/Folder/", "1-12 Song.mp3", "Folder", "Song", "", 12},
                      NameCase{"/m/", "a.b", "Unknown", "a", "", 0},
                      NameCase{"/m/", "ab", "Unknown", "ab", "", 0}, NameCase{"/m/", "x - ", "x", "", "", 0},
                      // Positions count characters: a two-byte letter is one position.
                      NameCase{"/müsik/Åsa/", "09 Ünïcode.mp3", "Åsa", "Ünïcode", "", 9},
                      NameCase{"/m/", "Björk - Jóga.flac", "Björk", "Jóga", "", 0}),
    CaseNamer([](const auto &c) { return std::string(c.folder) + "_" + c.name; }));

TEST(SongDetails, FormatByTheRealExtensionOnly) {
    // The extension is compared without regard to case, and .opus and .ogg share one format.
    EXPECT_EQ(TagFormatOf("a.OPUS"), TagFormat::OggOpus);
    EXPECT_EQ(TagFormatOf("a.ogg"), TagFormat::OggOpus);
    EXPECT_EQ(TagFormatOf("a.ape"), TagFormat::Ape);
    EXPECT_EQ(TagFormatOf("a.M4a"), TagFormat::Mp4);
    EXPECT_EQ(TagFormatOf("a.aac"), TagFormat::Mp4);
    EXPECT_EQ(TagFormatOf("a.mp3"), TagFormat::Id3v2);
    EXPECT_EQ(TagFormatOf("a.flac"), TagFormat::Flac);
    EXPECT_EQ(TagFormatOf("a.dff"), TagFormat::Dff);
    EXPECT_EQ(TagFormatOf("a.wav"), TagFormat::None);
    // The last extension decides; the .ogg in the middle belongs to the name.
    EXPECT_EQ(TagFormatOf("x.ogg.mp3"), TagFormat::Id3v2);
}

TEST(SongDetails, OnlyTheReaderOfTheFilesFormatRuns) {
    QTemporaryDir dir;
    // The folder name ends in .ogg, so a search for the extension in the whole path would run the
    // wrong reader.
    QDir().mkpath(dir.path() + "/x.ogg");
    ASSERT_TRUE(WriteBytes(dir.path() + "/x.ogg/song.mp3", "ID3"));
    QStringList ran;
    // Makes a stub that notes its format and returns it as the artist. This shows which reader ran
    // and also that its fields reached the song.
    auto reader = [&ran](const char *format) {
        // The format is captured by value because the parameter is gone once the stub has been
        // returned; the list is captured by reference so that the stubs share it.
        return [&ran, format](const QString &) {
            ran << format;
            TagFields f;
            f.Set("ARTIST", format);
            return f;
        };
    };
    // The readers are filled in by position, so this order must match the members of TagReaders.
    TagReaders readers{reader("ogg"), reader("ape"), reader("mp4"), reader("id3v2"), reader("flac")};
    TSong song;
    song.SetFullPath(dir.path() + "/x.ogg/song.mp3");
    GetId3FromFilename(song, readers);
    EXPECT_EQ(ran, QStringList({"id3v2"}));
    EXPECT_EQ(song.Artist, "id3v2");

    TSong missing;
    missing.SetFullPath(dir.path() + "/gone.mp3");
    missing.Artist = "kept";
    GetId3FromFilename(missing, readers);
    // With no file there is nothing to read: no reader runs, which the unchanged count below
    // confirms, and the song keeps what it had.
    EXPECT_EQ(missing.Artist, "kept");
    EXPECT_EQ(ran.size(), 1);
}

// Builds a field list from name and value pairs; the values are read as UTF-8.
TagFields Fields(std::initializer_list<std::pair<const char *, const char *>> items) {
    TagFields fields;
    for (const auto &[name, value] : items)
        fields.Set(name, QString::fromUtf8(value));
    return fields;
}

struct TrackCase {
    TagFormat format;
    const char *item, *value;
    int track;
    const char *total;
};
class TrackFromTag : public ::testing::TestWithParam<TrackCase> {};
TEST_P(TrackFromTag, FollowsTheFormatsRule) {
    const TrackCase &c = GetParam();
    TSong song;
    // Stands for a total from before. A case that expects "99" says that the tag gave no total and
    // the old one must stay.
    song.TotalTracks = "99";
    ApplyTagFields(c.format, Fields({{c.item, c.value}}), song);
    EXPECT_EQ(song.Track, c.track);
    EXPECT_EQ(song.TotalTracks.Text(), QString(c.total));
}
// "3/12" splits into track 3 and total 12, and a plain "04" gives track 4. "/12" has no track, so
// the track is 0 and the total after the slash is not taken either. The item name is found in
// lower and upper case alike.
INSTANTIATE_TEST_SUITE_P(Tracks, TrackFromTag,
                         ::testing::Values(TrackCase{TagFormat::OggOpus, "tracknumber", "3/12", 3, "12"},
                                           TrackCase{TagFormat::OggOpus, "TRACKNUMBER", "/12", 0, "99"},
                                           TrackCase{TagFormat::OggOpus, "tracknumber", "7", 7, "99"},
                                           // Beyond the byte: no track rather than a wrong one.
                                           TrackCase{TagFormat::OggOpus, "tracknumber", "300", 0, "99"},
                                           TrackCase{TagFormat::Flac, "TRACKSTRING", "3/12", 3, "12"},
                                           TrackCase{TagFormat::Flac, "TRACKSTRING", "/12", 0, "99"},
                                           TrackCase{TagFormat::Flac, "TRACKSTRING", "04", 4, "99"},
                                           // Other writers' "3/12" is track 3 of 12 in APE too.
                                           TrackCase{TagFormat::Ape, "TRACK", "3/12", 3, "12"},
                                           TrackCase{TagFormat::Ape, "TRACKNUMBER", "4/9", 4, "9"},
                                           TrackCase{TagFormat::Ape, "TRACKNUMBER", "6", 6, "99"},
                                           TrackCase{TagFormat::Mp4, "TRACK", "11", 11, "99"},
                                           TrackCase{TagFormat::Id3v2, "TRACK", "2", 2, "99"}),
                         CaseNamer([](const auto &c) { return std::string(c.item) + "_" + c.value; }));

TEST(ApeYear, ComesFromDateElseFromTheYearItemOfOtherWriters) {
    TSong song;
    // With no DATE the YEAR item is used, and its time is cut off so that the ten characters of
    // the day remain.
    ApplyTagFields(TagFormat::Ape, Fields({{"YEAR", "2004-05-12T10:11"}}), song);
    EXPECT_EQ(song.Year, "2004-05-12");
    // DATE wins though YEAR comes first in the list. The same song is used again, so this also
    // shows the earlier year being replaced.
    ApplyTagFields(TagFormat::Ape, Fields({{"YEAR", "1999"}, {"DATE", "2001"}}), song);
    EXPECT_EQ(song.Year, "2001");
}

struct GenreCase {
    TagFormat format;
    const char *value, *genre;
};
class GenreFromTag : public ::testing::TestWithParam<GenreCase> {};
TEST_P(GenreFromTag, NumbersNameID3v1Genres) {
    TSong song;
    ApplyTagFields(GetParam().format, Fields({{"GENRE", GetParam().value}}), song);
    EXPECT_EQ(song.Genre.Text(), QString(GetParam().genre));
}
// ID3v1 genres count from 0, so 8 is Jazz and 17 is Rock. 147 still has a name. Beyond that the
// formats differ: 200 in ID3v2 becomes "Other", while 148 in MP4 becomes empty. Text that is no
// number is taken as the genre itself.
INSTANTIATE_TEST_SUITE_P(
    Genres, GenreFromTag,
    ::testing::Values(GenreCase{TagFormat::Id3v2, "17", "Rock"}, GenreCase{TagFormat::Id3v2, "200", "Other"},
                      GenreCase{TagFormat::Id3v2, "Rock", "Rock"},
                      GenreCase{TagFormat::Id3v2, "147", "Synthpop"}, GenreCase{TagFormat::Mp4, "8", "Jazz"},
                      GenreCase{TagFormat::Mp4, "Jazz", "Jazz"},
                      GenreCase{TagFormat::Mp4, "Ambient", "Ambient"}, GenreCase{TagFormat::Mp4, "148", ""},
                      GenreCase{TagFormat::Flac, "Blues", "Blues"}),
    CaseNamer([](const auto &c) { return std::string(*c.value ? c.value : "empty"); }));

TEST(SongDetails, ApeFallbacks) {
    TSong song;
    // ARTIST and ENSEMBLE are present but empty, which must count as missing, so COMPOSER and
    // ORCHESTRA supply the values.
    ApplyTagFields(TagFormat::Ape,
                   Fields({{"ARTIST", ""},
                           {"COMPOSER", "Bach"},
                           {"ORIGINALARTIST", "Orig"},
                           {"ENSEMBLE", ""},
                           {"ORCHESTRA", "BPO"},
                           {"GROUPING", "Group"},
                           {"REMIXER", "Mix"},
                           {"ENCODEDBY", "Enc"}}),
                   song);
    EXPECT_EQ(song.Artist, "Bach");
    EXPECT_EQ(song.OrigArtist, "Orig");
    EXPECT_EQ(song.Orchestra, "BPO");
    EXPECT_EQ(song.GroupTitle, "Group");
    EXPECT_EQ(song.Interpreted, "Mix");
    EXPECT_EQ(song.Encoder, "Enc");
}

TEST(SongDetails, FieldsAFormatDoesNotCarryKeepTheirValue) {
    TSong song;
    song.Comment = "old comment";
    song.Software = "old software";
    // The MP4 mapping has no comment or software field, so both old texts must survive while the
    // artist is replaced.
    ApplyTagFields(TagFormat::Mp4, Fields({{"ARTIST", "A"}, {"TITLE", "T"}}), song);
    EXPECT_EQ(song.Comment, "old comment");
    EXPECT_EQ(song.Software, "old software");
    EXPECT_EQ(song.Artist, "A");

    // A format that carries the field empties it when the tag has none.
    ApplyTagFields(TagFormat::Id3v2, Fields({{"ARTIST", "A"}}), song);
    EXPECT_EQ(song.Comment, "");
}

TEST(SongDetails, VorbisEncoderFillsEncoderAndSoftwareAndFlacCopyrightFallsBack) {
    TSong ogg;
    // One encoder item fills two song fields, and item names are found whatever their case.
    ApplyTagFields(TagFormat::OggOpus, Fields({{"Encoder", "Lavf"}, {"original_artist", "O"}}), ogg);
    EXPECT_EQ(ogg.Encoder, "Lavf");
    EXPECT_EQ(ogg.Software, "Lavf");
    EXPECT_EQ(ogg.OrigArtist, "O");
    TSong flac;
    ApplyTagFields(TagFormat::Flac, Fields({{"ORGANIZATION", "Label"}, {"PERFORMER", "P"}}), flac);
    EXPECT_EQ(flac.Copyright, "Label");
    EXPECT_EQ(flac.OrigArtist, "P");
}

TEST(SongDetails, LongTagTextIsCutAtACharacterBoundary) {
    // 254 letters, a two-byte é and 45 more letters make 254 + 2 + 45 = 301 bytes, so a cut at 255
    // would fall in the middle of the é.
    const QString title = QString(254, 'a') + QString::fromUtf8("é") + QString(45, 'b'); // 301 bytes
    TSong song;
    // The temporary from toUtf8 lives until the end of this statement, so the pointer stays valid
    // while Fields copies the text.
    ApplyTagFields(TagFormat::Flac, Fields({{"TITLE", title.toUtf8().constData()}}), song);
    // The half letter is dropped whole, which leaves 254 bytes rather than 255 with a broken
    // character at the end.
    EXPECT_EQ(song.Title.Size(), 254u);
    EXPECT_EQ(song.Title.Text(), QString(254, 'a'));
}

TEST(SongDetails, IsNumberAndNumberOf) {
    // Empty text counts as a number, so a true result does not prove that there is a digit;
    // NumberOf turns such text into 0.
    EXPECT_TRUE(IsNumber(""));
    EXPECT_TRUE(IsNumber("12"));
    EXPECT_FALSE(IsNumber("1 2"));
    EXPECT_FALSE(IsNumber("-1"));
    EXPECT_EQ(NumberOf("12"), 12);
    // Text that is not a number throughout gives 0, not its leading 3, so a track such as "3/12"
    // must be split before it is converted.
    EXPECT_EQ(NumberOf("3/12"), 0);
    EXPECT_EQ(NumberOf(""), 0);
    EXPECT_EQ(Id3v1GenreName(12), "Other");
    // 148 is the first number past the named genres and gives empty text; turning such numbers
    // into "Other" is a rule of the ID3v2 mapping, not of this look-up.
    EXPECT_EQ(Id3v1GenreName(148), "");
}

} // namespace

} // namespace songdetails_test
