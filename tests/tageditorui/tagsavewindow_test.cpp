// The tag editor window's save and file-name editor on real files, offscreen: an edit made
// in the window reaches the file (read back by mutagen) and the library record.
#include "library/songdetails.h"
#include "support/filepermissions.h"
#include "support/fixturecache.h"
#include "support/tempdir.h"
#include "tageditorui/taggerfixture.h"
#include "tags/flacoggtools.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace tagsavewindow_test {

namespace {

// Tests call MakeFiles before Open, so the window opens on records that already point at real
// files. Changed collects the window's callbacks in the order they fire. Tests compare it as a
// whole list, so an extra, absent or reordered call fails them.
class TaggerSave : public TaggerWindows {
protected:
    QTemporaryDir Dir;
    QStringList Changed;

    // The first two library songs become an MP3 with lyrics and an untagged WAV in the folder.
    void MakeFiles() {
        const QString root = Dir.path() + "/";
        const QString wav = MakeWav(Dir.path());
        // lame writes the title and artist here; the lyrics need mutagen below. The upper-case
        // extension matters later: the rename tests expect ".MP3" to survive as it is on disk.
        fixturecache::Run("lame",
                          {"--quiet", "-b", "64", "--tt", "One", "--ta", "Alpha", wav, root + "SONG.MP3"},
                          root + "SONG.MP3");
        // A fatal gtest assertion needs a function returning void, so MakeFiles returns nothing.
        ASSERT_TRUE(RunPython("import sys\nfrom mutagen.id3 import ID3, USLT\nt = ID3(sys.argv[1])\n"
                            "t.add(USLT(encoding=3, lang='eng', desc='', text='words of the song'))\nt.save()",
                            {root + "SONG.MP3"})
                        .Ok());
        Library[0].Path = root;
        Library[0].FileName = "SONG.MP3";
        Library[1].Path = root;
        Library[1].FileName = "tone.wav";
        Window->SongsChanged = [this] { Changed << "songs"; };
        Window->FilesMoved = [this] { Changed << "files moved"; };
        Window->LinkForms();
    }
    // Reads the file afresh through mutagen, at the path the record holds at that moment, so it
    // still works after a rename. A frame that is absent comes back as the text "None". Keys of
    // lyrics and comments carry description and language: "USLT::eng" has an empty description.
    QString Mp3Frame(const QString &frame) {
        const ToolResult read = RunPython("import sys\nfrom mutagen.id3 import ID3\nprint(ID3(sys.argv[1]).get(sys.argv[2]))",
                                        {Library[0].FullPath(), frame});
        return QString::fromUtf8(read.Out).trimmed();
    }
};

TEST_F(TaggerSave, AnEditSavedFromTheWindowReachesTheFileAndTheRecord) {
    REQUIRE_TOOLS("mutagen", "sox", "lame");
    MakeFiles();
    Open({0, 1});
    Select({1});
    // NoUpdate moves the current row without touching the selection. Row 1 stays selected while
    // the edit goes to row 0, which sets up the selection check after the save.
    Tagger->ListBox1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    QApplication::processEvents();
    Tagger->Edit_Artist->setText("Gamma");
    // setText does not emit editingFinished, which Qt sends on Return or loss of focus, so the
    // test emits it to commit the edit.
    emit Tagger->Edit_Artist->editingFinished();
    ASSERT_TRUE(Tagger->Model.TagChanged[0]);

    Tagger->SB_Save->click();
    EXPECT_EQ(Mp3Frame("TPE1"), "Gamma");
    EXPECT_EQ(Mp3Frame("USLT::eng"), "words of the song") << "lyrics the save did not edit stay";
    EXPECT_EQ(Library[0].Artist, "Gamma");
    // Two flags with similar names: the song's own TagsChanged is set by the save, while the row's
    // pending mark Model.TagChanged is cleared.
    EXPECT_TRUE(Tagger->Model.TaggerSongs[0].TagsChanged);
    EXPECT_FALSE(Tagger->Model.TagChanged[0]);
    // No file was renamed, so "files moved" must not appear.
    EXPECT_EQ(Changed, QStringList{"songs"});
    EXPECT_TRUE(Tagger->SB_Save->isEnabled());
    EXPECT_EQ(Tagger->SelectedRows(), std::vector<int>{1}) << "the user's selection is kept";
    EXPECT_TRUE(Log().contains("# SAVING DONE ..."));
}

// A text longer than the record keeps is marked in its editor, and a save of another field
// from the window leaves it whole in the file.
TEST_F(TaggerSave, ALongerTextIsMarkedAndStaysWholeWhenAnotherFieldIsSaved) {
    REQUIRE_TOOLS("mutagen", "sox", "lame");
    MakeFiles();
    // 12 characters plus 150 make 162, more than the record keeps.
    const QString artist = "Long Artist " + QString(150, 'x');
    // Adding TPE1 replaces the artist lame wrote. The date gets a time of day as a second value
    // that must come through the save unshortened.
    ASSERT_TRUE(RunPython("import sys\nfrom mutagen.id3 import ID3, TPE1, TDRC\nt = ID3(sys.argv[1])\n"
                        "t.add(TPE1(encoding=3, text=sys.argv[2]))\nt.add(TDRC(encoding=3, text='2004-05-12 10:11'))\n"
                        "t.save()",
                        {Library[0].FullPath(), artist})
                    .Ok());
    GetId3FromFilename(Library[0], BuiltInTagReaders()); // the record as the scan reads it
    Open({0, 1});
    Select({0});
    Tagger->ListBox1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    QApplication::processEvents();
    // The mark is a property on the editor, and the tooltip carries the whole text from the file.
    // The short title must stay unmarked.
    EXPECT_TRUE(Tagger->Edit_Artist->property("fileNote").toBool());
    EXPECT_TRUE(Tagger->Edit_Artist->toolTip().contains(artist));
    EXPECT_FALSE(Tagger->Edit_title->property("fileNote").toBool());

    // Only the comment is edited. Were the save to write the record's shortened artist too, the
    // file would lose the rest of the name.
    Tagger->Edit_Comment->setText("typed comment");
    emit Tagger->Edit_Comment->editingFinished();
    Tagger->SB_Save->click();
    EXPECT_EQ(Mp3Frame("TPE1"), artist);
    EXPECT_EQ(Mp3Frame("TDRC"), "2004-05-12 10:11");
    EXPECT_EQ(Mp3Frame("COMM::eng"), "typed comment");
}

TEST_F(TaggerSave, LoadingLyricsFillsTheEditorWithoutMarkingTheRow) {
    REQUIRE_TOOLS("mutagen", "sox", "lame");
    MakeFiles();
    Open({0});
    EXPECT_EQ(Tagger->Memo2->toPlainText(), "words of the song");
    EXPECT_TRUE(Tagger->CB_IncludeLyric->isChecked());
    EXPECT_FALSE(Tagger->Model.TagChanged[0]);

    // With loading over, a change of the text counts as an edit at once; unlike the line editors,
    // it needs no editingFinished.
    Tagger->Memo2->setPlainText("new words");
    EXPECT_TRUE(Tagger->Model.TagChanged[0]);
    EXPECT_TRUE(Log().contains("> LYRIC TAG changed for SONG.MP3"));
    Tagger->SB_Save->click();
    EXPECT_EQ(Mp3Frame("USLT::eng"), "new words");
}

TEST_F(TaggerSave, FileNameEditorPlansARenameOnlyForAChangedName) {
    REQUIRE_TOOLS("mutagen", "sox", "lame");
    MakeFiles();
    Open({0, 1});
    // The label shows ".mp3"; leaving the name as it is must not rename "SONG.MP3".
    emit Tagger->Edit_File->editingFinished();
    EXPECT_FALSE(Tagger->Model.FileNameChanged[0]);

    // A slash would name another folder and blanks leave no name, so neither may plan a rename.
    for (const char *refused : {"a/b", "  "}) {
        Tagger->Edit_File->setText(refused);
        emit Tagger->Edit_File->editingFinished();
        EXPECT_FALSE(Tagger->Model.FileNameChanged[0]) << refused;
    }
    // Typed without an extension; the file's own is added back in its original case, giving
    // "Renamed.MP3".
    Tagger->Edit_File->setText("Renamed");
    emit Tagger->Edit_File->editingFinished();
    EXPECT_TRUE(Tagger->Model.FileNameChanged[0]);
    EXPECT_TRUE(Log().contains("> FILENAME changed for SONG.MP3"));

    Tagger->SB_Save->click();
    EXPECT_EQ(Library[0].FileName, "Renamed.MP3");
    EXPECT_TRUE(QFile::exists(Dir.path() + "/Renamed.MP3"));
    EXPECT_FALSE(QFile::exists(Dir.path() + "/SONG.MP3"));
    EXPECT_EQ(Tagger->ListBox1->item(0)->text(), "Renamed.MP3");
    EXPECT_TRUE(Tagger->Model.TaggerSongs[0].FileChanged);
    // The database on disk is written at once: a crash now must not part the song's data
    // from its renamed file.
    EXPECT_EQ(Changed, (QStringList{"songs", "files moved"}));
}

TEST_F(TaggerSave, RenameFromTagsMovesTheFileIntoTheSongsOwnFolder) {
    REQUIRE_TOOLS("mutagen", "sox", "lame");
    MakeFiles();
    // These values are set on the record alone; the file's tags still say "Alpha" and "One". The
    // new name must therefore come from the record.
    Library[0].Artist = "AC/DC";
    Library[0].Title = "../../Back";
    Open({0});
    // The slash in the mask makes a folder, while slashes inside tag values become underscores:
    // "AC/DC" gives "AC_DC" and "../../Back" gives ".._.._Back".
    Tagger->LB_MaskTagToFile->setText("%a/%t");
    Select({0});
    Tagger->SB_TagToFile->click();
    Tagger->SB_Save->click();
    // The tag text gives one folder level inside the song's folder, nothing above it.
    EXPECT_EQ(Library[0].FullPath(), Dir.path() + "/AC_DC/.._.._Back.MP3");
    EXPECT_TRUE(QFile::exists(Dir.path() + "/AC_DC/.._.._Back.MP3"));
}

// A save that cannot go through names the file and the reason in words, in the message box
// and in the log, and leaves the file as it was.
struct FailureCase {
    const char *Name;
    const char *Kind; // "mp3", or "ogg2": an Ogg file holding two streams
    // Runs after the edit is marked and just before the save, so the window opens on a good file
    // and meets the obstacle only while saving.
    std::function<void(const QString &file, const QString &folder)> Arrange;
    // Matched as part of the message, so it may stop early where the text goes on with a temporary
    // path.
    QString Reason;
};
class SaveFailure : public TaggerSave, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SaveFailure, NamesTheFileAndTheReason) {
    REQUIRE_TOOLS("mutagen", "sox", "lame", "ffmpeg");
    // Stays in scope for the whole test. Two cases take write permission away, which would not
    // stop a Linux superuser.
    PermissionBitsCount asAUser;
    const FailureCase &c = GetParam();
    MakeFiles();
    if (QString(c.Kind) == "ogg2") {
        // Two generated tones are both mapped into one file, giving it two Vorbis streams.
        fixturecache::Run("ffmpeg",
                          {"-v", "quiet", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-f", "lavfi", "-i",
                           "sine=frequency=880:duration=1", "-map", "0", "-map", "1", "-c:a", "libvorbis",
                           Dir.path() + "/two.ogg"},
                          Dir.path() + "/two.ogg");
        Library[0].FileName = "two.ogg";
    }
    const QString file = Library[0].FullPath();
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Taken before Arrange, as the reference for the file's content after the failed save.
    const QByteArray before = original.readAll();
    original.close();
    Open({0});
    Tagger->Edit_title->setText("Changed");
    emit Tagger->Edit_title->editingFinished();
    ASSERT_TRUE(Tagger->Model.TagChanged[0]);
    c.Arrange(file, Dir.path());

    Tagger->SB_Save->click();
    const QString named = file + ": " + c.Reason;
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(named)) << Messages[0].toStdString();
    EXPECT_EQ(Log().filter("   NOTE: saving tags failed for " + named).size(), 1) << Log().join("\n").toStdString();
    EXPECT_TRUE(Tagger->Model.TagChanged[0]) << "the row stays marked";
    // Gives the folder its write bit back after the FolderNotWritable case; without it
    // QTemporaryDir could not delete the content.
    QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile after(file);
    // In the FileGone case there is nothing to open, so the comparison is skipped.
    if (after.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(after.readAll(), before) << "the file is as it was";
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot is also found.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Hidden | QDir::Files).filter("vyksave"), QStringList())
        << "no temporary is left";
}
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailure,
    ::testing::Values(
        FailureCase{"ReadOnlyFile", "mp3",
                    [](const QString &file, const QString &) { QFile::setPermissions(file, QFile::ReadOwner); },
                    "Permission denied (the file is read-only)"},
        FailureCase{"FileGone", "mp3", [](const QString &file, const QString &) { QFile::remove(file); },
                    "No such file or directory"},
        FailureCase{"FolderNotWritable", "mp3",
                    [](const QString &, const QString &folder) {
                        // The folder can still be entered and the file read, but no new file can
                        // be created or renamed in it.
                        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
                    },
                    "Permission denied (the folder "},
        FailureCase{"OggWithTwoStreams", "ogg2", [](const QString &, const QString &) {},
                    "it holds several streams, and the comments of such a file are not saved"}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace

} // namespace tagsavewindow_test
