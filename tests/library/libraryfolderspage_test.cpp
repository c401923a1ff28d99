// Tests of the options dialog's folders page: the save question, new and removed
// libraries, and what Save asks to reload.
#include "library/libraryfolderspage.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace libraryfolderspage_test {

namespace {

// Stands in for the dialog's questions: it gives the answer set beforehand and records what was
// asked and told, so a test can also check that nothing was.
class FakeConfirm : public IConfirm {
public:
    // Yes by default, so a test that leaves this alone has its edits written.
    bool Answer = true;
    QStringList Asked, Told;
    bool AskSaveLibrary(const QString &name) override {
        Asked << name;
        return Answer;
    }
    void Tell(const QString &message) override { Told << message; }
};

class FoldersPage : public ::testing::Test {
protected:
    // Rock alone has a folder file. Default's lists come from InUseLists, and Jazz has no file and
    // opens empty. The indexes used throughout are 0 Default, 1 Check out, 2 Rock, 3 Jazz.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        FolderSet rock;
        rock.IncludeLocal.Add("/music/rock", true);
        ASSERT_TRUE(WriteFolderSetFile(Dir.filePath("Rock.dir"), rock));
        ASSERT_TRUE(WriteBytes(Dir.filePath("Rock.db"), "records"));
        InUseLists.IncludeLocal.Add("/music", true);
        Page.Open({"Default", "Check out", "Rock", "Jazz"}, 0, InUseLists);
    }
    FolderSet ReadBack(const QString &file) { return ReadFolderSetFile(Dir.filePath(file)).value(); }

    // Dir and Confirm must stay above Page, whose initialiser uses both.
    QTemporaryDir Dir;
    FakeConfirm Confirm;
    FolderSet InUseLists;
    LibraryFoldersPage Page{Dir.path(), Confirm};
};

TEST_F(FoldersPage, OpensOnTheLibraryInUseWithNothingToSave) {
    EXPECT_EQ(Page.ShownLibrary(), 0);
    EXPECT_EQ(Page.PreviousLibrary, 0);
    EXPECT_EQ(Page.Lists().IncludeLocal.List(), QStringList{"/music"});
    // Save returns whether the library in use has to be reloaded. Without edits it neither asks
    // nor reloads.
    EXPECT_FALSE(Page.Save());
    EXPECT_TRUE(Confirm.Asked.isEmpty());
}

TEST_F(FoldersPage, NoToTheSaveQuestionReloadsNothing) {
    Page.AddFolder(FolderKind::IncludeLocal, "/more");
    EXPECT_TRUE(Page.FoldersChanged);
    Confirm.Answer = false;
    EXPECT_FALSE(Page.Save());
    EXPECT_EQ(Confirm.Asked, QStringList{"Default"});
    // Default is stored under a lower-case name.
    EXPECT_FALSE(QFile::exists(Dir.filePath("default.dir")));
}

TEST_F(FoldersPage, YesWritesTheLibraryAndSaveReloadsIt) {
    Page.AddFolder(FolderKind::ExcludeLocal, "/music/skip");
    // A disabled folder is still written, with its mark off, so it can be enabled again later.
    Page.SetFolderEnabled(FolderKind::IncludeLocal, 0, false);
    EXPECT_TRUE(Page.Save());
    const FolderSet written = ReadBack("default.dir");
    EXPECT_EQ(written.IncludeLocal.List(), QStringList{"/music"});
    EXPECT_FALSE(written.IncludeLocal.IsEnabled(0));
    EXPECT_EQ(written.ExcludeLocal.List(), QStringList{"/music/skip"});
}

TEST_F(FoldersPage, EditOfAnotherLibraryIsSavedOnSwitchButReloadsNothing) {
    Page.ChangeLibrary(2);
    EXPECT_EQ(Page.Lists().IncludeLocal.List(), QStringList{"/music/rock"});
    Page.AddFolder(FolderKind::IncludeExternal, "/nas/rock");
    Page.RemoveFolder(FolderKind::IncludeLocal, 0);
    // This flag concerns the library in use only. The edits to Rock are noted separately and lead
    // to the question on the next switch.
    EXPECT_FALSE(Page.FoldersChanged);
    Page.ChangeLibrary(3);
    EXPECT_EQ(Confirm.Asked, QStringList{"Rock"});
    EXPECT_EQ(Page.PreviousLibrary, 3);
    EXPECT_EQ(Page.Lists().IncludeExternal.Count(), 0);
    const FolderSet rock = ReadBack("Rock.dir");
    EXPECT_EQ(rock.IncludeLocal.Count(), 0);
    EXPECT_EQ(rock.IncludeExternal.List(), QStringList{"/nas/rock"});
    // Rock was already written by the switch and is not in use, so nothing is left to save or
    // reload.
    EXPECT_FALSE(Page.Save());
}

TEST_F(FoldersPage, ThreeHundredFoldersWrittenAndReadBack) {
    Page.ChangeLibrary(3);
    for (int i = 0; i < 300; ++i)
        Page.AddFolder(FolderKind::IncludeLocal, QString("/music/%1").arg(i));
    // Leaving Jazz writes its file and coming back reads it, so the count and order below come
    // from the disk.
    Page.ChangeLibrary(0);
    Page.ChangeLibrary(3);
    ASSERT_EQ(Page.Lists().IncludeLocal.Count(), 300);
    EXPECT_EQ(Page.Lists().IncludeLocal.Dir(299), "/music/299");
}

TEST_F(FoldersPage, NewLibraryFromTheToggle) {
    // The first press opens the name field and closes the lists; the second one commits the name
    // it is given.
    Page.PressNewLibrary({});
    EXPECT_TRUE(Page.NameFieldShown());
    EXPECT_FALSE(Page.ListsOpen());
    EXPECT_EQ(Page.Lists().IncludeLocal.Count(), 0);
    Page.AddFolder(FolderKind::IncludeLocal, "/ignored"); // the lists are closed
    Page.PressNewLibrary("Party");
    EXPECT_TRUE(Page.ListsOpen());
    EXPECT_EQ(Page.Libraries().last(), "Party");
    EXPECT_EQ(Page.ShownLibrary(), 4);
    EXPECT_EQ(Page.PreviousLibrary, 4);
    // Also shows that the folder offered while the lists were closed was dropped, not kept for the
    // new library.
    EXPECT_EQ(Page.Lists().IncludeLocal.Count(), 0);
    Page.AddFolder(FolderKind::IncludeLocal, "/party");
    EXPECT_FALSE(Page.Save()); // not the library in use
    EXPECT_EQ(ReadBack("Party.dir").IncludeLocal.List(), QStringList{"/party"});
}

TEST_F(FoldersPage, EmptyNameCreatesNothing) {
    FolderSet saved;
    // Differs on purpose from the "/music" given to Open, so the last check can tell a fresh read
    // of the file from lists merely kept in memory.
    saved.IncludeLocal.Add("/saved", true);
    ASSERT_TRUE(WriteFolderSetFile(Dir.filePath("default.dir"), saved));
    Page.StartNewLibrary();
    EXPECT_FALSE(Page.CommitNewLibrary(""));
    EXPECT_TRUE(Page.ListsOpen());
    EXPECT_EQ(Page.Libraries().size(), 4);
    EXPECT_EQ(Page.Lists().IncludeLocal.List(), QStringList{"/saved"}); // the shown library's file again
}

TEST_F(FoldersPage, EscapeKeepsTheListsClosedUntilTheToggleCommits) {
    Page.StartNewLibrary();
    Page.CancelNewLibrary();
    EXPECT_FALSE(Page.NameFieldShown());
    // Cancelling hides the name field but does not bring the lists back; they are open again only
    // after the two presses below.
    EXPECT_FALSE(Page.ListsOpen());
    Page.PressNewLibrary({});
    Page.PressNewLibrary({});
    EXPECT_TRUE(Page.ListsOpen());
}

// The fixture itself takes no parameter, so the interface is added beside it to supply GetParam.
class RefusedNames : public FoldersPage, public ::testing::WithParamInterface<const char *> {};
TEST_P(RefusedNames, AreToldAndCreateNothing) {
    Page.StartNewLibrary();
    EXPECT_FALSE(Page.CommitNewLibrary(GetParam()));
    EXPECT_EQ(Page.Libraries().size(), 4);
    EXPECT_EQ(Confirm.Told.size(), 1);
    EXPECT_TRUE(Page.NameFieldShown()); // the user may correct the name
    // Rock.dir from SetUp is still the only folder file.
    EXPECT_EQ(QDir(Dir.path()).entryList({"*.dir"}), QStringList{"Rock.dir"});
}
// Besides forbidden characters and a leading space, reserved and existing names are refused
// whatever their case: "check OUT" and "rock" both clash.
INSTANTIATE_TEST_SUITE_P(Library, RefusedNames,
                         ::testing::Values("a/b", "what?", "st*r", "c:d", "Default", "WORK", "music",
                                           "check OUT", "x_external", "rock", " padded"),
                         CaseNamer([](const auto &c) { return c; }));

TEST_F(FoldersPage, RemovingAUserLibraryKeepsItsDatabase) {
    Page.ChangeLibrary(2);
    ASSERT_TRUE(Page.CanRemoveShownLibrary());
    // Returns the index that was removed; the library before it, index 1, is then shown.
    EXPECT_EQ(Page.RemoveShownLibrary(), 2);
    EXPECT_FALSE(QFile::exists(Dir.filePath("Rock.dir")));
    EXPECT_TRUE(QFile::exists(Dir.filePath("Rock.db")));
    EXPECT_EQ(Page.Libraries(), (QStringList{"Default", "Check out", "Jazz"}));
    EXPECT_EQ(Page.ShownLibrary(), 1);
    EXPECT_EQ(Page.PreviousLibrary, 1);
}

TEST_F(FoldersPage, TheLibraryInUseCannotBeRemovedAndStaysNamedAfterAnEarlierOne) {
    Page.Open({"Default", "Check out", "Rock", "Jazz"}, 3, InUseLists);
    EXPECT_FALSE(Page.CanRemoveShownLibrary());
    EXPECT_EQ(Page.RemoveShownLibrary(), -1);
    Page.ChangeLibrary(2);
    EXPECT_EQ(Page.RemoveShownLibrary(), 2);
    // Jazz moves from index 3 to 2 when Rock goes, and the index in use must follow; left at 3 it
    // would point past the three remaining names.
    EXPECT_EQ(Page.LibraryInUse(), 2);
    EXPECT_EQ(Page.Libraries().at(Page.LibraryInUse()), "Jazz");
    Page.ChangeLibrary(1);
    EXPECT_FALSE(Page.CanRemoveShownLibrary()); // the fixed libraries stay
}

TEST_F(FoldersPage, AFailedWriteKeepsTheEdits) {
    Page.ChangeLibrary(3);
    Page.AddFolder(FolderKind::IncludeLocal, "/jazz");
    ASSERT_TRUE(QDir(Dir.path()).mkdir("Jazz.dir")); // a folder where the file would go
    // The switch tries to save first. As the write fails, the user is told and the page stays on
    // Jazz with its edits still marked as unsaved.
    Page.ChangeLibrary(0);
    EXPECT_EQ(Confirm.Told.size(), 1);
    EXPECT_EQ(Page.ShownLibrary(), 3);
    EXPECT_TRUE(Page.LibraryChanged);
    EXPECT_EQ(Page.Lists().IncludeLocal.List(), QStringList{"/jazz"});
}

} // namespace

} // namespace libraryfolderspage_test
