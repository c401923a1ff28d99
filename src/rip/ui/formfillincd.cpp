/*
 * Asks for one value and writes it into that field of every track row. Ask shows the one input
 * that suits the caption and runs the dialog; OK, or Return in a line edit, leads to
 * SpeedButton2Click, which finds the columns by looking the caption up in kFields. Fields the CD
 * grid has go through SetCDCell and on to the rip grid and its label, the others to the rip grid
 * alone. Between the two methods, the text of Label1 alone tells which field is meant.
 */
#include "rip/ui/formfillincd.h"
#include "core/ui/named.h"
#include "core/ui/showmessage.h"

#include "core/ui/stringgrid.h"
#include "rip/ui/formrip.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct FillInField {
    const char *Caption;
    int CDColumn; // 0: the CD grid has no such column
    int RipColumn;
};
// The captions are keys and must match what Ask is given, colon included. Artist sits in column 1
// of the CD grid but column 2 of the rip grid; Composer has 0 and exists in the rip grid only.
constexpr FillInField kFields[] = {{"Artist:", 1, 2},    {"Album:", 3, 4},    {"Year:", 5, 5},
                                   {"Genre:", 6, 6},     {"Composer:", 0, 7}, {"Original Artist:", 0, 8},
                                   {"Copyright:", 0, 9}, {"Comment:", 0, 10}};

const FillInField *FieldOf(const QString &caption) {
    for (const FillInField &field : kFields)
        if (caption == field.Caption)
            return &field;
    return nullptr;
}

bool AllDigits(const QString &text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}
} // namespace

TFormFillInCD::TFormFillInCD(QWidget *parent) : QDialog(parent) {
    setWindowTitle("Fill In");
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);
    Label1 = Named("Label1", new QLabel(this));
    Label1->setTextFormat(Qt::PlainText);
    Edit1 = Named("Edit1", new QLineEdit(this));
    MaskEdit1 = Named("MaskEdit1", new QLineEdit(this));
    // 0 admits a digit without demanding one, and _ is shown for each place left empty, which is
    // how an incomplete year is recognised later.
    MaskEdit1->setInputMask("0000;_");
    ComboBox1 = Named("ComboBox1", new QComboBox(this));
    ComboBox1->setEditable(true);
    // A typed genre counts as the current text without being added to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addWidget(MaskEdit1);
    layout->addWidget(ComboBox1);
    auto *buttons = new QHBoxLayout;
    SpeedButton1 = Named("SpeedButton1", new QToolButton(this));
    SpeedButton1->setText("Cancel");
    SpeedButton2 = Named("SpeedButton2", new QToolButton(this));
    SpeedButton2->setText("OK");
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    layout->addLayout(buttons);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormFillInCD::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormFillInCD::SpeedButton2Click);
    Edit1->installEventFilter(this);
    MaskEdit1->installEventFilter(this);
}

bool TFormFillInCD::Ask(const QString &caption, const QString &text) {
    Label1->setText(caption);
    const bool year = caption == "Year:", genre = caption == "Genre:";
    Edit1->setVisible(!year && !genre);
    MaskEdit1->setVisible(year);
    ComboBox1->setVisible(genre);
    if (!year)
        Edit1->setText(genre ? QString() : text);
    (year    ? static_cast<QWidget *>(MaskEdit1)
     : genre ? static_cast<QWidget *>(ComboBox1)
             : Edit1)
        ->setFocus();
    // Over the modal window in front (the rip window), modal to it alone: one modal level
    // at a time. It goes back to its own parent afterwards.
    const QPointer<QWidget> own = parentWidget();
    QWidget *front = MessageParent(this);
    // The flags are passed along because setParent without them would turn the dialog into a plain
    // child widget.
    if (front && front != own)
        setParent(front, windowFlags());
    setWindowModality(ModalityOver(parentWidget()));
    const bool ok = exec() == QDialog::Accepted;
    // The pointer to the old parent is guarded: if that window was destroyed while exec ran, the
    // dialog is left without a parent instead of with a dangling one.
    if (parentWidget() != own)
        setParent(own, windowFlags());
    return ok;
}

void TFormFillInCD::SpeedButton2Click() {
    const FillInField *field = FieldOf(Label1->text());
    // An unknown caption closes the window as accepted with nothing written.
    if (!field) {
        accept();
        return;
    }
    TStringGrid *ripGrid = Rip ? Rip->StringGrid1 : nullptr;
    // The rip grid may hold fewer rows than the CD grid (it is filled when the rip window
    // opens): rows it does not have are left alone.
    auto setRip = [ripGrid](int col, int row, const QString &text) {
        if (ripGrid && row < ripGrid->RowCount())
            ripGrid->SetCells(col, row, text);
    };
    if (field->CDColumn == 0) {
        // Row 0 holds the titles, so a grid of 13 rows is filled from 1 to 12.
        for (int r = 1; ripGrid && r < ripGrid->RowCount(); ++r)
            ripGrid->SetCells(field->RipColumn, r, Edit1->text());
        accept();
        return;
    }
    const int rows = CDRowCount ? CDRowCount() : 0;
    QLabel *label = nullptr;
    if (Rip)
        label = field->CDColumn == 1   ? Rip->LB_Artist
                : field->CDColumn == 3 ? Rip->LB_Album
                : field->CDColumn == 5 ? Rip->LB_Year
                                       : Rip->LB_Genre;
    for (int r = 1; r < rows; ++r) {
        QString value;
        if (field->CDColumn == 5) {
            // An incomplete year keeps the mask's placeholders: the year is emptied.
            const QString typed = MaskEdit1->displayText();
            // 1999 is kept, 19__ gives an empty text.
            value = AllDigits(typed) ? typed : QString();
        } else {
            value = field->CDColumn == 6 ? ComboBox1->currentText() : Edit1->text();
        }
        if (SetCDCell)
            SetCDCell(field->CDColumn, r, value);
        // Read back, not reused, so the rip grid and the label show what the CD grid holds after
        // the write.
        const QString shown = CDCell ? CDCell(field->CDColumn, r) : value;
        setRip(field->RipColumn, r, shown);
        if (label)
            label->setText(shown);
    }
    accept();
}

void TFormFillInCD::SpeedButton1Click() {
    reject();
}

// The buttons are tool buttons, which a dialog cannot press as its default, so Return and the
// keypad's Enter are caught here; returning true keeps the key from going further.
bool TFormFillInCD::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == Edit1 || watched == MaskEdit1) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SpeedButton2Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

#include "moc_formfillincd.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
