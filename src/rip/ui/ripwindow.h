// ripwindow.h — the CD and DVD side of the main window: the CD page with its reading log,
// buttons and entry list, the CD grid the player steps through, and the rip, fill-in and
// encoder-options windows.
#pragma once
#include "library/songrecord.h"
#include "playback/playercore.h"
#include "rip/cdpage.h"
#include "rip/encoderoptionsmodel.h"
#include "rip/riploop.h"
#include "rip/ui/formrip.h"

#include <QObject>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTemporaryDir;
class QToolButton;
class QWidget;
class EncoderJobs;
class TFormFillInCD;
class TFormLameConfig;
class TSettings;
class TrackRipper;
class TStringGrid;

// Neighbours the frame fills in; empty ones do nothing.
struct RipPorts {
    // PlayerCore::PlayCDTrack: plays track t (from 0) with the captions of its record.
    std::function<bool(int track, const NowPlaying &captions)> PlayCDTrack;
    // Stops the CD channel and nothing else: the stream and the play state stay.
    std::function<void()> StopCDChannel;
    std::function<void()> HidePanelVolume;
    // Whether a CD track plays now, and the player's stop button for it.
    std::function<bool()> CDTrackPlaying;
    std::function<void()> StopPlaying;
    std::function<void(bool enabled)> EnableMainWindow;
    // The options dialog on a page (6 "Rip CD", 7 "External Apps") with an install hint.
    std::function<void(int page, InstallHint hint)> OpenOptions;
    // The own message box's question before a ripped file overwrites `fileName`.
    std::function<bool(const QString &fileName)> AskOverwrite;
    // A ripped file whose encoder ended well: a new song of the library.
    std::function<void(const TSong &song)> AddSong;
};

class RipWindow : public QObject, private RipSteps {
    Q_OBJECT
public:
    using Translator = std::function<QString(const QString &)>;
    // Builds the two CD pages and the three windows; the frame places TabSheetCD into its
    // left page control and TabSheetCD2 into its right one.
    RipWindow(RipState &state, TSettings &settings, EncoderOptionRecords records, Translator translate,
              QWidget *frame);
    ~RipWindow() override;

    RipPorts Ports;
    // The CD grid as the player's CD list (PlayerSources::CD).
    SourceListPort &CDList();

    void SB_ReadCDClick();
    void ComboBox1Select();
    void SB_CDTextClick();
    void SB_ReadDVDClick();
    void SB_RipCDClick();
    void StringGridCDClick();
    void StringGridCDEditingDone();
    void StringGridCDDblClick();
    void PlayTrack(int track);
    void SpeedButton12Click(); // eject
    // The CD grid's fill-in commands: Artist, Album, Year, Genre.
    void MenuItem44Click();
    void MenuItem50Click();
    void MenuItem52Click();
    void MenuItem53Click();
    // Encodes the ripped WAV of track `track` (from 0) with the rip window's choices; the
    // file joins the library when its encoder has ended well.
    void Encode(int track) override;
    // The encoder configuration window on encoder `encoder`'s tab, modally.
    void ShowEncoderConfig(int encoder);
    // Where the cover cache is and where the private folder of the WAV files is made.
    void SetFolders(const QString &configDir, const QString &tempDir);
    // The folder this run's WAV files go to (made on first use, only for this user).
    QString WavFolder();
    // The close of the program: this run's WAV folder goes, whatever a rip left in it.
    void RemoveWavFolder();
    EncoderJobs &Encoders() { return *Jobs; }
    RipLoop &Loop() { return *Rip; }
    // Opens an editor on the current cell (F2 or typing in the grid).
    void EditCurrentCell();

    QWidget *TabSheetCD = nullptr;  // "CD" page of the left page control
    QWidget *TabSheetCD2 = nullptr; // "CD" page of the right page control
    QPlainTextEdit *Memo1 = nullptr;
    QToolButton *SB_ReadCD = nullptr, *SB_ReadDVD = nullptr, *SpeedButton12 = nullptr, *SB_CDText = nullptr,
                *SB_RipCD = nullptr;
    QLabel *LabelCDEntry = nullptr;
    QComboBox *ComboBox1 = nullptr;
    TStringGrid *StringGridCD = nullptr;
    QMenu *PM_CD = nullptr;

    std::unique_ptr<TFormRip> FormRip;
    std::unique_ptr<TFormFillInCD> FormFillInCD;
    std::unique_ptr<TFormLameConfig> FormLameConfig;

    CDPage Page;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class CDListPort;
    void BuildReadPage();
    void BuildGridPage();
    void ShowPage(); // the page's texts into the widgets
    void BuildRipPorts();
    void FillIn(int cdColumn);
    void RipStarting(const RipChoices &choices, const QPixmap &cover);
    // The rip loop's steps.
    void RipTrack(int track, Done done) override;
    void Cancel() override;
    QString Tr(const QString &text) const;

    RipState &State;
    TSettings &Settings;
    Translator Translate;
    std::unique_ptr<CDListPort> List;
    QLineEdit *CellEditor = nullptr;
    int EditRow = 0, EditCol = 0;
    bool Editing = false;
    QString ConfigDir, TempDir;
    std::unique_ptr<QTemporaryDir> RipFolder;
    std::unique_ptr<EncoderOptionRecords> Records;
    int RipRuns = 0;
    TrackRipper *Ripper = nullptr;
    EncoderJobs *Jobs = nullptr;
    RipLoop *Rip = nullptr;
};
