// ripwindow.h — the CD and DVD side of the main window: the CD page with its reading log,
// buttons and entry list, the CD grid the player steps through, and the rip, fill-in and
// encoder-options windows.
#pragma once
#include "playback/playercore.h"
#include "rip/cdpage.h"
#include "rip/encoderoptionsmodel.h"

#include <QObject>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QWidget;
class TFormFillInCD;
class TFormLameConfig;
class TFormRip;
class TSettings;
class TStringGrid;

// Neighbours the frame fills in; empty ones do nothing.
struct RipPorts {
    // PlayerCore::PlayCDTrack: plays track t (from 0) with the captions of its record.
    std::function<bool(int track, const NowPlaying &captions)> PlayCDTrack;
    // Stops the CD channel and nothing else: the stream and the play state stay.
    std::function<void()> StopCDChannel;
    std::function<void()> HidePanelVolume;
};

class RipWindow : public QObject {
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
    QString Tr(const QString &text) const;

    RipState &State;
    TSettings &Settings;
    Translator Translate;
    std::unique_ptr<CDListPort> List;
    QLineEdit *CellEditor = nullptr;
    int EditRow = 0, EditCol = 0;
    bool Editing = false;
};
