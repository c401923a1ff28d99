// The tag editor's work list: field operations, marks, tools and the hand-over.
#include "support/casename.h"
#include "tageditor/taggermodel.h"
#include "tageditor/taggersongs.h"

#include <gtest/gtest.h>

namespace taggermodel_test {

namespace {
TSong MakeSong(const char *file, const char *artist, const char *title, uint8_t track = 0) {
    return TaggerTestSong(file, artist, title, track);
}

// Work list of three rows over a library of four songs. In this setup row and library numbers are
// the same, and the fourth song stays out of the list, so row 3 is the first invalid one.
class Tagger : public ::testing::Test {
protected:
    void SetUp() override {
        Library = {MakeSong("a.mp3", "Alpha", "One", 1), MakeSong("b.flac", "Beta", "Two", 2),
                   MakeSong("c.ogg", "Alpha", "Three", 3), MakeSong("d.opus", "Delta", "Four", 4)};
        // The log callback is set before loading, and each message the model reports ends up in
        // Lines, where the tests compare it word for word.
        Model.Log = [this](const QString &line) { Lines << line; };
        Model.Load(Library, {0, 1, 2});
        Model.Begin(false);
    }
    std::vector<TSong> Library;
    TaggerModel Model;
    QStringList Lines;
};

TEST_F(Tagger, LoadCopiesTheSongsWithTheirChangeFlagsCleared) {
    // The flags are set on the library's song before loading, so a plain copy would bring them
    // into the work list.
    Library[1].TagsChanged = Library[1].FileChanged = true;
    Model.Load(Library, {1, 3});
    Model.Begin(true);
    ASSERT_EQ(Model.RowCount(), 2);
    // Rows 0 and 1 stand for library songs 1 and 3 here, and this list is the link between the two
    // numberings.
    EXPECT_EQ(Model.TaggerSongNumbers, (std::vector<int>{1, 3}));
    EXPECT_FALSE(Model.TaggerSongs[0].TagsChanged);
    EXPECT_FALSE(Model.TaggerSongs[0].FileChanged);
    EXPECT_EQ(Model.TaggerSongs[0].Artist, "Beta");
    // Two rows give three marks. For the same reason the mark lists compared in the three-row
    // tests below end with a fourth value that stays false.
    EXPECT_EQ(Model.TagChanged.size(), 3u) << "one mark more than rows";
    EXPECT_EQ(Model.IncludeLyric, (std::vector<bool>{true, true, true}));
    // A single space, not an empty string, stands for a row without a cover file.
    EXPECT_EQ(Model.CoverFiles, (QStringList{" ", " "}));
    EXPECT_EQ(Model.CurrentRow, -1);
}

TEST_F(Tagger, ApplyingTheValueAFieldHoldsMarksAndLogsNothing) {
    EXPECT_EQ(Model.ApplyToSong(0, taArtiest, opSetFromEditor, "Alpha"), ApplyResult::Unchanged);
    // Track texts are compared as numbers: "01" is 1, which the song already has, so nothing is
    // marked.
    EXPECT_EQ(Model.ApplyToSong(0, taTrack, opSetFromEditor, "01"), ApplyResult::Unchanged);
    EXPECT_FALSE(Model.TagChanged[0]);
    EXPECT_TRUE(Lines.isEmpty());
    EXPECT_EQ(Model.ApplyToSong(0, taArtiest, opSetFromEditor, "Gamma"), ApplyResult::Changed);
    EXPECT_TRUE(Model.TagChanged[0]);
    EXPECT_EQ(Lines, QStringList{"> ARTIST TAG changed for a.mp3"});
}

TEST_F(Tagger, ASelectionGetsTheValueAndOnlyChangedRowsAreLogged) {
    // Rows 0 and 2 already hold Alpha, so row 1 alone is changed, marked and logged.
    Model.ApplyToSelection({0, 1, 2}, taArtiest, opSetFromEditor, "Alpha");
    EXPECT_EQ(Model.TaggerSongs[1].Artist, "Alpha");
    EXPECT_EQ(Lines, QStringList{"> ARTIST TAG changed for b.flac"});
    EXPECT_EQ(Model.TagChanged, (std::vector<bool>{false, true, false, false}));
    Model.ClearInSelection({0, 2}, taTitel);
    EXPECT_TRUE(Model.TaggerSongs[0].Title.IsEmpty());
    EXPECT_TRUE(Model.TaggerSongs[2].Title.IsEmpty());
    EXPECT_EQ(Model.TaggerSongs[1].Title, "Two");
    EXPECT_EQ(Lines.last(), "> TITLE TAG cleared for c.ogg");
}

// The row under test starts with track 2, so a refused text is expected to leave 2 behind.
struct TrackCase {
    const char *Text;
    ApplyResult Result;
    int Track;
};
// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one from Tagger.
class TrackTexts : public Tagger, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(TrackTexts, AreReadAsNumbersAndLargeOnesRefused) {
    EXPECT_EQ(Model.ApplyToSong(1, taTrack, opSetFromEditor, GetParam().Text), GetParam().Result);
    EXPECT_EQ(Model.TaggerSongs[1].Track, GetParam().Track);
    // The mark follows the result: both Refused and Unchanged leave the row unmarked.
    EXPECT_EQ(Model.TagChanged[1], GetParam().Result == ApplyResult::Changed);
    if (GetParam().Result == ApplyResult::Refused) {
        // value(0) gives an empty string when nothing was logged, so a missing message fails the
        // check instead of reading past the list.
        EXPECT_TRUE(Lines.value(0).startsWith("> TRACK TAG not changed for b.flac")) << Lines.join("|").toStdString();
    }
}

// Text without a number and empty text both become 0, which is a change from 2. The largest track
// is 255; 256, a negative number and one too long for an int are refused rather than wrapped or
// set to 0.
INSTANTIATE_TEST_SUITE_P(
    TagEditor, TrackTexts,
    ::testing::Values(TrackCase{"abc", ApplyResult::Changed, 0}, TrackCase{"007", ApplyResult::Changed, 7},
                      TrackCase{"255", ApplyResult::Changed, 255}, TrackCase{"", ApplyResult::Changed, 0},
                      TrackCase{"300", ApplyResult::Refused, 2}, TrackCase{"256", ApplyResult::Refused, 2},
                      TrackCase{"-1", ApplyResult::Refused, 2},
                      TrackCase{"99999999999999999999", ApplyResult::Refused, 2},
                      TrackCase{"2", ApplyResult::Unchanged, 2}),
    CaseNamer([](const auto &c) { return std::string(*c.Text ? c.Text : "empty"); }));

TEST_F(Tagger, LongValuesAreCutAtAWholeCharacter) {
    const QString longTitle = QString("a") + QString::fromUtf8("é").repeated(200); // 401 bytes
    Model.ApplyToSong(0, taTitel, opSetFromEditor, longTitle);
    const QByteArray stored = Model.TaggerSongs[0].Title.Bytes();
    // The limit counts bytes, not characters: 1 for the a plus 127 times 2 for the é makes exactly
    // 255.
    EXPECT_EQ(stored.size(), 255);
    // Half a character would decode to the replacement character and encode to other bytes, so the
    // round trip would not match.
    EXPECT_EQ(QString::fromUtf8(stored).toUtf8(), stored) << "valid UTF-8, no half character";
    Lines.clear();
    // The new text has to be cut before it is compared. Comparing all 401 bytes with the stored
    // 255 would report a change each time.
    EXPECT_EQ(Model.ApplyToSong(0, taTitel, opSetFromEditor, longTitle), ApplyResult::Unchanged)
        << "the same long value again finds the field equal";
    EXPECT_TRUE(Lines.isEmpty());
}

// Each operation starts from what the one before left in the field, so the order of the calls
// matters.
TEST_F(Tagger, CaseOperationsWorkOnTheStoredValueAndLogTheirWord) {
    Model.TaggerSongs[0].Title = "walk in the park";
    // Ignored words stay in lower case when each word is capitalised, but not when the whole title
    // goes to upper case.
    Model.WordLists.SetIgnoreWords({"in", "the"});
    Model.ApplyToSong(0, taTitel, opCapsEachWord);
    EXPECT_EQ(Model.TaggerSongs[0].Title, "Walk in the Park");
    Model.ApplyToSong(0, taTitel, opCapsAll);
    EXPECT_EQ(Model.TaggerSongs[0].Title, "WALK IN THE PARK");
    // The field holds all capitals at this point, so this also shows that the rest of the text is
    // lowered, not just the first letter raised.
    Model.ApplyToSong(0, taTitel, opCapsFirstWord);
    EXPECT_EQ(Model.TaggerSongs[0].Title, "Walk in the park");
    Model.ApplyToSong(0, taTitel, opLowerAll);
    EXPECT_EQ(Model.TaggerSongs[0].Title, "walk in the park");
    EXPECT_EQ(Lines, (QStringList{"> TITLE TAG Each word upcase first for a.mp3", "> TITLE TAG All caps for a.mp3",
                                  "> TITLE TAG First word upcase first for a.mp3",
                                  "> TITLE TAG All lowercase for a.mp3"}));
}

TEST_F(Tagger, RowsOutsideTheListAreIgnored) {
    EXPECT_EQ(Model.ApplyToSong(-1, taArtiest, opClear), ApplyResult::NoRow);
    // Row 3 is refused although the mark list has an entry at that index: the number of rows
    // decides, not the number of marks.
    EXPECT_EQ(Model.ApplyToSong(3, taArtiest, opClear), ApplyResult::NoRow);
    EXPECT_FALSE(Model.HasPendingChanges());
}

TEST_F(Tagger, RenumberGivesTheSelectedRowsConsecutiveNumbers) {
    // Row 1 is given beforehand the number it will get. It still uses up 8, so row 2 goes on with
    // 9.
    Model.TaggerSongs[1].Track = 8;
    // StartRenumber sets the counter, and ApplyToSelection then takes one number from it per
    // selected row.
    Model.StartRenumber("7");
    Model.ApplyToSelection({0, 1, 2}, taTrack, opRenumber);
    EXPECT_EQ(Model.TaggerSongs[0].Track, 7);
    EXPECT_EQ(Model.TaggerSongs[1].Track, 8);
    EXPECT_EQ(Model.TaggerSongs[2].Track, 9);
    EXPECT_EQ(Lines, (QStringList{"> TRACK TAG renumbered 1 -> 7 for a.mp3", "> TRACK TAG renumbered 3 -> 9 for c.ogg"}))
        << "the unchanged row gets no line";
    Model.StartRenumber("x");
    Model.ApplyToSelection({2}, taTrack, opRenumber);
    EXPECT_EQ(Model.TaggerSongs[2].Track, 1) << "a text that is no number starts at 1";
}

TEST_F(Tagger, RenumberIsRefusedPast255) {
    std::vector<TSong> many(10, MakeSong("x.mp3", "A", "T"));
    Model.Load(many, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    Model.Begin(false);
    // Starting at 250, rows 0 to 5 get 250 to 255. The four rows after them keep track 0, stay
    // unmarked and log one refusal each.
    Model.StartRenumber("250");
    Model.ApplyToSelection({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, taTrack, opRenumber);
    EXPECT_EQ(Model.TaggerSongs[5].Track, 255);
    for (int row = 6; row < 10; ++row) {
        EXPECT_EQ(Model.TaggerSongs[row].Track, 0) << row;
        EXPECT_FALSE(Model.TagChanged[row]);
    }
    EXPECT_EQ(Lines.filter("not changed").size(), 4);
}

TEST_F(Tagger, ClearAllEmptiesEveryFieldOfTheSelectedRows) {
    // A reference into the work list, so the checks after ClearAll see the cleared row itself and
    // not a copy made before.
    TSong &song = Model.TaggerSongs[1];
    song.Composer = "C";
    song.SubTitle = "S";
    song.Encoder = "E";
    Model.ClearAll({1, 2});
    // A default song is the measure for cleared: each field in kBindingOrder must read the same as
    // in a song that was never filled.
    TSong empty;
    for (TTagItem item : kBindingOrder)
        EXPECT_EQ(TagFieldText(song, item), TagFieldText(empty, item)) << TagDisplayName(item).toStdString();
    EXPECT_EQ(song.FileName, "b.flac");
    EXPECT_EQ(Model.TagChanged, (std::vector<bool>{false, true, true, false}));
    // Clearing everything logs one line per row, not one per field.
    EXPECT_EQ(Lines, (QStringList{"> ALL ID3 TAGS cleared for b.flac", "> ALL ID3 TAGS cleared for c.ogg"}));
}

TEST_F(Tagger, ReloadRestoresTheTagsAndKeepsAPlannedRename) {
    Model.ApplyToSong(0, taArtiest, opSetFromEditor, "Changed");
    Model.ApplyToSong(0, taTrack, opSetFromEditor, "9");
    Model.TaggerSongs[0].FileName = "renamed.mp3";
    Model.FileNameChanged[0] = true;
    Lines.clear();
    // The tags come from the library, since the work copy has lost them. File name and rename mark
    // are left alone, and the log names the song by its library name, a.mp3, not by the planned
    // one.
    Model.Reload({0}, Library);
    EXPECT_EQ(Model.TaggerSongs[0].Artist, "Alpha");
    EXPECT_EQ(Model.TaggerSongs[0].Track, 1);
    EXPECT_FALSE(Model.TagChanged[0]);
    EXPECT_EQ(Model.TaggerSongs[0].FileName, "renamed.mp3");
    EXPECT_TRUE(Model.FileNameChanged[0]);
    EXPECT_EQ(Lines, QStringList{"> ID3 TAG has been reset for a.mp3"});
}

TEST_F(Tagger, ResaveMarksAndDiscardForgets) {
    // Marking for a resave changes no value, so it writes no log line, yet the rows count as
    // pending.
    Model.MarkForResave({0, 2});
    EXPECT_EQ(Model.TagChanged, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(Lines.isEmpty());
    Model.FileNameChanged[1] = true;
    EXPECT_TRUE(Model.HasPendingChanges());
    // Both kinds of marks, tags and file names, are dropped here.
    Model.DiscardMarks();
    EXPECT_FALSE(Model.HasPendingChanges());
}

TEST_F(Tagger, FillFromFileNamesCopiesWhatWasFoundAndMarksEveryRow) {
    Model.TaggerSongs[0].FileName = "05 - New Artist - New Title.mp3";
    // This name does not fit the mask. The row keeps its tags but is marked and logged like the
    // others.
    Model.TaggerSongs[1].FileName = "nothing here.flac";
    // 300 does not fit into a track's 8 bits and would wrap to 300 - 256 = 44. Refusing it does
    // not stop the other fields of the same name from being taken.
    Model.TaggerSongs[2].FileName = "300 - X - Y.ogg";
    Model.FillFromFileNames({0, 1, 2}, "%n - %a - %t");
    EXPECT_EQ(Model.TaggerSongs[0].Track, 5);
    EXPECT_EQ(Model.TaggerSongs[0].Artist, "New Artist");
    EXPECT_EQ(Model.TaggerSongs[0].Title, "New Title");
    EXPECT_EQ(Model.TaggerSongs[0].Album, "Album") << "a field the mask has not stays";
    EXPECT_EQ(Model.TaggerSongs[1].Artist, "Beta");
    EXPECT_EQ(Model.TaggerSongs[2].Track, 3) << "300 is refused, not wrapped to 44";
    EXPECT_EQ(Model.TaggerSongs[2].Artist, "X");
    EXPECT_EQ(Model.TagChanged, (std::vector<bool>{true, true, true, false}));
    EXPECT_TRUE(Lines.contains("> TAGS changed for nothing here.flac"));
    EXPECT_EQ(Lines.filter("TRACK TAG not changed for 300 - X - Y.ogg").size(), 1);
}

TEST_F(Tagger, RenameFromMaskPlansFolderAndNameAndLogsAgainstTheLibrary) {
    // %LOCAL[1]% picks the first entry of the first list, so the index counts from 1.
    const MaskFolders folders{{"/music"}, {}, "/home/me"};
    Model.RenameFromMask({0, 1, 2}, "%LOCAL[1]%/%a/%n - %t", folders, Library);
    EXPECT_EQ(Model.TaggerSongs[0].Path, "/music/Alpha/");
    EXPECT_EQ(Model.TaggerSongs[0].FileName, "01 - One.mp3");
    EXPECT_EQ(Model.FileNameChanged, (std::vector<bool>{true, true, true, false}));
    // Folder and name both differ from the library's, which gives the combined line with full
    // paths. If just one differs, a shorter line is logged, as below.
    EXPECT_EQ(Lines.value(0), "> PATH+FILENAME changed for /music/a.mp3 to /music/Alpha/01 - One.mp3");

    Lines.clear();
    // The plan is already in the row, but it is compared with the library, not with the row.
    // Otherwise the second run would find no difference and drop the mark.
    Model.RenameFromMask({0}, "%LOCAL[1]%/%a/%n - %t", folders, Library);
    EXPECT_TRUE(Model.FileNameChanged[0]) << "the same mask again keeps the row marked";
    EXPECT_EQ(Model.TaggerSongs[0].Path, "/music/Alpha/");

    Lines.clear();
    Model.RenameFromMask({1}, "%a - %t", folders, Library);
    EXPECT_EQ(Model.TaggerSongs[1].Path, "/music/") << "no folder in the mask: the file's own folder";
    EXPECT_EQ(Lines, QStringList{"> FILENAME changed for b.flac to Beta - Two.flac"});

    Lines.clear();
    // The mask yields c, and the extension is kept from the file, so the name stays c.ogg and just
    // the path changes.
    Model.RenameFromMask({2}, "%1/c", folders, Library);
    EXPECT_EQ(Model.TaggerSongs[2].Path, "/music/A/") << "a relative folder lies in the song's own folder";
    EXPECT_EQ(Lines, QStringList{"> PATH changed for c.ogg from /music/ to /music/A/"});
}

TEST_F(Tagger, RenameFromTagTextNeverLeavesTheFolder) {
    // A slash inside a tag becomes an underscore, so only the slash in the mask separates folder
    // and name: "../../etc" turns into the single folder ".._.._etc".
    Model.TaggerSongs[0].Artist = "../../etc";
    Model.TaggerSongs[0].Title = "/passwd";
    Model.RenameFromMask({0}, "%a/%t", {}, Library);
    EXPECT_EQ(Model.TaggerSongs[0].Path, "/music/.._.._etc/");
    EXPECT_EQ(Model.TaggerSongs[0].FileName, "_passwd.mp3");
}

TEST_F(Tagger, RenameToAFolderTooLongIsRefusedAndLogged) {
    // 250 characters fit into a tag field, but the folder would be "/music/" plus 250 plus a
    // slash, 258 characters. The refusal leaves name and mark untouched.
    Model.TaggerSongs[0].Title.Set(QString(250, 't'));
    Model.TaggerSongs[0].Album.Set(QString(250, 'b'));
    Model.RenameFromMask({0}, "%b/%t", {}, Library);
    EXPECT_EQ(Model.TaggerSongs[0].FileName, "a.mp3");
    EXPECT_FALSE(Model.FileNameChanged[0]);
    EXPECT_TRUE(Lines.value(0).startsWith("> RENAME refused for a.mp3")) << Lines.join("|").toStdString();
}

TEST(TaggerErrors, NoSongSelectedQuotesBothTexts) {
    // A quote inside the value is doubled, so the quotes around it stay distinguishable.
    EXPECT_EQ(TaggerModel::NoSongSelectedError("it's", taArtiest),
              "Can't apply 'it''s' to the 'ARTIST' tag because there is no song selected");
}

TEST(WorkList, BadNumbersAreSkippedAndDuplicatesTakenOnce) {
    // Of the five songs 0 to 4, the missing value, 7 and -1 are skipped. The second 2 is dropped
    // without being counted as skipped, and the order asked for is kept.
    const WorkListChoice choice = ChooseWorkSongs({2, std::nullopt, 0, 2, 7, -1, 1}, 5);
    EXPECT_EQ(choice.Songs, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(choice.Skipped.size(), 3);
    EXPECT_TRUE(ChooseWorkSongs({}, 5).Songs.empty());
}

TEST(WorkList, SavedMarksAreCarriedBackToTheLibrary) {
    std::vector<TSong> library(4, MakeSong("x.mp3", "A", "T"));
    TaggerModel model;
    model.Load(library, {1, 3});
    // Nothing is marked on the rows yet, so there is nothing to report.
    EXPECT_FALSE(CarryMarksBack(model, library).TagsChanged);
    // Rows 0 and 1 are library songs 1 and 3, so the marks must land there. Each kind of mark is
    // carried separately.
    model.TaggerSongs[0].TagsChanged = true;
    model.TaggerSongs[1].FileChanged = true;
    const CarriedMarks marks = CarryMarksBack(model, library);
    EXPECT_TRUE(marks.TagsChanged);
    EXPECT_TRUE(marks.FilesChanged);
    EXPECT_TRUE(library[1].TagsChanged);
    EXPECT_FALSE(library[1].FileChanged);
    EXPECT_TRUE(library[3].FileChanged);
    EXPECT_FALSE(library[0].TagsChanged);
}
} // namespace

} // namespace taggermodel_test
