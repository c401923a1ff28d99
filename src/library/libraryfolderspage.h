// libraryfolderspage.h — the state of the options dialog's folders page: which library's
// folder lists it shows, whether they were edited, and the library commands (new, remove,
// save). The page's widgets only show this state and hand the user's actions to it.
#pragma once
#include "library/foldersets.h"

#include <QString>
#include <QStringList>
#include <functional>

// The page's questions and messages; tests answer with a fake.
class IConfirm {
public:
    virtual ~IConfirm() = default;
    // "You have changed the following library: <name> SAVE?" — true for YES.
    virtual bool AskSaveLibrary(const QString &libraryName) = 0;
    virtual void Tell(const QString &message) = 0;
};

// The four lists in the order of the page and of the folder-set file.
enum class FolderKind { IncludeLocal, ExcludeLocal, IncludeExternal, ExcludeExternal };

class LibraryFoldersPage {
public:
    LibraryFoldersPage(QString configDir, IConfirm &confirm);

    // The dialog opens: the libraries of the main chooser, the one in use and its lists.
    void Open(const QStringList &libraries, int inUse, const FolderSet &inUseLists);
    // Another library chosen in the page's chooser (also the page's own reload): offers to
    // save the edited lists of the library shown so far, then shows the chosen library's.
    void ChangeLibrary(int position);

    // Edits of the shown lists only; the settings object is not touched.
    void AddFolder(FolderKind kind, const QString &folder);
    void RemoveFolder(FolderKind kind, int index);
    void SetFolderEnabled(FolderKind kind, int index, bool on);

    // The new-library toggle: the first press shows the name field and closes the lists,
    // the second commits the name (Enter does the same). A refused name is told and the
    // field stays; an empty one adds nothing. Either way the lists open again. Returns true
    // when a library was added (last in Libraries).
    void StartNewLibrary();
    bool CommitNewLibrary(const QString &name);
    // Escape in the name field: the field goes, the lists stay closed until the toggle's
    // next second press.
    void CancelNewLibrary() { NameField = false; }
    // The toggle's state: its second press is due while the name field shows.
    void PressNewLibrary(const QString &name) {
        if (NameField)
            CommitNewLibrary(name);
        else
            StartNewLibrary();
    }
    // Removes the shown user library's folder-set file (its database stays) and its entry.
    // The library in use cannot be removed. Returns the removed position, or -1.
    int RemoveShownLibrary();
    bool CanRemoveShownLibrary() const { return Shown > 1 && Shown != InUse; }

    // Save, before the settings are written: asks about unsaved edits. Returns whether the
    // library in use is to be reloaded from its folder-set file.
    bool Save();

    const QStringList &Libraries() const { return Names; }
    int ShownLibrary() const { return Shown; }
    int LibraryInUse() const { return InUse; }
    const FolderSet &Lists() const { return Folders; }
    bool NameFieldShown() const { return NameField; }
    bool ListsOpen() const { return !ListsClosed; }

    int PreviousLibrary = 0;
    bool LibraryChanged = false;
    bool FoldersChanged = false;

private:
    FolderList &ListOf(FolderKind kind);
    QString FileOf(int position) const;
    void LoadShown();
    void Edited();

    QString ConfigDir;
    IConfirm &Confirm;
    QStringList Names;
    int Shown = 0, InUse = 0;
    FolderSet Folders;
    bool NameField = false, ListsClosed = false;
};
