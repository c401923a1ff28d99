// folderspageview.h — the options dialog's "Local Folders" page: the library chooser, the
// new-library toggle and its name field, "Remove Library", the four folder lists with their
// "Add folder" buttons and "Remove Folder" menus and the folder options.
// The widgets show LibraryFoldersPage and hand the user's actions to it.
#pragma once
#include "library/libraryfolderspage.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TFormShowMyDialog;

class FoldersPageView : public QWidget, public IConfirm {
    Q_OBJECT
public:
    // What the page needs of the program; empty ones do nothing.
    struct Surroundings {
        QString ConfigDir;
        std::function<QString(const QString &)> Vertaal;
        TFormShowMyDialog *Dialog = nullptr;
        std::function<QString()> ChooseFolder;
        QComboBox *MainChooser = nullptr; // the main window's library chooser
        std::function<void()> ReloadLibraryInUse;
    };
    FoldersPageView(Surroundings around, QWidget *parent = nullptr);

    // The dialog opens: the main chooser's libraries and the lists of the library in use.
    void FormShow();
    // Save, before the settings are written: the save question and the folder options.
    void StoreSettings();
    // Save, after the settings were written: the library in use reloaded when its
    // folders changed.
    void AfterSave();
    // The dialog's language changed: the list captions, their "Add folder" buttons and the
    // SAMBA workaround follow it.
    void LoadLanguage();

    void CB_LibraryChange();
    void SB_NewLibraryClick();
    void Edit_LibraryEscape();
    void Button15Click(); // "Remove Library"
    void AddFolderClick(FolderKind kind); // Button7 .. Button10
    void RemoveFolderClick(FolderKind kind); // MI_RemoveFolder1 .. 4
    void FolderClickCheck(FolderKind kind, int row);

    bool AskSaveLibrary(const QString &libraryName) override;
    void Tell(const QString &message) override;

    QComboBox *CB_Library;
    QToolButton *SB_NewLibrary;
    QLineEdit *Edit_Library;
    QPushButton *Button15;
    // In the order of FolderKind: CBL_IncludeLocale, CBL_ExcludeLocale, CBL_IncludeExternal,
    // CBL_ExcludeExternal, and their "Add folder" buttons Button7, Button8, Button9, Button10.
    std::array<QListWidget *, 4> FolderLists{};
    std::array<QPushButton *, 4> AddButtons{};
    std::array<QLabel *, 4> ListCaptions{};
    QCheckBox *CB_NasBug, *CB_SaveOnExternal, *CB_DeleteMacOSFiles;
    LibraryFoldersPage State;

private:
    QString Tr(const QString &text) const;
    void ShowState();
    Surroundings Around;
    bool Showing = false; // the widgets are being filled: their signals are no user's
    bool ReloadDue = false;
};
