// The tag editor's save over real files in a temporary folder: renames that never replace,
// the log lines, the marks kept on every failure, and the library records that follow.
#include "support/tempdir.h"
#include "tageditor/renameservice.h"
#include "tageditor/taggermodel.h"
#include "tageditor/tagsaveservice.h"
#include "tags/ape/apetag.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tagsaveservice_test {

namespace {

TEST(MoveSongFile, MakesTheFolderAndNeverReplaces) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    WriteBytes(root + "a.mp3", "song a");
    WriteBytes(root + "b.mp3", "song b");
    WriteBytes(root + "file", "a file where a folder should be");

    // Both Artist and Album are missing at this point, so the move has to create more than one
    // folder level. The moved file is the source of the next step.
    RenameOutcome moved = MoveSongFile(root + "a.mp3", root + "Artist/Album/", "01 - a.mp3");
    EXPECT_EQ(moved.Result, RenameResult::Renamed);
    EXPECT_EQ(ReadBytes(root + "Artist/Album/01 - a.mp3"), "song a");
    EXPECT_FALSE(QFile::exists(root + "a.mp3"));

    // The target name is taken by another song. Both files are read afterwards, because a refused
    // move may neither overwrite the target nor lose the source.
    moved = MoveSongFile(root + "Artist/Album/01 - a.mp3", root, "b.mp3");
    EXPECT_EQ(moved.Result, RenameResult::TargetExists);
    EXPECT_EQ(moved.LogLine, "   NOTE: rename failed, target filename already exists! ");
    EXPECT_EQ(ReadBytes(root + "b.mp3"), "song b");
    EXPECT_EQ(ReadBytes(root + "Artist/Album/01 - a.mp3"), "song a");

    // "file" is a regular file, so no folder can be made below it. The log line names the whole
    // folder that was wanted.
    moved = MoveSongFile(root + "b.mp3", root + "file/sub/", "b.mp3");
    EXPECT_EQ(moved.Result, RenameResult::CannotCreateFolder);
    EXPECT_EQ(moved.LogLine, "   NOTE: rename failed, cannot create target directory " + root + "file/sub/");
    EXPECT_EQ(ReadBytes(root + "b.mp3"), "song b");
}

TEST(MoveSongFile, RefusesNamesThatDoNotFitBeforeMakingAnything) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    WriteBytes(root + "a.mp3", "song a");
    // 250 characters are still a valid name for one folder on common file systems; it is the full
    // path with Root in front that is too long. Creating it could therefore succeed, and its
    // absence below shows that the check comes first.
    const QString longFolder = root + QString(250, 'f') + "/";
    const struct {
        // In order: a name of 260 bytes, a folder path that is too long, a name with a slash in
        // it, an empty name, and "..", which means a folder and not a file.
        QString Folder, Name;
    } cases[] = {{root, QString(256, 'n') + ".mp3"}, {longFolder, "a.mp3"}, {root, "x/y.mp3"}, {root, ""},
                 {root, ".."}};
    for (const auto &c : cases) {
        EXPECT_EQ(MoveSongFile(root + "a.mp3", c.Folder, c.Name).Result, RenameResult::DoesNotFit)
            << c.Name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(longFolder));
    }
    EXPECT_EQ(ReadBytes(root + "a.mp3"), "song a");
}

TEST(MoveSongFile, AnotherFileSystemGivesItsErrorNumber) {
    QTemporaryDir shm("/dev/shm/vyk-rename-XXXXXX");
    if (!shm.isValid())
        GTEST_SKIP() << "no /dev/shm";
    QTemporaryDir dir;
    struct stat a {}, b {};
    // A rename fails with EXDEV only between two file systems. When both folders have the same
    // device number, or one cannot be examined, there is nothing to test.
    if (stat("/dev/shm", &a) != 0 || stat(QFile::encodeName(dir.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "one file system only";
    WriteBytes(shm.path() + "/a.mp3", "song a");
    // The move is not turned into a copy and delete: the error number is passed on and the source
    // stays where it was.
    const RenameOutcome moved = MoveSongFile(shm.path() + "/a.mp3", dir.path() + "/", "a.mp3");
    EXPECT_EQ(moved.Result, RenameResult::Failed);
    EXPECT_EQ(moved.Error, EXDEV);
    EXPECT_EQ(moved.LogLine, QString("   NOTE: rename failed, error=%1").arg(EXDEV));
    EXPECT_EQ(ReadBytes(shm.path() + "/a.mp3"), "song a");
}

// A library of small files and a tag editor work list over them.
class SaveLoop : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Root;
    std::vector<TSong> Library;
    // The model holds its own copies of the songs in TaggerSongs. The tests edit those and then
    // look at what a save carried into Library.
    TaggerModel Model;
    TagSaveService Service;
    QStringList Lines;
    bool SongsChanged = false;

    void SetUp() override {
        Root = Dir.path() + "/";
        Service.Log = [this](const QString &line) { Lines << line; };
        // The service asks for the last line shown to recognise a repeated save, so Lines serves
        // as both the log and its memory.
        Service.LastLogLine = [this] { return Lines.isEmpty() ? QString() : Lines.last(); };
    }

    // A song record whose file exists with the given bytes.
    void AddSong(const QString &name, const QByteArray &bytes) {
        // The bytes are only file content; the record's title is set by hand and not read from
        // them.
        WriteBytes(Root + name, bytes);
        TSong song;
        song.Path = Root;
        song.FileName = name;
        song.Title = "Old";
        Library.push_back(song);
    }
    void LoadAll() {
        std::vector<int> numbers;
        // Every song is loaded in library order, so row i of the model belongs to Library[i]. Call
        // this after the last AddSong, as songs added later are not in the list of numbers.
        for (int i = 0; i < static_cast<int>(Library.size()); ++i)
            numbers.push_back(i);
        Model.Load(Library, numbers);
        Model.Begin(false);
    }
    // SongsChanged is set by the service, so a test can read it after the call.
    TagSaveSummary Save() { return Service.Save(Model, Library, SongsChanged); }
};

TEST_F(SaveLoop, RenamesOnlyThenTheSecondSaveIsNotBelieved) {
    AddSong("a.wav", "wave a");
    LoadAll();
    Model.TaggerSongs[0].FileName = "renamed.wav";
    // Changing the name alone is not the whole edit: the mark tells the save which rows to rename.
    // After success it is cleared and FileChanged is set on the row.
    Model.FileNameChanged[0] = true;

    Save();
    EXPECT_EQ(Lines, (QStringList{"# RENAMING: a.wav -> renamed.wav", "# Nothing to save :)", "# SAVING DONE ..."}));
    EXPECT_EQ(Library[0].FileName, "renamed.wav");
    EXPECT_TRUE(Model.TaggerSongs[0].FileChanged);
    EXPECT_FALSE(Model.FileNameChanged[0]);
    EXPECT_TRUE(SongsChanged);
    EXPECT_EQ(ReadBytes(Root + "renamed.wav"), "wave a");

    Lines.clear();
    // The service looks at the last log line, so the closing line of the previous save is put back
    // after clearing. mid(1) below then skips it.
    Lines << "# SAVING DONE ...";
    Save();
    EXPECT_EQ(Lines.mid(1), (QStringList{"# Don't you believe me, nothing has been changed, so why bother saving",
                                         "# SAVING DONE ..."}));
}

TEST_F(SaveLoop, RefusedRenameKeepsTheMarkAndTheRecordsName) {
    AddSong("a.wav", "wave a");
    AddSong("b.wav", "wave b");
    LoadAll();
    // This name belongs to the second song, so the rename must be refused. The title is edited as
    // well, to show that the tag save goes on under the old name.
    Model.TaggerSongs[0].FileName = "b.wav";
    Model.FileNameChanged[0] = true;
    Model.TaggerSongs[0].Title = "New";
    Model.TagChanged[0] = true;

    const TagSaveSummary summary = Save();
    EXPECT_EQ(summary.RenameFailed, 1);
    EXPECT_TRUE(Lines.contains("   NOTE: rename failed, target filename already exists! "));
    EXPECT_TRUE(Model.FileNameChanged[0]);
    // The row keeps the name that was wanted and its mark, so the rename is still pending, while
    // the record keeps the name that exists on disk.
    EXPECT_EQ(Model.TaggerSongs[0].FileName, "b.wav");
    EXPECT_EQ(Library[0].FileName, "a.wav");
    // The tags went to the file the record still names, and the record keeps its name.
    EXPECT_TRUE(Lines.contains("# SAVING TAGS for " + Root + "a.wav"));
    EXPECT_EQ(Library[0].Title, "New");
    EXPECT_EQ(ReadBytes(Root + "a.wav"), "wave a");
    EXPECT_EQ(ReadBytes(Root + "b.wav"), "wave b");
}

TEST_F(SaveLoop, UnsupportedTypeReachesTheRecordOnly) {
    AddSong("a.wav", "wave a");
    LoadAll();
    Model.TaggerSongs[0].Title = "New";
    Model.TagChanged[0] = true;
    const TagSaveSummary summary = Save();
    // Written counts this row although no byte of the file changed: for a type without a writer,
    // storing the tags in the record is the whole save.
    EXPECT_EQ(summary.Written, 1);
    EXPECT_TRUE(Lines.contains(".wav: SAVING for this filetype is not yet supported. Saving in DB"));
    EXPECT_EQ(Library[0].Title, "New");
    EXPECT_FALSE(Model.TagChanged[0]);
    EXPECT_TRUE(Model.TaggerSongs[0].TagsChanged);
    EXPECT_EQ(ReadBytes(Root + "a.wav"), "wave a");
    EXPECT_FALSE(Lines.contains("# Nothing to save :)"));
}

TEST_F(SaveLoop, FailedWriteKeepsTheMarkAndTheRecord) {
    // An APE tag on dummy bytes: the writer refuses the file because it has no write bit.
    AddSong("a.ape", QByteArray(512, 'A'));
    ASSERT_EQ(chmod(QFile::encodeName(Root + "a.ape").constData(), 0444), 0);
    LoadAll();
    Model.TaggerSongs[0].Title = "New";
    Model.TagChanged[0] = true;
    const TagSaveSummary summary = Save();
    EXPECT_EQ(summary.Failed, 1);
    EXPECT_EQ(summary.Written, 0);
    // After a failure the row stays marked and the record keeps its old title, so the edit is
    // still pending and the library does not claim something the file lacks.
    EXPECT_TRUE(Model.TagChanged[0]);
    EXPECT_FALSE(Model.TaggerSongs[0].TagsChanged);
    EXPECT_EQ(Library[0].Title, "Old");
    EXPECT_FALSE(SongsChanged);
    EXPECT_TRUE(Lines.filter("NOTE: saving tags failed").size() == 1);
}

TEST_F(SaveLoop, WrittenApeRowCarriesIntoTheRecord) {
    // The filler holds no APE tag, so the save has to create one rather than change one.
    AddSong("a.ape", QByteArray(512, 'A'));
    LoadAll();
    Model.TaggerSongs[0].Title = "New";
    Model.TaggerSongs[0].Artist = "Artist";
    Model.TagChanged[0] = true;
    EXPECT_EQ(Save().Written, 1);
    TAPETag tag;
    ASSERT_TRUE(tag.ReadFromFile(Root + "a.ape"));
    EXPECT_EQ(tag.GetField("TITLE"), "New");
    EXPECT_EQ(tag.GetField("ARTIST"), "Artist");
    EXPECT_EQ(Library[0].Title, "New");
    // Saving tags must not disturb where the song lives; the record's folder is still the one it
    // was added with.
    EXPECT_EQ(Library[0].Path.Text(), Root);
}

TEST_F(SaveLoop, ASaveIsRefusedWhileOneRuns) {
    AddSong("a.wav", "wave a");
    LoadAll();
    Model.TagChanged[0] = true;
    TagSaveSummary inner;
    // This hook is called in the middle of the outer save, which makes it a place to start a
    // second one. The inner call must return with Started false and leave the outer one to finish.
    Service.RowRequest = [&](int) {
        inner = Save(); // what a second click or the close question would do
        return TagSaveRequest{};
    };
    EXPECT_TRUE(Save().Started);
    EXPECT_FALSE(inner.Started);
    // The busy state ends with the save; if it stayed set, later saves would be refused as well.
    EXPECT_FALSE(Service.Saving());
}

} // namespace

} // namespace tagsaveservice_test
