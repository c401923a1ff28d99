/*
 * Builds a folder tree from the songs' path bytes and translates between its nodes and folder
 * paths. Nodes refer to each other by their index in NodeList, with -1 for no parent. A node
 * stores no path of its own, only a song index and a byte length, so FolderPathOf needs the same
 * song array, in the same order, that BuildFolderTree was given. The path it returns is cut from
 * the song's bytes and does not pass through the decoded node text.
 */
#include "library/foldertree.h"

#include <algorithm>

namespace {
bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}
} // namespace

int FolderTree::FindChildFolderNode(int parent, const QString &text) const {
    const auto children = ChildByText.constFind(parent);
    if (children == ChildByText.constEnd())
        return -1;
    return children->value(text, -1);
}

// The data is used only when a node is made, so a node keeps pointing at the first song that led
// to it.
int FolderTree::FindOrAddFolderNode(int parent, const QString &text, TFolderNodeData data) {
    const int found = FindChildFolderNode(parent, text);
    if (found >= 0)
        return found;
    const int node = static_cast<int>(NodeList.size());
    // May move the whole vector, so parents and children are held as indexes, not as pointers or
    // references.
    NodeList.push_back({text, data, parent, {}});
    if (parent < 0)
        RootList.push_back(node);
    else
        NodeList[static_cast<std::size_t>(parent)].Children.push_back(node);
    ChildByText[parent].insert(text, node);
    return node;
}

// For "/music/Abba/" this makes the root "/" with length 1, "music" with length 7 and "Abba" with
// length 12. Each step is the parent of the next, and each length reaches past the separators that
// follow the name.
void FolderTree::AddSongFolders(int song, const QByteArray &path) {
    const qsizetype size = path.size();
    qsizetype at = 0;
    int parent = -1;
    while (at < size) {
        const qsizetype start = at;
        while (at < size && !IsSeparator(path[at]))
            ++at;
        const qsizetype nameEnd = at;
        while (at < size && IsSeparator(path[at]))
            ++at;
        // A root keeps its separators: "/" for an absolute path, "C:\" for a drive.
        const QByteArray text = parent < 0 ? path.mid(start, at - start) : path.mid(start, nameEnd - start);
        if (text.isEmpty())
            break;
        parent = FindOrAddFolderNode(parent, QString::fromUtf8(text), {song, static_cast<int>(at)});
    }
}

FolderTree BuildFolderTree(const std::vector<TSong> &songs) {
    FolderTree tree;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const TSong &song = songs[i];
        if (!song.Deleted && !song.Path.IsEmpty())
            tree.AddSongFolders(static_cast<int>(i), song.Path.Bytes());
    }
    return tree;
}

QByteArray FolderPathOf(const FolderTree &tree, int node, const std::vector<TSong> &songs) {
    // A node of -1, as FolderNodeOfPath returns when it finds nothing, gives an empty path.
    if (node < 0 || node >= static_cast<int>(tree.Nodes().size()))
        return {};
    const TFolderNodeData &data = tree.Nodes()[static_cast<std::size_t>(node)].Data;
    if (data.SongIndex < 0 || data.SongIndex >= static_cast<int>(songs.size()))
        return {};
    return songs[static_cast<std::size_t>(data.SongIndex)].Path.Bytes().left(data.PathLength);
}

// The folders should end in their separator, as FolderPathOf gives them for paths that have one:
// "/music/a/" does not match "/music/ab/", while "/music/a" would with sub-folders included. An
// empty folder is skipped, as it would be a prefix of each path.
std::vector<int> SongsInFolders(const std::vector<TSong> &songs, int songCount, const std::vector<QByteArray> &folders,
                                bool withSubFolders) {
    std::vector<int> found;
    const int count = std::clamp(songCount, 0, static_cast<int>(songs.size()));
    for (const QByteArray &folder : folders) {
        if (folder.isEmpty())
            continue;
        const std::string_view wanted(folder.constData(), static_cast<std::size_t>(folder.size()));
        for (int j = 0; j < count; ++j) {
            const TSong &song = songs[static_cast<std::size_t>(j)];
            const std::string_view path = song.Path.View();
            // Without sub-folders the lengths must be equal, which turns the prefix comparison
            // below into a test for equality.
            if (song.Deleted || path.size() < wanted.size() || (!withSubFolders && path.size() != wanted.size()))
                continue;
            if (path.substr(0, wanted.size()) == wanted)
                found.push_back(j);
        }
    }
    return found;
}

int FolderNodeOfPath(const FolderTree &tree, const QString &path) {
    if (tree.Roots().empty())
        return -1;
    // Only the first root is tried, so a path under another root gives -1 unless it also begins
    // with the first root's text.
    const int root = tree.Roots().front();
    const QString &rootText = tree.Nodes()[static_cast<std::size_t>(root)].Text;
    if (!path.startsWith(rootText))
        return -1;
    // The root's own name, when it has one before its separators, is no step of the walk.
    const QStringList names = path.mid(rootText.size()).split('/', Qt::SkipEmptyParts);
    int node = root;
    for (const QString &name : names) {
        const int child = tree.FindChildFolderNode(node, name);
        if (child < 0)
            break; // a folder gone since the tree was made: stay at the deepest one found
        node = child;
    }
    return node;
}
