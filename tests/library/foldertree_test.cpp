// The folder tree made from song paths, the songs listed for chosen folders, and the walk
// from a song's folder to its node.
#include "library/foldertree.h"

#include <gtest/gtest.h>

namespace foldertree_test {

namespace {
// Songs built from bare folder strings feed BuildFolderTree, and the resulting nodes are checked
// by walking down from the root with Child. Nodes sit in one flat vector and refer to each other
// by index. A node stores no path of its own but a song index and a length, so FolderPathOf needs
// the song list the tree was built from. SongsInFolders works without a tree, directly on the
// songs, and returns their indexes.
std::vector<TSong> SongsIn(const std::vector<const char *> &folders) {
    std::vector<TSong> songs(folders.size());
    for (std::size_t i = 0; i < folders.size(); ++i) {
        songs[i].Path = folders[i];
        songs[i].FileName = QString("%1.mp3").arg(i);
    }
    return songs;
}

QStringList ChildTexts(const FolderTree &tree, int node) {
    QStringList texts;
    for (int child : tree.Nodes()[static_cast<std::size_t>(node)].Children)
        texts << tree.Nodes()[static_cast<std::size_t>(child)].Text;
    return texts;
}

int Child(const FolderTree &tree, int parent, const char *text) {
    // Gives a negative number when no child has that text, so check the result before using it as
    // an index.
    return tree.FindChildFolderNode(parent, text);
}

TEST(FolderTree, OneNodePerFolderLevelInTheOrderMetWithTheRootKeepingItsSeparator) {
    const auto songs = SongsIn({"/m/b/", "/m/a/x/", "/m/a/", "", "/m/B/"});
    const FolderTree tree = BuildFolderTree(songs);
    ASSERT_EQ(tree.Roots().size(), 1u);
    const int root = tree.Roots()[0];
    EXPECT_EQ(tree.Nodes()[static_cast<std::size_t>(root)].Text, "/");
    const int m = Child(tree, root, "m");
    ASSERT_GE(m, 0);
    EXPECT_EQ(ChildTexts(tree, m), QStringList({"b", "a", "B"})); // unsorted; case makes two nodes
    const int a = Child(tree, m, "a");
    EXPECT_EQ(ChildTexts(tree, a), QStringList({"x"}));
    EXPECT_EQ(FolderPathOf(tree, a, songs), "/m/a/");
    // The six are /, m, b, a, x and B. The song with the empty path adds none.
    EXPECT_EQ(tree.Nodes().size(), 6u);
}

TEST(FolderTree, RunsOfSeparatorsCountAsOneAndTheNodeKeepsItsCreatorsLength) {
    const auto songs = SongsIn({"/m//a/", "/m/a/"});
    const FolderTree tree = BuildFolderTree(songs);
    const int m = Child(tree, tree.Roots()[0], "m");
    const int a = Child(tree, m, "a");
    ASSERT_GE(a, 0);
    EXPECT_EQ(tree.Nodes().size(), 3u);
    EXPECT_EQ(tree.Nodes()[static_cast<std::size_t>(a)].Data.SongIndex, 0);
    // Six characters is the length of "/m//a/", the spelling of song 0, which created the node.
    // Song 1 spells the same folder in five and changes nothing.
    EXPECT_EQ(tree.Nodes()[static_cast<std::size_t>(a)].Data.PathLength, 6);
    EXPECT_EQ(FolderPathOf(tree, m, songs), "/m//");
}

TEST(FolderTree, DeletedSongsMakeNoFolderButTheirNodesStayUntilTheNextBuild) {
    auto songs = SongsIn({"/m/a/", "/m/gone/"});
    const FolderTree before = BuildFolderTree(songs);
    // Marking the song after the build leaves the existing tree as it was; the deletion shows once
    // BuildFolderTree runs again.
    songs[1].Deleted = true;
    const int m = Child(before, before.Roots()[0], "m");
    const int gone = Child(before, m, "gone");
    EXPECT_EQ(FolderPathOf(before, gone, songs), "/m/gone/"); // the record still names it
    EXPECT_TRUE(SongsInFolders(songs, 2, {"/m/gone/"}, false).empty());
    const FolderTree after = BuildFolderTree(songs);
    EXPECT_LT(Child(after, Child(after, after.Roots()[0], "m"), "gone"), 0);
}

TEST(FolderTree, SongsOfAFolderWithOrWithoutSubFoldersOncePerChosenFolder) {
    const auto songs = SongsIn({"/m/a/", "/m/a/x/", "/m/b/", "/m/A/", "/m/ab/", "/m/a/"});
    using V = std::vector<int>;
    EXPECT_EQ(SongsInFolders(songs, 6, {"/m/a/"}, false), V({0, 5}));
    // Sub-folders are matched by the path up to its closing separator, so /m/ab/ is not under
    // /m/a/, and /m/A/ differs by case.
    EXPECT_EQ(SongsInFolders(songs, 6, {"/m/a/"}, true), V({0, 1, 5}));
    // Results are appended folder by folder without removing repeats: six songs for /m/, then 0, 1
    // and 5 again for /m/a/.
    EXPECT_EQ(SongsInFolders(songs, 6, {"/m/", "/m/a/"}, true), V({0, 1, 2, 3, 4, 5, 0, 1, 5}));
    // The second argument limits the search to the first five songs, so song 5 is left out
    // although its folder matches.
    EXPECT_EQ(SongsInFolders(songs, 5, {"/m/a/"}, false), V({0})); // only the library's songs
    EXPECT_TRUE(SongsInFolders(songs, 6, {}, true).empty());
}

TEST(FolderTree, ShowingASongsFolderWalksToItsNodeOrStopsAtTheDeepestFound) {
    const auto songs = SongsIn({"/m/a/x/", "/m/b/"});
    const FolderTree tree = BuildFolderTree(songs);
    const int m = Child(tree, tree.Roots()[0], "m");
    EXPECT_EQ(FolderNodeOfPath(tree, "/m/a/x/"), Child(tree, Child(tree, m, "a"), "x"));
    // There is no c below m, so the walk ends at m; -1 is returned when not even a root matches.
    EXPECT_EQ(FolderNodeOfPath(tree, "/m/c/d/"), m);
    EXPECT_EQ(FolderNodeOfPath(tree, "relative/m/"), -1);
    EXPECT_EQ(FolderNodeOfPath(FolderTree{}, "/m/a/"), -1);
}
} // namespace

} // namespace foldertree_test
