// formconfig.h — the options dialog. A few of its controls double as live settings that
// other code reads directly (minimize on close, network control, the lyric sources).
#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <functional>

class QPushButton;

class TFormConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfig(QWidget *parent = nullptr);
    void SpinEditFontGridsChange();
    void SpinEditFontMemoChange();
    // The user switched "Enable external network control": starts or stops the listener.
    void CB_NetworkControlChange();
    // Adds a lyric source as a checked item unless it is listed already.
    void AddLyricsSource(const QString &path);

    QCheckBox *CB_MinimizeOnClose, *CB_NetworkControl;
    QPlainTextEdit *Memo_IP;
    QLineEdit *Edit_Port = nullptr; // the remote-control port, fixed: shown, not editable
    QListWidget *CLB_Lyrics;
    QSpinBox *SpinEditFontGrids, *SpinEditFontMemo;
    // The grids the grid font size applies to, handed in by the main window.
    QList<QWidget *> FontGrids;

    // "Configuration" of the rip encoder: the encoder options window on the chosen
    // encoder's tab; "Try to find all applications": the encoder and player search. Both
    // belong to the ripper, which the main window hands in here.
    std::function<void()> ShowEncoderConfig;
    // The remote-control listener belongs to the remote side, handed in by the main window.
    std::function<void()> StartRemoteListener, StopRemoteListener;
    std::function<bool()> RemoteListenerRunning;
    std::function<void()> FindExternalApps;
    void SpeedButton4Click();
    void FindAllApplicationsClick();
    // The install hints of the LAME and FLAC encoders.
    void Label29Click();
    void Label32Click();
    QPushButton *SpeedButton4, *SB_FindApps;
};
