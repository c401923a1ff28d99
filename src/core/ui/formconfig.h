// formconfig.h — the options dialog. A few of its controls double as live settings that
// other code reads directly (minimize on close, network control, the lyric sources).
#pragma once
#include "core/ui/configappspage.h"
#include "core/ui/configcachepage.h"
#include "core/ui/configgeneralpage.h"
#include "core/ui/configguipage.h"
#include "core/ui/configlyricspage.h"
#include "core/ui/configmusicinfopage.h"
#include "core/ui/configupdatespage.h"
#include "core/webhosts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QLabel>
#include <QTabWidget>

#include <array>
#include <functional>

class QPushButton;

class TFormConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfig(QWidget *parent = nullptr);
    // Fills the controls from the settings and from Hosts; run before the dialog shows.
    void FormShow();
    // Copies the controls back into the settings and Hosts, then lets the main window
    // apply and store them (OnSave); closes the dialog.
    void SB_SaveClick();
    // Restores what the dialog changed live: the language and "Minimize On Close".
    void SB_CancelClick();
    // Shows the dialog modally after FormShow; true when it was saved.
    bool Run();

    // The font sizes apply to the main window at once, while the dialog is still open;
    // only Save stores them.
    void SpinEditFontGridsChange();
    void SpinEditFontMemoChange();
    // The user switched "Enable external network control": starts or stops the listener.
    void CB_NetworkControlChange();
    // Adds a lyric source as a checked item unless it is listed already.
    void AddLyricsSource(const QString &path);

    QTabWidget *PageControl1;
    // The general page's rows; other subsystems add their own rows to it.
    QFormLayout *GeneralLayout;
    QComboBox *CB_Language;
    QCheckBox *CB_MinimizeOnClose, *CB_NetworkControl;
    QPlainTextEdit *Memo_IP;
    QLineEdit *Edit_Port = nullptr; // the remote-control port, fixed: shown, not editable
    QListWidget *CLB_Lyrics;

    // The pages, each in a unit of its own.
    ConfigGeneralPage *General = nullptr;
    ConfigLyricsPage *Lyrics = nullptr;
    ConfigCachePage *Cache;
    ConfigGuiPage *Gui;
    ConfigAppsPage *Apps;
    ConfigMusicInfoPage *MusicInfo;
    ConfigUpdatesPage *Updates;
    // The GUI page's font sizes, which the start-up loads.
    QSpinBox *SpinEditFontGrids, *SpinEditFontMemo;
    // The main window's lists and grids, and its memos, that the two font sizes apply to;
    // handed in by the main window.
    std::function<QList<QWidget *>()> FontGrids, FontMemos;
    // The player's picture and the product's address below the pages (empty: hidden); the
    // address opens in the browser.
    QLabel *Image1, *Label48;
    std::function<void(const QString &url)> BrowseTo;
    // The links of the dialog. An address the web hosts leave empty opens nothing: the
    // user is told where to set it.
    void Label35Click();     // the DVD player's home page
    void LB_OffsetInfoClick(); // the CD drives' read offsets
    void Label48Click();     // the product's site
    void LB_OffsetInfoMouseEnter();
    void LB_OffsetInfoMouseLeave();

    // The language look-up of the main window and the emptying of its cache, handed in;
    // without them the dialog stays English.
    std::function<QString(const QString &)> Vertaal;
    std::function<void()> EmptyTranslationCache;
    // Translates the dialog's captions from their English texts. The cache is emptied
    // first: the language may just have changed.
    void LoadLanguage();
    // The user chose a language: it is the setting at once (Cancel puts the old one back)
    // and the dialog follows it.
    void CB_LanguageSelect();
    // Adds a page whose caption follows the language, at position (-1: after the others).
    void AddTranslatedPage(QWidget *page, const QString &caption, int position = -1);

    // "Rip CD": the target folder, the file-name masks of a single artist's CD and of a
    // compilation, the encoder and the name options.
    QLineEdit *Edit_Target, *Edit_FormatSingle, *Edit_FormatCompilation;
    QComboBox *CB_Encoder;
    QCheckBox *CB_Upcase, *CB_Check_The;
    QPushButton *SpeedButton5;
    QLabel *Label_Encoder, *Label_Target, *Label_FormatSingle, *Label_FormatCompilation;

    // "Devices": the output device (entry position = the audio engine's device number) and
    // the output buffer in ms. ListDevices names the engine's devices, handed in.
    QComboBox *CB_Device;
    QSpinBox *SE_Buffer;
    // The optical drive (its text is the setting), the drive's read offset and mono output:
    // shown, not yet usable. LB_OffsetInfo is the link to the drive-offset page.
    QComboBox *CB_Optical;
    QSpinBox *SpinEdit1;
    QCheckBox *CB_Mono;
    QLabel *LB_OffsetInfo;
    std::function<QStringList()> ListDevices;
    // The device chosen, or -1 when none is listed.
    int ChosenDevice() const { return CB_Device->count() > 0 ? CB_Device->currentIndex() : -1; }

    // The web hosts, in the order of struct WebHosts; the key and the secret are masked.
    std::array<QLineEdit *, 12> HostEdits{};
    WebHosts Hosts;              // what the page shows; set by the main window before Run
    WebHosts HostsFromControls() const;

    // The language list's files and a plug-in folder live beside the program; the user's
    // plug-ins in the configuration folder.
    QString ProgramDir, ConfigDir;
    // Whether the last Save switched "Try to show all columns": the grids size their columns again.
    bool ColumnsChanged = false;
    // Applies and stores what Save copied: the main window's part.
    std::function<void(bool languageChanged)> OnSave;
    std::function<QString()> ChooseFolder;
    // The folders page, which the library adds: filled at show, asked to store its part
    // before the settings are written, and told after they were (it may reload the library).
    std::function<void()> ShowFoldersPage, StoreFoldersPage, FoldersPageSaved;
    // The folders page translates its own captions when the dialog's language changes.
    std::function<void()> LoadLanguageFoldersPage;

    // "Configuration" of the rip encoder: the encoder options window on the chosen
    // encoder's tab; "Try to find all applications" (External Apps): the encoder and player
    // search. Both belong to the ripper, which the main window hands in here.
    std::function<void(int encoder)> ShowEncoderConfig;
    // The remote-control listener belongs to the remote side, handed in by the main window.
    std::function<void()> StartRemoteListener, StopRemoteListener;
    std::function<bool()> RemoteListenerRunning;
    std::function<void()> FindExternalApps;
    void SpeedButton4Click();
    void FindAllApplicationsClick();
    // The install hints of the LAME and FLAC encoders.
    void Label29Click();
    void Label32Click();
    QPushButton *SpeedButton4, *SB_Save, *SB_Cancel;
    QLabel *Label_Language;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildRipPage();
    QWidget *BuildHostsPage();
    QWidget *BuildDevicesPage();
    QString Tr(const QString &text) const { return Vertaal ? Vertaal(text) : text; }
    void OpenSite(const QString &address);
    QString LanguageAtShow;
    bool MinimizeAtShow = false;
};
