/*
 * Asks the toolkit's icon provider for the pictures and type names once, in the constructor, and
 * answers each later query from those members.
 */
#include "library/ui/foldertreeicons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>

FolderTreeIcons::FolderTreeIcons() {
    const QFileIconProvider toolkit;
    FolderIcon = toolkit.icon(QAbstractFileIconProvider::Folder);
    DriveIcon = toolkit.icon(QFileInfo(QDir::rootPath()));
    FileIcon = toolkit.icon(QAbstractFileIconProvider::File);
    // An existing directory serves as the sample that yields the toolkit's word for a folder.
    FolderType = toolkit.type(QFileInfo(QDir::tempPath()));
    FileType = QCoreApplication::translate("QAbstractFileIconProvider", "File"); // never listed: the tree holds folders
}

QIcon FolderTreeIcons::icon(IconType type) const {
    switch (type) {
    case Folder:
        return FolderIcon;
    case Drive:
        return DriveIcon;
    default:
        return FileIcon;
    }
}

QIcon FolderTreeIcons::icon(const QFileInfo &info) const {
    // The root is a directory too, so it must be tested before isDir().
    if (info.isRoot())
        return DriveIcon;
    return info.isDir() ? FolderIcon : FileIcon;
}

QString FolderTreeIcons::type(const QFileInfo &info) const {
    return info.isDir() ? FolderType : FileType;
}
