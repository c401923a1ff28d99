// formfilltagfromfile.h — the mask dialog "Tagger": fills the tag editor's rows from their
// file names or plans new file names from their tags, by a mask; keeps the stored masks
// (ListBox1, kept in the configuration file).
#pragma once
#include "tageditor/tagmasks.h"
#include "tageditor/ui/taggersurroundings.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <vector>

class TFormID3Tagger;

class TFormFillTagFromFile : public QDialog {
    Q_OBJECT
public:
    explicit TFormFillTagFromFile(QWidget *parent = nullptr);

    // The tag editor whose selected rows the dialog works on.
    TFormID3Tagger *Tagger = nullptr;
    TaggerSurroundings Around;

    void FormShow();
    void ComboBox1Select();
    void ComboBox2Change();
    void ListBox1DblClick();
    void SpeedButton2Click();
    void SpeedButton6Click();
    void SpeedButton5Click();
    void Button1Click();

    // The decoders on the tag editor's rows; the parse also shows its result.
    QString DecodeToFilename(const QString &mask, int row) const;
    FileNameFields DecodeFromFilename(const QString &text, const QString &mask);
    bool FillMode() const { return ComboBox1->currentIndex() == 0; }

    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3; // "TAG/RENAME mask", "Legend", "Mask Editor"
    QComboBox *ComboBox1;                         // the mode
    QComboBox *ComboBox2;                         // the mask box
    QListWidget *ListBox1;                        // the stored masks
    QLabel *LB_Example;
    QToolButton *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6;
    QPushButton *Button1;
    // The legend: one label per placeholder, with the English name it is translated from.
    struct LegendEntry {
        QLabel *Label;
        QString Placeholder, Name;
        bool RenameOnly, AlwaysGrey;
    };
    std::vector<LegendEntry> Legend;

    // The configured folders the rename placeholders stand for.
    MaskFolders Folders() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool Showing = false;
};
