// formconfig.h — the options dialog. A few of its controls double as live settings that
// other code reads directly (minimize on close, network control, the lyric sources).
#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>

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
};
