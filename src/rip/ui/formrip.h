// formrip.h — the window "Rip CD/DVD": the tracks to rip with their texts, the encoder, the
// folder patterns and the cover, and the rip loop's run with its two progress bars. The
// loop never blocks the window: "Cancel" stops it between blocks.
#pragma once
#include "rip/encoderjobs.h"
#include "rip/riploop.h"
#include "rip/ripstate.h"

#include <QDialog>
#include <QPixmap>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;
class QToolButton;
class TSettings;
class TStringGrid;

constexpr int kRipGridColumns = 11; // Rip, Track, Artist, Title, Album, Year, Genre, Composer,
                                    // Original Artist, Copyright, Comment
constexpr int kOptionsPageRipCD = 6, kOptionsPageExternalApps = 7;
enum InstallHint { kNoHint = 0, kLameHint = 1, kFlacHint = 2 };

struct FormRipPorts {
    // Opens the options dialog on a page, with an install hint on the external apps page.
    std::function<void(int page, InstallHint hint)> OpenOptions;
    std::function<bool()> CDTrackPlaying;
    std::function<void()> StopCDTrack;
    std::function<void(bool enabled)> EnableMainWindow;
    // "Fill in Artist", "… Album", "… Year", "… Genre": the CD grid's own commands, which
    // write the CD grid and this grid alike (the CD grid's column 1, 3, 5 or 6).
    std::function<void(int cdColumn)> FillInFromCDGrid;
    // Opens the fill-in dialog for one of this grid's credit columns (7 to 10).
    std::function<void(const QString &caption, int ripColumn)> FillInCredit;
    // The loop is about to start with these choices.
    std::function<void(const RipChoices &choices, const QPixmap &cover)> RipStarting;
};

class TFormRip : public QDialog {
    Q_OBJECT
public:
    using Translator = std::function<QString(const QString &)>;
    TFormRip(RipState &state, TSettings &settings, Translator translate, QWidget *parent = nullptr);

    FormRipPorts Ports;
    RipLoop *Loop = nullptr; // set by whoever owns the steps
    QString ConfigDir;       // the cover cache is its "cache" folder
    QPixmap Background, PlaceholderCover;

    // Fills rows, labels and the compilation choice from the CD grid (its rows as the CD
    // page shows them; row 0 holds the titles) and the track records.
    void Prepare(const QVector<QStringList> &cdGrid, const QString &cddbId);
    void FormShow();
    void SpeedButton2Click(); // the rip loop
    void SpeedButton1Click(); // "Cancel": stops a running rip, else closes
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SB_SearchCDCoverClick();
    void CB_EncoderSelect();
    void CB_EncoderChange();
    void Image2Click();
    void MI_ClearCoverClick();
    void LoadCover(const QString &file); // the picture of "Load new CD Cover"
    void StringGrid1EditingDone();
    // The inline editors of LB_Artist, LB_Album, LB_Genre and LB_Year (0..3).
    void LabelClick(int editor);
    void EditDone(int editor);
    void EditEscape(int editor);
    bool Compilation() const { return IsCompilation; }

    QLabel *Image1, *LB_Artist, *LB_Album, *LB_Released, *LB_Year, *LB_Genre2, *LB_Genre, *Label18, *LB_cddb;
    QCheckBox *CB_Various, *CB_NoFade, *CB_CopyCDCover, *CB_Include, *CheckBox1, *CB_MakePDF;
    QToolButton *SB_SearchCDCover, *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *EditRipArtist, *EditRipVarious;
    QLabel *Image2;
    TStringGrid *StringGrid1;
    QLabel *LB_Encodewith, *Label3;
    QComboBox *CB_Encoder;
    QRadioButton *RB_Artist, *RB_Varia;
    QProgressBar *ProgressBarRip, *ProgressBarTracks;
    QMenu *PopupMenu1, *PopupMenu2;
    QString SavedFormatSingle, SavedFormatCompilation;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QString Tr(const QString &text) const;
    void Build();
    void FitColumns();
    void SetRunning(bool running);
    void LoopFinished(bool completed, const QString &error);
    void EditCell(int col, int row);
    QLineEdit *Editor(int editor) const;
    QLabel *EditorLabel(int editor) const;

    RipState &State;
    TSettings &Settings;
    Translator Translate;
    QWidget *Controls = nullptr; // everything but "Cancel": disabled while ripping
    QLineEdit *CellEditor = nullptr;
    int EditRow = 0, EditCol = 0;
    bool IsCompilation = false;
    bool CoverShown = false;
    bool Running = false;
};
