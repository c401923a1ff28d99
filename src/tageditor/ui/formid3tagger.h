// formid3tagger.h — the tag editor window "ID3 Tagger": the work list of songs, the field
// editors bound to the song fields, the log, and the tools that go through the work list.
#pragma once
#include "tageditor/ui/taggersurroundings.h"
#include "tageditor/fieldmenu.h"
#include "tageditor/taggermodel.h"
#include "tageditor/taggerpicture.h"
#include "tageditor/tagsaveservice.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

class TFormFillTagFromFile;

// One bound editor: its field, the name its log lines carry, and the editor. The binding's
// index is kept in the "Tag" property of the editor, its apply button and clear menu item.
struct TTagBinding {
    TTagItem Item;
    QString DisplayName;
    QLineEdit *Editor;
};

class TFormID3Tagger : public QDialog {
    Q_OBJECT
public:
    explicit TFormID3Tagger(QWidget *parent = nullptr);

    // The work list and its marks; the opener fills it before the window shows.
    TaggerModel Model;
    // The library records the copies were made from: "Reload" and the rename lines read
    // them, and the save carries its results into them.
    std::vector<TSong> *LibrarySongs = nullptr;
    // The save changed library records: the music database is to be written.
    std::function<void()> SongsChanged;
    // A save renamed or moved files: the library's database on disk is to follow at once.
    std::function<void()> FilesMoved;
    // Plays a file from outside the library, and stops playing (the listen buttons).
    std::function<void(const QString &file)> PlayFile;
    std::function<void()> StopPlaying;
    // The mask dialog the action button opens, and how a dialog is shown modally (tests
    // answer in place of the user).
    TFormFillTagFromFile *MaskDialog = nullptr;
    TaggerSurroundings Around;
    std::function<int(QDialog &)> ShowModal;

    // Life of the window. Every way of closing (Esc, the title bar) comes through reject,
    // which asks the close question first.
    void reject() override;
    void FormShow();
    void FormCloseQuery(bool &canClose);
    void FormClose();

    // Rows and editors.
    void ListBox1Click();
    void LoadSelectedSong(QObject *sender);
    void ShowSong();
    void LogFmt(const QString &line, bool processMessages = false);
    std::vector<int> SelectedRows() const;

    // Field operations through the bindings.
    void ApplyToSong(int row, int binding, TagOperation operation);
    void ApplyToSelection(int binding, TagOperation operation);
    void ClearInSelection(int binding);
    void CommitPendingEdit();
    void FieldChange(QLineEdit *editor);
    void FieldAction(QObject *sender);

    // Commands.
    void MI_SelectAllClick();
    void MI_SelectNoneClick();
    void MI_InvertSelectClick();
    void MI_ClearAllClick();
    void MI_ImportClick();
    void MI_ExportClick();
    void Button12Click();
    void SB_Reload1Click();
    void SB_ActionDialogClick();
    void SB_FileToTagClick();
    // New names for the selected rows from the rename mask; the file-name editor's name.
    void SB_TagToFileClick();
    void Edit_FileEditingDone();
    // Renames and writes every marked row (SB_Save, MI_Save, the close question's YES).
    void MI_SaveClick();
    void SB_PlayClick();
    void SB_StopClick();
    // A save handed in by a test in place of the writers.
    std::function<void(TFormID3Tagger &)> SaveHandler;
    TagSaveService Saver;
    // How the row loader reads the loaded row's embedded picture: SpeedButton1Click unless a
    // test hands in its own.
    std::function<void(TFormID3Tagger &)> ReadPicture;
    // The open and save dialogs; tests answer in place of the user. Empty: cancelled.
    std::function<QString(const QString &filter)> ChooseOpenFile;
    std::function<QString(const QString &defaultSuffix, const QString &filter)> ChooseSaveFile;

    // The lyrics tab.
    void LoadLyrics();
    void LoadLyricsFromTag();
    void LoadLyricsFromStore();
    void SaveLyricsToStore();
    QString LyricsStoreFile() const;
    void Memo2Change();
    void CB_IncludeLyricClick();
    void SB_OpenLyricClick();
    void SB_Empty_LyricClick();
    void SB_SaveLyricLocalStorageClick();
    void SB_ReloadLyricClick();
    void SB_SaveAsLyricClick();
    void SB_ReloadLyric1Click();
    void SB_ReloadLyricFromTagClick();
    void SpeedButton2Click();
    void SpeedButton3Click();

    // The CUE sheet tab.
    void ReadCueSheet();
    void SB_SaveCUEClick();
    void SB_OpenCUEClick();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void SpeedButton11Click();
    void SB_PlayFromCueClick();
    void SB_Stop2Click();

    // The picture tab.
    void SpeedButton1Click();
    void Image2Click();
    void CB_IncludeCDCoverClick();
    void SB_SavePictureAsClick();
    void SB_ClearPictureClick();
    void SB_SearchCDCoverClick();
    void SB_OnlineCDCoverClick();
    void ButtonID3Selected_PicturesClick();
    // What the picture tab shows for the loaded row.
    const TaggerPicture &ShownPicture() const { return Shown; }

    // The field menu: filled afresh before it opens.
    void Edit_GroupTitleContextPopup(QLineEdit *editor);
    void actCapsAllExecute(QAction *action);
    void actLowerAllExecute(QAction *action);
    void TextClear(QAction *item);
    void TextCut(QAction *item);
    void TextCopy(QAction *item);
    void TextPaste(QAction *item);

    std::vector<TTagBinding> FieldBindings;
    QLineEdit *PendingEdit = nullptr;

    // Left: the list of songs and the log.
    QTabWidget *PageControl1;
    QWidget *Selected, *Browser;
    QListWidget *ListBox1;
    QGroupBox *GroupBox3;
    QPlainTextEdit *Memo1;
    // Top right: the file of the row.
    QGroupBox *GroupBoxFileInfo;
    QLabel *Label1, *Label16, *LB_Size;
    QLineEdit *Edit_File;
    // The field editors, their captions and apply buttons.
    QTabWidget *PageControl2;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5;
    QLineEdit *Edit_Artist, *Edit_Orchestra, *Edit_Conductor, *Edit_Interpreted, *Edit_GroupTitle, *Edit_title,
        *Edit_SubTitle, *Edit_Track, *Edit_Album, *Edit_Year, *Edit_Genre, *Edit_Encoded, *Edit_Comment,
        *Edit_Composer, *Edit_OrigArtist, *Edit_OrigTitle, *Edit_OrigYear, *Edit_Copyright;
    QLabel *LB_Title, *LB_Artist, *LB_Album, *LB_Album2, *LB_Year, *LB_Comment, *LB_Composer, *LB_OrigArtist,
        *LB_Copyright, *LB_Encoded, *LB_Track;
    QPushButton *Button2, *Button17, *Button18, *Button19, *Button13, *Button3, *Button11, *Button4, *Button10,
        *Button5, *Button6, *Button7, *Button14, *Button15, *Button8, *Button12;
    QToolButton *SB_Reload1;
    QCheckBox *CB_IncludeLyric;
    QPlainTextEdit *Memo2; // the lyrics editor of the lyrics tab
    QToolButton *SB_OpenLyric, *SB_Empty_Lyric, *SB_SaveLyricLocalStorage, *SB_ReloadLyric, *SB_SaveAsLyric,
        *SB_ReloadLyric1, *SB_ReloadLyricFromTag, *SpeedButton2, *SpeedButton3;
    QLabel *Label3, *Label4;
    // The CUE sheet tab: the grid's rows are the tracks, columns number, artist, title, time.
    QLabel *Label_CUE;
    QLineEdit *Edit_AlbumCUE;
    QTableWidget *StringGridCue;
    QToolButton *SB_OpenCUE, *SB_SaveCUE, *SB_HelpCUE, *SpeedButton8, *SpeedButton9, *SB_PlayFromCue,
        *SpeedButton11, *SB_Stop2;
    // The picture tab.
    QScrollArea *ScrollBox1;
    QCheckBox *CB_IncludeCDCover;
    QLabel *Image2, *Label2, *Label14;
    QToolButton *SB_SavePictureAs, *SB_ClearPicture, *SB_SearchCDCover, *SB_OnlineCDCover, *SpeedButton1;
    QPushButton *ButtonID3Selected_Pictures, *Button1;
    // Tool bar and status bar.
    QToolButton *SB_Play, *SB_Stop, *SB_Save, *SB_ActionDialog, *SB_FileToTag, *SB_TagToFile;
    QLabel *LB_MaskFiletoTag, *LB_MaskTagToFile;
    QStatusBar *StatusBar1;
    // The list's menu and the field menu with its actions.
    QMenu *PopupMenu1, *PopupMenu2, *MI_Select, *MI_Clear, *MI_Actions;
    QAction *MI_SelectAll, *MI_SelectNone, *MI_InvertSelect, *MI_ClearTitle, *MI_ClearArtist, *MI_ClearAlbum,
        *MI_ClearYear, *MI_ClearTrack, *MI_ClearGenre, *MI_ClearComment, *MI_ClearComposer, *MI_ClearOrigArtist,
        *MI_ClearCopyright, *MI_ClearURL, *MI_ClearEncoded, *MI_ClearAll, *MI_Fill, *MI_Rename, *MI_Import,
        *MI_Export, *MI_Save;
    QAction *actCapsFirst, *actCapsFirstEach, *actCapsAll, *actLowerAll, *actClear, *actCapsFirstSelection,
        *actCapsFirstEachSelection, *actCapsAllSelection, *actClearSelection, *actRenumber;

    // Whether a load is waiting for the event loop.
    bool LoadPending() const { return LoadQueued; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void BuildMenus();
    void BindField(TTagItem item, QLineEdit *editor, QPushButton *apply, QAction *clear);
    void TranslateCaptions();
    void ShowMasks();
    void ReadWordLists();
    QAction *MenuActionFor(FieldMenuAction action) const;
    int BindingOf(const QObject *sender) const;
    QString Tr(const QString &text) const { return Around.Tr(text); }

    // One tool button of a tab's button row; a row without a handler stays unconnected.
    struct TabButton {
        QToolButton *TFormID3Tagger::*Member;
        const char *Caption;
        void (TFormID3Tagger::*Handler)();
    };
    void AddTabButtons(QWidget *parent, QBoxLayout *row, std::initializer_list<TabButton> table);
    // The message of the tabs' buttons that are placed but have no work yet.
    static constexpr const char *kWorkInProgress = "Work in progress - BUTTON not yet assigned";
    void BuildLyricsTab();
    void BuildCueTab();
    void BuildPictureTab();
    void TranslateTabs();
    TagSaveRequest SaveRequestFor(int row) const;
    // The library record of a row: the file as it is on disk. Null when the row has none.
    const TSong *RecordOf(int row) const;
    void ShowPicture(const TaggerPicture &picture, bool include);
    void ClearShownPicture();
    void MarkPictureChange(int row);
    QString GivenPictureFile();
    QString CoverCacheDir() const;

    bool Filling = false; // the window itself sets the editors: no user edit
    int LyricsRow = -1;   // the row whose lyrics the lyrics editor holds
    int PictureRow = -1;  // the row whose picture the picture tab shows
    TaggerPicture Shown;
    QSet<int> LyricsLeftOut; // rows whose lyrics the user chose not to save
    bool LoadQueued = false;
};

