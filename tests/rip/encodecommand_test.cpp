// The file a ripped track becomes and the encoders' argument lists, by table: the folder
// pattern's placeholders, disc texts that must not climb out of the target folder, the exact
// arguments of each encoder, and the library record and browser lists of a new file.
#include "rip/encodecommand.h"
#include "support/casename.h"

#include <gtest/gtest.h>

namespace encodecommand_test {

namespace {

// Sets the three disc texts the folder pattern draws on; tests that need a year or credits set
// them on the result.
TCD Texts(const QString &artist, const QString &title, const QString &album) {
    TCD texts;
    texts.Artist = artist;
    texts.Title = title;
    texts.Album = album;
    return texts;
}

// Three folder levels and a file name. %1 is the artist's initial, %a the artist, %l the album, %t
// the title and %n the track number, counted from one with two digits: index 0 gives 01.
const QString kSingle = "%1/%a/%l/%a - (%l) - %n) %t";

struct PathCase {
    const char *name;
    QString artist, title, album;
    int track;
    QString pattern;
    std::optional<QString> want; // nullopt: refused
};

class RipPath : public ::testing::TestWithParam<PathCase> {};

// The wanted paths carry no extension. RipFilePath is told it so that the name leaves room for it;
// the encoder's argument list appends it later.
TEST_P(RipPath, PatternAndDiscTextsGiveAFileBelowTheTarget) {
    const PathCase &c = GetParam();
    EXPECT_EQ(RipFilePath("/music", c.pattern, Texts(c.artist, c.title, c.album), c.track, ".mp3"), c.want);
}

// Ten characters unfit for a name each become an underscore, while a question mark is dropped, so
// Why? gives Why. A text that is .. as a whole name becomes an underscore, but stays as it is
// within a longer name. That check has to follow the dropping: ..? would otherwise turn into ..
// and climb. Dots in the user's own pattern are resolved instead: sub/../A/t gives A/t, and ../A/t
// is refused because it leaves the target.
INSTANTIATE_TEST_SUITE_P(
    Rip, RipPath,
    ::testing::Values(
        PathCase{"Example", "The Rivers", "Come Home", "Blue Hour", 0, kSingle,
                 "/music/r/The Rivers/Blue Hour/The Rivers - (Blue Hour) - 01) Come Home"},
        PathCase{"SlashInArtist", "AB/CD", "x", "y", 1, kSingle, "/music/a/AB_CD/y/AB_CD - (y) - 02) x"},
        PathCase{"TenCharacters", "a\"%'*/<>\\|~b", "t", "l", 0, "%a", "/music/a__________b"},
        PathCase{"DeArtist", "De Molen", "t", "l", 0, "%1/%n", "/music/m/01"},
        PathCase{"TheArtist", "the Hills", "t", "l", 0, "%1/%n", "/music/h/01"},
        PathCase{"QuestionMarkRemoved", "A", "Why?", "B", 0, "%t", "/music/Why"},
        PathCase{"CompilationPattern", "Various", "Song", "Hits", 11, "Compilations/%l/%n) %a - %t",
                 "/music/Compilations/Hits/12) Various - Song"},
        PathCase{"DotDotTextsStayInside", "..", "t", "..", 0, kSingle, "/music/_/_/_/.. - (..) - 01) t"},
        PathCase{"DotDotAfterQuestionMarks", "..?", "..?", "..?", 0, "%a/%l/%t", "/music/_/_/_"},
        PathCase{"EmptyArtistInitial", "", "t", "l", 0, "%1/%t", "/music/_/t"},
        PathCase{"ExactlyThe", "THE ", "t", "l", 0, "%1/%t", "/music/_/t"},
        PathCase{"ControlCharacters", "A\nB\tC", "t", "l", 0, "%a/%t", "/music/A_B_C/t"},
        PathCase{"UsersOwnPatternKept", "A", "t", "l", 0, "sub/../%a/%t", "/music/A/t"},
        PathCase{"UsersPatternOutsideRefused", "A", "t", "l", 0, "../%a/%t", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// The limit counts UTF-8 bytes, not characters, and holds for each folder and file name by itself.
// Common Linux file systems allow 255 bytes a name, so a longer one could not be created.
TEST(RipPath, EachNameIsCutTo255BytesWithTheExtensionAtACharacterBoundary) {
    const QString title = QString(300, QChar(0x00e9)); // two bytes each
    const auto path = RipFilePath("/music", "%a/%t", Texts(QString(300, 'a'), title, "l"), 0, ".flac");
    ASSERT_TRUE(path);
    // The leading slash makes the first item empty and the second is music, so the artist's folder
    // is item 2 and the file name item 3.
    const QStringList names = path->split('/');
    EXPECT_EQ(names[2].toUtf8().size(), 255);
    EXPECT_EQ(names[3].toUtf8().size(), 250 - 0); // 250 bytes leave room for ".flac"
    // The title's 600 bytes are cut to 250, which is 125 whole characters of two bytes.
    EXPECT_EQ(names[3], QString(125, QChar(0x00e9)));
}

struct InitialCase {
    const char *artist, *want;
};
class Initial : public ::testing::TestWithParam<InitialCase> {};
TEST_P(Initial, FirstLetterAfterTheArticle) {
    EXPECT_EQ(ArtistInitial(GetParam().artist), GetParam().want);
}
// An article counts only with a space after it: the Hills gives h, but Theo gives t. When nothing
// is left, as for an empty artist or an article alone, an underscore keeps the folder from having
// no name. The accented capital is not lowered, unlike the plain letters.
INSTANTIATE_TEST_SUITE_P(Rip, Initial,
                         ::testing::Values(InitialCase{"AB_CD", "a"}, InitialCase{"De Molen", "m"},
                                           InitialCase{"the Hills", "h"}, InitialCase{"Theo", "t"},
                                           InitialCase{"\xc3\x89mile", "\xc3\x89"}, InitialCase{"", "_"},
                                           InitialCase{"DE ", "_"}, InitialCase{"THE ", "_"}),
                         CaseNamer([](const auto &c) { return c.artist; }));

// The example track: index 11 of 14.
EncodeRequest Example(int encoder) {
    EncodeRequest request;
    request.Encoder = encoder;
    request.Texts = Texts("The Rivers", "Come Home", "Blue Hour");
    request.Texts.Year = "1999";
    request.Texts.Genre = "Rock";
    // An index from zero: the tags show 12, or 12/14 for encoders that are given the total.
    request.Track = 11;
    request.TrackCount = 14;
    request.Wav = "/tmp/r/Track_12.wav";
    // No extension here: each encoder's list adds its own, so P becomes P.mp3 or P.flac.
    request.Target = "/music/P";
    return request;
}

TEST(EncoderArguments, LameTagsFilesAndDefaultOptions) {
    // The whole list is compared, so order counts too. The WAV file is directly followed by the
    // output file, since LAME tells the two apart by position. Option values left at their
    // defaults select the extreme preset, and empty credits add no arguments.
    EXPECT_EQ(EncoderArguments(Example(kEncoderLame), {}),
              (QStringList{"--id3v2-utf16",
                           "--nohist",
                           "--id3v2-only",
                           "--tt",
                           "Come Home",
                           "--ta",
                           "The Rivers",
                           "--tl",
                           "Blue Hour",
                           "--tn",
                           "12/14",
                           "--ty",
                           "1999",
                           "--tg",
                           "Rock",
                           "/tmp/r/Track_12.wav",
                           "/music/P.mp3",
                           "--preset",
                           "extreme",
                           "--tv",
                           "TENC=Vyk Music Player v2018-05-01"}));
}

TEST(EncoderArguments, LameModesCoverAndCredits) {
    EncodeRequest request = Example(kEncoderLame);
    request.Cover = "/tmp/r/cover-1.jpg";
    request.Texts.Composer = "C";
    request.Texts.Copyright = "(c)";
    request.Texts.OrigArtist = "O";
    request.Texts.Comment = "hi";
    EncoderOptionValues options;
    options.Lame.PresetMode = false;
    options.Lame.BitrateMode = true;
    options.Lame.Quality = "2";
    options.Lame.MinBitrate = "128";
    options.Lame.MaxBitrate = "abc"; // a damaged configuration file: the built-in value
    options.Lame.Mono = true;
    const QStringList args = EncoderArguments(request, options);
    const QStringList tail = args.mid(args.indexOf("/music/P.mp3") + 1);
    // MaxBitrate falls back to 320 because abc is no number. Credits go through --tv with a frame
    // name in front, and the player's own TENC frame comes last.
    EXPECT_EQ(tail, (QStringList{"-q", "2", "-v", "-b", "128", "-B", "320", "-m", "m", "--ti",
                                 "/tmp/r/cover-1.jpg", "--tv", "TCOM=C", "--tv", "TCOP=(c)", "--tv", "TOPE=O",
                                 "--tv", "TENC=Vyk Music Player v2018-05-01"}));
    EXPECT_EQ(args.mid(args.indexOf("--tc"), 2), (QStringList{"--tc", "hi"}));
    options.Lame.CBR = true;
    options.Lame.QualityMode = true;
    const QStringList cbr = EncoderArguments(request, options);
    EXPECT_EQ(cbr.mid(cbr.indexOf("-q"), 7), (QStringList{"-q", "2", "-b", "192", "--cbr", "-b", "128"}));
}

TEST(EncoderArguments, FlacTagsOnlyWhenLongerThanOneCharacter) {
    EncodeRequest request = Example(kEncoderFlac);
    // Length decides here, not meaning: an empty album and the single letter R are left out, while
    // 0000 has four characters and is kept as the date, which the other encoders would drop.
    request.Texts.Album = "";
    request.Texts.Genre = "R";
    request.Texts.Year = "0000";
    request.Cover = "/tmp/r/cover-1.jpg";
    // FLAC gets the track number without the total, the picture as one argument joined with =, and
    // -f so that flac replaces an output file that exists.
    EXPECT_EQ(
        EncoderArguments(request, {}),
        (QStringList{"-T", "TITLE=Come Home", "-T", "ARTIST=The Rivers", "-T", "DATE=0000", "-T",
                     "TRACKNUMBER=12", "-T", "ENCODER=Vyk Music Player v2018-05-01",
                     "--picture=/tmp/r/cover-1.jpg", "/tmp/r/Track_12.wav", "-f", "-o", "/music/P.flac"}));
}

TEST(EncoderArguments, OggModesWithTheTwoDashBitrate) {
    EXPECT_EQ(EncoderArguments(Example(kEncoderOgg), {}),
              (QStringList{"-q", "8", "-a", "The Rivers", "-t", "Come Home", "-l", "Blue Hour", "-N", "12",
                           "-d", "1999", "-G", "Rock", "-c", "ENCODER=Vyk Music Player v2018-05-01",
                           "/tmp/r/Track_12.wav", "-o", "/music/P.ogg"}));
    EncoderOptionValues options;
    options.Ogg.ForceQuality = false;
    options.Ogg.CVBR = true;
    options.Ogg.Managed = true;
    // The fourth item, -a, starts the tags; including it proves that no other option stands
    // between the rate and them.
    EXPECT_EQ(EncoderArguments(Example(kEncoderOgg), options).mid(0, 4),
              (QStringList{"--managed", "--bitrate", "96", "-a"}));
    // Without CVBR the single rate gives way to a lowest and a highest one, 96 and 192.
    options.Ogg.CVBR = false;
    EXPECT_EQ(EncoderArguments(Example(kEncoderOgg), options).mid(0, 6),
              (QStringList{"--managed", "-m", "96", "-M", "192", "-a"}));
}

TEST(EncoderArguments, AacCbrAndTheVbrModeInsideTheList) {
    EXPECT_EQ(
        EncoderArguments(Example(kEncoderAac), {}),
        (QStringList{"-b", "192", "--artist", "The Rivers", "--title", "Come Home", "--album", "Blue Hour",
                     "--track", "12/14", "--comment", "ENCODER=Vyk Music Player v2018-05-01", "--date",
                     "1999", "--genre", "Rock", "/tmp/r/Track_12.wav", "-o", "/music/P.m4a"}));
    EncoderOptionValues options;
    options.Aac.CBR = false; // the built-in mode 5 is the list's last item: fdkaac's 5
    EXPECT_EQ(EncoderArguments(Example(kEncoderAac), options).mid(0, 2), (QStringList{"-m", "5"}));
}

TEST(EncoderArguments, OpusDefaultsLeaveOutQualityAndFrameSize) {
    EncodeRequest request = Example(kEncoderOpus);
    request.Cover = "/tmp/r/cover-1.jpg";
    // opusenc gets the number and total as a comment field, and the player's name under COMMENT,
    // not ENCODER as for Ogg and FLAC. Neither --comp nor --framesize appears while its setting
    // has the default.
    EXPECT_EQ(EncoderArguments(request, {}), (QStringList{"--vbr",
                                                          "--bitrate",
                                                          "160",
                                                          "--artist",
                                                          "The Rivers",
                                                          "--title",
                                                          "Come Home",
                                                          "--album",
                                                          "Blue Hour",
                                                          "--comment",
                                                          "TRACKNUMBER=12/14",
                                                          "--comment",
                                                          "COMMENT=Vyk Music Player v2018-05-01",
                                                          "--date",
                                                          "1999",
                                                          "--genre",
                                                          "Rock",
                                                          "--picture",
                                                          "/tmp/r/cover-1.jpg",
                                                          "/tmp/r/Track_12.wav",
                                                          "/music/P.opus"}));
    EncoderOptionValues options;
    options.Opus.Quality = "5";
    options.Opus.FrameSize = 2; // the "2,5" item
    options.Opus.VBR = false;
    options.Opus.HardCBR = true;
    // FrameSize is a position in a list, not a time: item 2 reads 2,5 and reaches opusenc with a
    // point, as 2.5. With VBR off and HardCBR on, --hard-cbr stands where --vbr stood.
    EXPECT_EQ(EncoderArguments(request, options).mid(0, 7),
              (QStringList{"--hard-cbr", "--bitrate", "160", "--comp", "5", "--framesize", "2.5"}));
}

struct YearCase {
    const char *year;
    bool present;
};
class YearArgument : public ::testing::TestWithParam<YearCase> {};
TEST_P(YearArgument, OnlyANumberAboveZeroCountsForLameOggAacAndOpus) {
    // Indexed by the encoder's number, so the order has to match the kEncoder constants. LAME is
    // picked by name below, and FLAC is not in the loop because it judges the year by length.
    const char *const options[] = {"--ty", "--tn", "-d", "--date", "--date"};
    for (int encoder : {kEncoderLame, kEncoderOgg, kEncoderAac, kEncoderOpus}) {
        EncodeRequest request = Example(encoder);
        request.Texts.Year = GetParam().year;
        const QString option = encoder == kEncoderLame ? "--ty" : options[encoder];
        // contains compares whole arguments, so an option's letters inside a title or path do not
        // count.
        EXPECT_EQ(EncoderArguments(request, {}).contains(option), GetParam().present) << encoder;
    }
}
// 0000 is a number but not above zero, and 19xx is not a number as a whole, so both leave the
// option out. A test name may not be empty, hence the word for the empty year.
INSTANTIATE_TEST_SUITE_P(Rip, YearArgument,
                         ::testing::Values(YearCase{"1999", true}, YearCase{"0000", false},
                                           YearCase{"", false}, YearCase{"19xx", false}),
                         CaseNamer([](const auto &c) { return std::string(*c.year ? c.year : "empty"); }));

TEST(EncoderArguments, CoverOnlyForLameFlacAndOpus) {
    for (int encoder = 0; encoder < kEncoderCount; ++encoder) {
        EncodeRequest request = Example(encoder);
        request.Cover = "/tmp/r/cover-1.jpg";
        // One joined text finds the path both as an argument of its own and inside FLAC's
        // --picture= argument.
        const QString joined = EncoderArguments(request, {}).join('\n');
        EXPECT_EQ(joined.contains("cover-1.jpg"), EncoderTakesCover(encoder)) << encoder;
    }
}

TEST(RippedSong, RecordOfTheFinishedFile) {
    TCD texts = Texts("The Rivers", "Come Home", "Blue Hour");
    texts.Year = "1999";
    texts.Composer = "C";
    const TSong song = RippedSong(texts, 11, 14, "/music/r/The Rivers/x.mp3", false);
    EXPECT_EQ(song.FileName, "x.mp3");
    // The folder keeps its closing slash, so that folder and file name join into the full path.
    EXPECT_EQ(song.Path, "/music/r/The Rivers/");
    EXPECT_EQ(song.Track, 12);
    EXPECT_EQ(song.TotalTracks, "14");
    EXPECT_EQ(song.Year, "1999");
    EXPECT_EQ(song.Composer, "C");
    EXPECT_EQ(song.Fade, 255);
    EXPECT_EQ(song.PreVolume, 0);
    EXPECT_EQ(RippedSong(texts, 0, 3, "/m/x.mp3", true).Fade, 0);
    // A text too long for the record is cut, not refused: 200 letters leave 118.
    EXPECT_EQ(RippedSong(Texts(QString(200, 'a'), "t", "l"), 0, 3, "/m/x.mp3", true).Artist.Size(), 118u);
}

TEST(ListWithName, NewNameSortedInWithAllKeptFirst) {
    const QStringList list{"All", "Abba", "Queen"};
    EXPECT_EQ(ListWithName(list, "Muse", "All"), (QStringList{"All", "Abba", "Muse", "Queen"}));
    // Letter case is ignored when looking for the name, so queen adds no second entry beside
    // Queen.
    EXPECT_EQ(ListWithName(list, "queen", "All"), list);
    // The first entry is the list's own and does not count as a match, so an artist really called
    // All gets an entry too.
    EXPECT_EQ(ListWithName({"All"}, "All", "All"), (QStringList{"All", "All"}));
    EXPECT_EQ(ListWithName(list, "", "All"), list);
}

} // namespace

} // namespace encodecommand_test
