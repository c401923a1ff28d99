// formwizard.h — the first-run wizard: language, the four folder lists of the default
// library, a few playback options and the external programs, on seven pages.
#pragma once
#include "core/settings.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QStackedWidget;

class TFormWizard : public QDialog {
    Q_OBJECT
public:
    explicit TFormWizard(QWidget *parent = nullptr);
    // Walks the user through the first settings; modal. Returns whether they were saved.
    bool Run();
    // Tests run the wizard without a modal loop: the runner gets the prepared wizard and
    // says whether it saved. nullptr restores the dialog.
    using Runner = std::function<bool(TFormWizard &)>;
    static void SetRunner(Runner runner);

    // The folders the wizard works in, set by the main window before Run.
    QString ProgramDir, ConfigDir, HomeDir;
    // Whether no configuration file existed: only then an existing music database is moved
    // aside at Save, since a library built from the new folders would replace it.
    bool FirstRun = false;

    // "Find all applications": fills the encoder and player paths of the settings; the
    // ripper does the search, the main window hands it in.
    std::function<void()> FindExternalApps;
    // The folder-set file of the default library: read for the import, written at Save.
    using FolderLists = std::array<FolderList, 4>;
    std::function<bool(FolderLists &)> ReadPreviousFolders;
    std::function<bool(const FolderLists &)> WriteFolders;
    std::function<bool(const QString &caption, const QString &text)> AskYesNo;
    std::function<void()> RenewDefaultCover, FetchStationList;
    std::function<QString(const QString &)> Translate;
    std::function<void()> LanguageChanged;
    // Chooses a folder or a program file; empty when cancelled.
    std::function<QString()> ChooseFolder;
    std::function<QString()> ChooseProgram;

    void FormShow();
    void FindAllApplicationsClick();
    void ShowPage(int index);
    void AddFolderClick(int list);
    void MI_RemoveFolderClick();
    void TrackBar_FadeChange();
    void CB_LanguageSelect();
    void VertaalForm();
    void BrowseProgramClick(int program);
    void SB_SaveClick();

    QStackedWidget *PageControl1;
    QComboBox *CB_Language;
    QCheckBox *CB_RunFromUSB, *CB_NASBug, *CB_SaveOnExternal;
    // CLB_AddLocal, CLB_DontAddLocal, CLB_AddRemote, CLB_DontAddRemote.
    std::array<QListWidget *, 4> FolderListBoxes{};
    std::array<QPushButton *, 4> AddFolderButtons{};
    std::array<QLabel *, 4> FolderHeadings{};
    QCheckBox *CB_Fade, *CB_FadeManual, *CB_ScanDetails, *CB_ScanFirst;
    QSlider *TrackBar_Fade;
    QLabel *Label16, *OptionsHeading;
    // LAME, FLAC, OGG, AAC, mplayer: the status labels.
    std::array<QLabel *, 5> ProgramLabels{};
    QList<QPushButton *> NextButtons, PrevButtons;
    QPushButton *SB_Save;

private:
    QWidget *BuildPage(const QString &title, const QString &text);
    QString Tr(const QString &text) const { return Translate ? Translate(text) : text; }
    void ShowFoundPrograms();
    void ImportPreviousFolders();
};
