/*
 * Edits change the lists in memory and raise LibraryChanged; ChangeLibrary is where they are
 * written to a folder-set file or dropped, after which the lists are read again from disk.
 * Starting a library, removing one and saving all go through it, often with the position already
 * shown. FoldersChanged is kept apart, because it tells the caller of Save whether the library in
 * use needs a reload. Open has to run first, as it supplies the names and positions the rest
 * relies on.
 */
#include "library/libraryfolderspage.h"

#include "core/debuglog.h"

#include <QFile>
#include <utility>

LibraryFoldersPage::LibraryFoldersPage(QString configDir, IConfirm &confirm)
    : ConfigDir(std::move(configDir)), Confirm(confirm) {}

void LibraryFoldersPage::Open(const QStringList &libraries, int inUse, const FolderSet &inUseLists) {
    Names = libraries;
    // A position outside the list falls back to 0, which is also the value for an empty list.
    InUse = inUse >= 0 && inUse < Names.size() ? inUse : 0;
    Shown = InUse;
    PreviousLibrary = Shown;
    LibraryChanged = false;
    FoldersChanged = false;
    Folders = inUseLists;
}

QString LibraryFoldersPage::FileOf(int position) const {
    return FolderSetFileName(ConfigDir, position, Names.value(position));
}

void LibraryFoldersPage::ChangeLibrary(int position) {
    if (Names.isEmpty() || position < 0 || position >= Names.size())
        return;
    // The pending edits belong to PreviousLibrary, so the question and the file name use that
    // position, not the one being switched to.
    if (LibraryChanged) {
        if (Confirm.AskSaveLibrary(Names.value(PreviousLibrary))) {
            const QString file = FileOf(PreviousLibrary);
            DebugLogAlways("Saving Library to " + file);
            QString error;
            if (!WriteFolderSetFile(file, Folders, &error)) {
                // The edits stay on the page, so the user can try again or keep them.
                Confirm.Tell(error);
                return;
            }
        } else {
            FoldersChanged = false;
        }
        LibraryChanged = false;
    }
    Shown = position;
    LoadShown();
    LibraryChanged = false;
    PreviousLibrary = Shown;
}

void LibraryFoldersPage::LoadShown() {
    QString error;
    const std::optional<FolderSet> set = ReadFolderSetFile(FileOf(Shown), &error);
    // A failed read shows empty lists rather than leaving those of the library shown before, and
    // the error is told.
    Folders = set.value_or(FolderSet{});
    if (!set)
        Confirm.Tell(error);
}

FolderList &LibraryFoldersPage::ListOf(FolderKind kind) {
    switch (kind) {
    case FolderKind::IncludeLocal:
        return Folders.IncludeLocal;
    case FolderKind::ExcludeLocal:
        return Folders.ExcludeLocal;
    case FolderKind::IncludeExternal:
        return Folders.IncludeExternal;
    case FolderKind::ExcludeExternal:
        break;
    }
    return Folders.ExcludeExternal;
}

void LibraryFoldersPage::Edited() {
    // Only an edit of the library in use changes what is loaded now.
    if (Shown == InUse)
        FoldersChanged = true;
    LibraryChanged = true;
}

void LibraryFoldersPage::AddFolder(FolderKind kind, const QString &folder) {
    if (folder.isEmpty() || ListsClosed)
        return;
    ListOf(kind).Add(folder, true);
    Edited();
}

void LibraryFoldersPage::RemoveFolder(FolderKind kind, int index) {
    FolderList &list = ListOf(kind);
    if (ListsClosed || index < 0 || index >= list.Count())
        return;
    list.Delete(index);
    Edited();
}

void LibraryFoldersPage::SetFolderEnabled(FolderKind kind, int index, bool on) {
    FolderList &list = ListOf(kind);
    // Setting the state a folder already has counts as no edit, so it raises no save question
    // later.
    if (ListsClosed || index < 0 || index >= list.Count() || list.IsEnabled(index) == on)
        return;
    list.SetEnabled(index, on);
    Edited();
}

void LibraryFoldersPage::StartNewLibrary() {
    // Must run before the lists are emptied, since it asks about pending edits and writes what
    // Folders holds at that moment.
    ChangeLibrary(Shown);
    Folders = FolderSet{};
    NameField = true;
    ListsClosed = true;
}

bool LibraryFoldersPage::CommitNewLibrary(const QString &name) {
    if (!NameField)
        return false;
    bool added = false;
    if (name.isEmpty()) {
        NameField = false;
        ListsClosed = false;
        // Nothing was added, so this reloads the shown library's lists, which StartNewLibrary had
        // emptied.
        ChangeLibrary(Shown);
    } else {
        // Checked here, not only while typing: a pasted name reaches this point as it is.
        QString problem = LibraryNameProblem(name, Names);
        if (problem.isEmpty() && (name.contains('*') || name.contains(':') || name.contains('?')))
            problem = "The name cannot be used as a file name";
        if (!problem.isEmpty()) {
            Confirm.Tell(problem + ": " + name);
            return false;
        }
        NameField = false;
        ListsClosed = false;
        Names << name;
        // Appending leaves the earlier positions as they were, so InUse stays valid.
        Shown = static_cast<int>(Names.size()) - 1;
        Folders = FolderSet{};
        LibraryChanged = true; // its empty lists are written under its name at the next save question
        added = true;
    }
    PreviousLibrary = Shown;
    return added;
}

// The file goes first: its name is built from the entry, and a failed deletion returns with names
// and positions unchanged. A file that does not exist is no obstacle, and the entry is still
// removed.
int LibraryFoldersPage::RemoveShownLibrary() {
    if (!CanRemoveShownLibrary())
        return -1;
    const int removed = Shown;
    const QString file = FileOf(removed);
    DebugLogAlways("Deleting " + file);
    if (QFile::exists(file) && !QFile::remove(file)) {
        Confirm.Tell("Could not delete " + file);
        return -1;
    }
    Names.removeAt(removed);
    // Later entries move down by one: with InUse 4 and position 2 removed, the library in use is
    // now at 3.
    if (InUse > removed)
        --InUse;
    // The removed library's edits went with its file.
    LibraryChanged = false;
    // CanRemoveShownLibrary guarantees a removed position of at least 2, so this is at least 1.
    // LibraryChanged is already false, so the call loads without asking.
    Shown = removed - 1;
    ChangeLibrary(Shown);
    return removed;
}

// Passing the shown position runs the save question without switching libraries. The result is
// false if only another library was edited.
bool LibraryFoldersPage::Save() {
    if (LibraryChanged)
        ChangeLibrary(Shown);
    return FoldersChanged;
}
