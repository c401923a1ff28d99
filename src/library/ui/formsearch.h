// formsearch.h — the window "Search": one text looked for in the ticked tag fields of every
// song. It keeps its text and ticks from one opening to the next; the library runs the search.
#pragma once
#include "library/songsearch.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormSearch : public QDialog {
    Q_OBJECT
public:
    explicit TFormSearch(QWidget *parent = nullptr);

    // Filled by the library before the window is shown: the search itself (true when songs
    // were found) and the translation of the captions.
    std::function<bool(const SongQuery &)> Search;
    std::function<QString(const QString &)> Vertaal;

    SongQuery Query() const; // the text and ticks as the window holds them
    void FormShow();
    void SpeedButton1Click(); // "Search": searches, then closes
    void SpeedButton2Click(); // "Cancel"

    QLabel *Label1, *Label2, *Label3;
    QLineEdit *Edit1;
    // In the order the fields are joined (SearchField).
    std::array<QCheckBox *, kSearchFieldCount> FieldBoxes{};
    QCheckBox *CB_Lyrics, *CheckBox1;
    QPushButton *SpeedButton1, *SpeedButton2;

protected:
    void showEvent(QShowEvent *event) override;
};
