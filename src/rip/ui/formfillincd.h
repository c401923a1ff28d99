// formfillincd.h — the window "Fill In": one value written into one column of every track
// row, of the CD grid and the rip grid alike, and into the rip window's label of that field.
// The caption of Label1 names the field; it is compared as it stands and never translated.
#pragma once
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TFormRip;
class TStringGrid;

class TFormFillInCD : public QDialog {
    Q_OBJECT
public:
    explicit TFormFillInCD(QWidget *parent = nullptr);

    // The CD grid as the page holds it: its row count (row 0 is the title row) and a cell
    // writer that keeps the page's data and the grid in step.
    std::function<int()> CDRowCount;
    std::function<QString(int col, int row)> CDCell;
    std::function<void(int col, int row, const QString &text)> SetCDCell;
    TFormRip *Rip = nullptr; // the rip window's grid and labels

    // Shows the input of the field `caption` ("Artist:", "Year:", …) with `text` in the
    // free-text field (the year and the genre keep their last value) and opens modally.
    // Returns whether OK applied it.
    bool Ask(const QString &caption, const QString &text);
    void SpeedButton2Click(); // OK: writes the value, closes
    void SpeedButton1Click(); // Cancel

    QLabel *Label1;
    QLineEdit *Edit1, *MaskEdit1;
    QComboBox *ComboBox1;
    QToolButton *SpeedButton1, *SpeedButton2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
