// foldertreeicons.h — the Files page's folder tree model, its pictures and type names made once.
#pragma once
#include <QAbstractFileIconProvider>
#include <QFileSystemModel>
#include <QIcon>

// The tree lists folders only, and each shows the folder picture (the root the drive
// picture) that the toolkit's own provider gives. That provider looks every entry up in the
// MIME database and the icon theme, on the window's thread too, whenever a watched folder
// changes: a folder of thousands of entries that changes often (a busy temporary folder on
// the way to the home folder) then holds the window for tenths of seconds each time. Here
// the pictures are looked up once, and entries are read from the gatherer's thread as well
// as the window's: the members are only read after construction.
class FolderTreeIcons : public QAbstractFileIconProvider {
public:
    FolderTreeIcons();
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

private:
    QIcon FolderIcon, DriveIcon, FileIcon;
    QString FolderType, FileType;
};

// The model lends its provider to a gatherer thread that stops only when the model's own
// destruction is done: the provider sits in a base made before and destroyed after it.
struct FolderTreeIconsBase {
    FolderTreeIcons Icons;
};
class FolderTreeModel : private FolderTreeIconsBase, public QFileSystemModel {
public:
    explicit FolderTreeModel(QObject *parent) : QFileSystemModel(parent) { setIconProvider(&Icons); }
};
