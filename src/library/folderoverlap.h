// folderoverlap.h — whether a folder chosen for the library overlaps one of its include
// folders, and what the user is told then.
#pragma once
#include <QString>
#include <QStringList>

enum class FolderOverlap {
    None,
    InsideListed,   // the folder is a listed folder or lies below one
    ContainsListed, // a listed folder lies below the folder
};

// Compares whole path components of the cleaned paths: "/mus" and "/data/music" do not
// overlap "/music", "/music/rock" does. Letter case counts, as it does for the files.
FolderOverlap FindFolderOverlap(const QString &folder, const QStringList &listed);

// The refusal for an overlap with the local (external false) or external include folders;
// empty for none.
QString FolderOverlapMessage(FolderOverlap overlap, const QString &folder, bool external);
