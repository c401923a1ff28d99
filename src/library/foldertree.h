// foldertree.h — the library as a tree of folders, made from the songs' folder paths alone
// (never from the disk), and the songs that lie under chosen folders of it.
#pragma once
#include "library/songrecord.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

// What a folder node keeps: the song whose path created it, and how many bytes of that
// song's folder path, separators after this folder's name included, make the node's path.
struct TFolderNodeData {
    int SongIndex = -1;
    int PathLength = 0;
};

struct FolderNode {
    QString Text; // one folder name; a root's name carries the separators after it
    TFolderNodeData Data;
    int Parent = -1;           // -1 for a root
    std::vector<int> Children; // in the order they were met
};

// The nodes in insertion order, no sorting. A root is an element without parent.
class FolderTree {
public:
    const std::vector<FolderNode> &Nodes() const { return NodeList; }
    const std::vector<int> &Roots() const { return RootList; }
    bool IsEmpty() const { return NodeList.empty(); }

    // The existing node of that text (exact, letter case included) under the parent (-1:
    // among the roots), or a new last child made with `data`.
    int FindOrAddFolderNode(int parent, const QString &text, TFolderNodeData data);
    // The child of the parent with exactly that text, or -1. A parent of -1 looks among the roots.
    int FindChildFolderNode(int parent, const QString &text) const;
    // Adds the folders of one song's path: runs of "/" or "\" count as one separator.
    void AddSongFolders(int song, const QByteArray &path);

private:
    std::vector<FolderNode> NodeList;
    std::vector<int> RootList;
    // Children by name per parent (the roots under -1): a wide folder of thousands of
    // artists would otherwise be searched child by child for every song in it.
    QHash<int, QHash<QString, int>> ChildByText;
};

// The tree of every song of the array that is not deleted and has a folder.
FolderTree BuildFolderTree(const std::vector<TSong> &songs);

// The folder path a node stands for, with its trailing separator(s), as bytes of the song's path.
QByteArray FolderPathOf(const FolderTree &tree, int node, const std::vector<TSong> &songs);

// The songs of 0..songCount-1 that are not deleted and lie in each folder in turn (exactly
// in it, or also in its sub-folders), compared byte for byte. A song under two of the
// folders is listed once for each.
std::vector<int> SongsInFolders(const std::vector<TSong> &songs, int songCount, const std::vector<QByteArray> &folders,
                                bool withSubFolders);

// The node a folder path leads to from the first root, walking its names between "/":
// the deepest node found when a name is missing, -1 for an empty tree or a path that does
// not begin with the first root.
int FolderNodeOfPath(const FolderTree &tree, const QString &path);
