// The rename-song dialog's save on real files: the extension rule, renames that never
// replace, refused names, and the fields stored and written.
#include "support/casename.h"
#include "support/tempdir.h"
#include "tageditor/renamesong.h"
#include "tags/ape/apetag.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace renamesong_test {

namespace {

// Covers the rename dialog's save in two parts. A table checks the rule that completes a typed
// name with the old extension, without touching files. The fixture then saves edits against files
// in a temporary directory and compares three things: the result, the song record and the bytes or
// tag on disk. Renaming, storing fields and writing tags are checked separately, since one can be
// refused while the others go through.
struct ExtensionCase {
    const char *Old, *Typed, *Want;
};
class RenameExtension : public ::testing::TestWithParam<ExtensionCase> {};
TEST_P(RenameExtension, AppendsTheOldExtensionWhenTheNewOneDiffers) {
    EXPECT_EQ(NameWithOldExtension(GetParam().Old, GetParam().Typed), GetParam().Want);
}
INSTANTIATE_TEST_SUITE_P(RenameSong, RenameExtension,
                         ::testing::Values(ExtensionCase{"track.mp3", "newname", "newname.mp3"},
                                           ExtensionCase{"track.mp3", "newname.mp3", "newname.mp3"},
                                           ExtensionCase{"track.mp3", "newname.MP3", "newname.MP3.mp3"},
                                           ExtensionCase{"track", "newname", "newname"}),
                         CaseNamer([](const auto &c) { return std::string(c.Old) + "_to_" + c.Typed; }));

// Each test starts with its own directory and a 512-byte track.ape that has no tag yet.
class RenameSongSave : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    TSong Song;
    void SetUp() override {
        Song.Path = Dir.path() + "/";
        Song.FileName = "track.ape";
        Song.Artist = "Artist";
        Song.Track = 120;
        // Path and name must be set before this, as FullPath() supplies the place to write to.
        WriteBytes(Song.FullPath(), QByteArray(512, 'A'));
    }
    // An edit that repeats the record's name, artist and track, so a test differs only in what it
    // sets afterwards. The other fields stay at their defaults, which matches a record that never
    // had them filled.
    RenameSongEdit Unchanged() const {
        RenameSongEdit e;
        e.FileName = Song.FileName.Text();
        e.Artist = Song.Artist.Text();
        e.Track = Song.Track;
        return e;
    }
};

TEST_F(RenameSongSave, OnlyTheNameChangedRenamesAndKeepsTrack120) {
    RenameSongEdit edit = Unchanged();
    edit.FileName = "newname";
    const RenameSongResult result = SaveRenamedSong(Song, edit);
    EXPECT_TRUE(result.Renamed);
    EXPECT_FALSE(result.FieldsChanged);
    EXPECT_EQ(Song.FileName, "newname.ape");
    EXPECT_EQ(Song.Track, 120);
    EXPECT_TRUE(QFile::exists(Dir.path() + "/newname.ape"));
}

TEST_F(RenameSongSave, TakenOrUnfitNameLeavesBothFilesAndStillSavesTheFields) {
    WriteBytes(Dir.path() + "/other.ape", "other");
    // The three names fail for different reasons: other.ape already exists once the extension is
    // added, "a/b" holds a path separator, and the last is empty.
    for (const char *typed : {"other", "a/b", ""}) {
        SCOPED_TRACE(typed);
        RenameSongEdit edit = Unchanged();
        edit.FileName = typed;
        // The record keeps the title of the previous round, so each round needs a new one for
        // FieldsChanged to be true again.
        edit.Title = QString("Title-") + typed;
        edit.WriteTags = true;
        const RenameSongResult result = SaveRenamedSong(Song, edit);
        EXPECT_FALSE(result.Renamed);
        EXPECT_FALSE(result.RenameRefused.isEmpty());
        EXPECT_EQ(Song.FileName, "track.ape");
        EXPECT_EQ(ReadBytes(Dir.path() + "/other.ape"), "other");
        EXPECT_TRUE(result.FieldsChanged);
        EXPECT_EQ(result.Tags, TagSaveResult::Written);
        TAPETag tag;
        // The record still points to track.ape after the refusal, so the tag is looked for under
        // the old name.
        ASSERT_TRUE(tag.ReadFromFile(Song.FullPath()));
        EXPECT_EQ(tag.GetField("TITLE"), edit.Title);
        // The track was not edited: the file keeps its own (none), the record its number.
        EXPECT_TRUE(tag.GetField("TRACKNUMBER").isEmpty());
        EXPECT_EQ(Song.Track, 120);
    }
}

TEST_F(RenameSongSave, OtherTypesChangeOnlyTheRecord) {
    Song.FileName = "tone.wav";
    // Four plain bytes are enough, because the save must leave a file of this type as it is even
    // with WriteTags set.
    WriteBytes(Song.FullPath(), "wave");
    RenameSongEdit edit = Unchanged();
    edit.FileName = "tone.wav";
    edit.Album = "New Album";
    edit.WriteTags = true;
    const RenameSongResult result = SaveRenamedSong(Song, edit);
    EXPECT_EQ(result.Tags, TagSaveResult::Unsupported);
    EXPECT_EQ(Song.Album, "New Album");
    EXPECT_EQ(ReadBytes(Song.FullPath()), "wave");
}

} // namespace

} // namespace renamesong_test
