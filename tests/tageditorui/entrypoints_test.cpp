// Opening the tag editor and the rename dialog from the library's menus.
#include "support/casename.h"
#include "tageditorui/taggerfixture.h"

namespace entrypoints_test {

namespace {
// Runs the window's menu handlers without a modal loop: ShowModal and RefreshLists are replaced by
// recorders, and a dialog counts as closed once its recorder returns. The rows of the editor's
// list are copied during the showing, since the work list is emptied before the handler comes back
// to the test. WhileOpen plays the user who changes something before the close, so the checks
// after the handler see what came back to Library.
class EntryPoints : public TaggerWindows {
protected:
    void SetUp() override {
        TaggerWindows::SetUp();
        Window->RefreshLists = [this](bool tags, bool files) { Refreshes.push_back({tags, files}); };
        Window->ShowModal = [this](QDialog &dialog) {
            Shown.push_back(&dialog);
            if (&dialog == Tagger) {
                // Emptied first, so that a second opening within one test does not add to the rows
                // of the first.
                ShownFiles.clear();
                for (int row = 0; row < Tagger->ListBox1->count(); ++row)
                    ShownFiles << Tagger->ListBox1->item(row)->text();
                // Calling an empty std::function throws, and a test may leave this one unset.
                if (WhileOpen)
                    WhileOpen();
            }
            return 0;
        };
    }
    // One entry per call, as {tags, files}.
    std::vector<std::pair<bool, bool>> Refreshes;
    std::vector<QDialog *> Shown;
    QStringList ShownFiles;
    std::function<void()> WhileOpen;
};

TEST_F(EntryPoints, NothingSelectedOpensAnEmptyEditorAndKeepsItsLog) {
    Tagger->Memo1->setPlainText("earlier log");
    Window->MI_SGALL_TaggerClick({});
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], Tagger);
    EXPECT_TRUE(ShownFiles.isEmpty());
    EXPECT_EQ(Tagger->Memo1->toPlainText(), "earlier log");
}

TEST_F(EntryPoints, QueueRowsBecomeTheWorkListInTheirOrder) {
    Tagger->Memo1->setPlainText("earlier log");
    // The numbers count Library from 0, so 3, 0, 2 name the files 04, 01 and 03; the order given
    // is kept, not sorted.
    Window->MenuItem97Click({3, 0, 2});
    EXPECT_EQ(ShownFiles, (QStringList{"04 - Delta - Four.opus", "01 - Alpha - One.mp3", "03 - Alpha - Three.ogg"}));
    EXPECT_EQ(Log().value(0), "# 3 songs added");
    EXPECT_TRUE(Tagger->Model.TaggerSongs.empty()) << "the work list is emptied after the close";
    EXPECT_TRUE(Refreshes.empty());
}

TEST_F(EntryPoints, BadAndRepeatedNumbersGiveOneCopyPerSong) {
    // Of six entries two songs remain, 1 and 2. The second 1 is a repeat, 99 and -3 lie outside
    // 0..3, and nullopt names no song; these four drops leave three "left out" lines, so one of
    // them goes without a line.
    Window->MI_SGALL_TaggerClick({1, std::nullopt, 1, 99, -3, 2});
    EXPECT_EQ(ShownFiles, (QStringList{"02 - Beta - Two.flac", "03 - Alpha - Three.ogg"}));
    EXPECT_EQ(Log().value(0), "# 2 songs added");
    EXPECT_EQ(Log().filter("left out").size(), 3);
}

TEST_F(EntryPoints, SavedMarksComeBackWithOneRefresh) {
    WhileOpen = [this] {
        Tagger->Model.TaggerSongs[0].TagsChanged = true;
        Tagger->Model.TaggerSongs[1].TagsChanged = true;
        Tagger->Model.TaggerSongs[1].FileChanged = true;
    };
    Window->MI_SGALL_TaggerClick({0, 1, 2});
    ASSERT_EQ(Refreshes.size(), 1u);
    // Three marks on two songs are joined into one call: tags from songs 0 and 1, files from song
    // 1.
    EXPECT_EQ(Refreshes[0], std::make_pair(true, true));
    EXPECT_TRUE(Library[0].TagsChanged);
    EXPECT_TRUE(Library[1].FileChanged);
    EXPECT_FALSE(Library[2].TagsChanged);
}

TEST_F(EntryPoints, MarksTheListsHaveNotUsedAreRefreshedBeforeTheyAreCleared) {
    Library[2].FileChanged = true;
    // The old mark is already gone from Library while the editor is open, so the (false, true)
    // refresh below can come only from the mark set before the opening.
    WhileOpen = [this] { EXPECT_FALSE(Library[2].FileChanged); };
    Window->MI_SGALL_TaggerClick({2});
    ASSERT_EQ(Refreshes.size(), 1u);
    EXPECT_EQ(Refreshes[0], std::make_pair(false, true));
}

struct TagCDCase {
    const char *Name;
    // What SelectAlbum answers. In the cases below 2 leads to the album's songs, while 0 and -1
    // both lead to the artist's.
    int AlbumIndex;
    bool AlbumListed, ArtistListed;
    std::vector<std::optional<int>> GridRows;
    bool Opens;
};
class TagCD : public EntryPoints, public ::testing::WithParamInterface<TagCDCase> {};

TEST_P(TagCD, TakesTheAlbumOrTheArtistAndOpensOnlyWithSongs) {
    const TagCDCase &c = GetParam();
    QStringList calls;
    TagCDLists lists;
    lists.SelectAlbum = [&](const QString &album) {
        calls << "album " + album;
        return c.AlbumIndex;
    };
    lists.ListAlbumSongs = [&](const QString &artist) { calls << "album songs, artist " + artist; };
    lists.ListArtistSongs = [&](const QString &artist) { calls << "artist songs " + artist; };
    lists.SongGridNumbers = [&] { return c.GridRows; };
    // Number 1 is the song by Beta, which is why the expected calls name that artist.
    Window->MI_TagCDFromCoverClick(1, lists);
    EXPECT_EQ(calls.value(0), "album Album") << c.Name;
    EXPECT_EQ(calls.contains("album songs, artist Beta"), c.AlbumListed) << c.Name;
    EXPECT_EQ(calls.contains("artist songs Beta"), c.ArtistListed) << c.Name;
    EXPECT_EQ(Shown.size(), c.Opens ? 1u : 0u) << c.Name;
    if (c.Opens) {
        EXPECT_EQ(ShownFiles.size(), static_cast<int>(c.GridRows.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(TagEditor, TagCD,
                         ::testing::Values(TagCDCase{"album entry", 2, true, false, {1, 3}, true},
                                           TagCDCase{"first album entry", 0, false, true, {1}, true},
                                           TagCDCase{"album not listed", -1, false, true, {0, 1, 2}, true},
                                           TagCDCase{"no songs", 2, true, false, {}, false}),
                         CaseNamer([](const auto &c) { return c.Name; }));

TEST_F(EntryPoints, TagCDOnACoverWithoutASongDoesNothing) {
    TagCDLists lists;
    bool asked = false;
    lists.SelectAlbum = [&](const QString &) {
        asked = true;
        return 1;
    };
    // 42 is beyond the four songs. The two list callbacks are left empty, so a call to one of them
    // would throw instead of passing unnoticed.
    Window->MI_TagCDFromCoverClick(42, lists);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(EntryPoints, RenameItemsChooseTheSongAndOpenTheRenameDialog) {
    int selected = -1;
    Window->MI_SGALL_RenameClick(2, selected);
    EXPECT_EQ(selected, 2);
    Window->MenuItem69Click(3, selected);
    EXPECT_EQ(selected, 3);
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0], Window->FormRenameSong);
    // Neither nullopt nor 4, one past the last row, names a song, so the 3 chosen before must stay
    // and no third dialog may open.
    Window->MenuItem69Click(std::nullopt, selected);
    Window->MI_SGALL_RenameClick(4, selected);
    EXPECT_EQ(selected, 3) << "a row naming no song changes nothing";
    EXPECT_EQ(Shown.size(), 2u);
}
} // namespace

} // namespace entrypoints_test
