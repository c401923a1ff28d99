/*
 * Asks the user a question with three text lines, an optional list and a set of buttons, and
 * returns the modal result of the button clicked. One form serves many questions: ShowWith clears
 * the previous buttons, builds the new ones from the walked button list, moves the form over the
 * window in front and runs it modally. A scripted answerer, when set, replies in place of the
 * user.
 */
#include "core/ui/formshowmydialog.h"
#include "core/ui/formsplash.h"
#include "core/ui/named.h"
#include "core/ui/showmessage.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
TFormShowMyDialog::Answerer scriptedAnswerer;
constexpr int kButtonsPerLine = 4;
constexpr int kHeightWithoutList = 122, kHeightWithList = 460;
} // namespace

// Holds for every form of this type until it is replaced; an empty function brings the real dialog
// back.
void TFormShowMyDialog::SetAnswerer(Answerer answerer) {
    scriptedAnswerer = std::move(answerer);
}

TFormShowMyDialog::TFormShowMyDialog(QWidget *parent)
    : QDialog(parent), Label1(Named("Label1", new QLabel(this))), Label2(Named("Label2", new QLabel(this))),
      Label3(Named("Label3", new QLabel(this))), CheckListBox1(Named("CheckListBox1", new QListWidget(this))),
      Panel1(Named("Panel1", new QWidget(this))), ButtonRow(Named("ButtonRow", new QGridLayout(Panel1))) {
    setWindowTitle("Dialog");
    setMinimumSize(400, kHeightWithoutList);
    resize(592, kHeightWithoutList);
    for (QLabel *label : {Label1, Label2, Label3}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setTextFormat(Qt::PlainText); // texts may come from tags and file names
    }
    Label2->setWordWrap(true);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    ButtonRow->setContentsMargins(16, 0, 16, 6);
    ButtonRow->setHorizontalSpacing(220);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addWidget(CheckListBox1, 1);
    layout->addWidget(bevel);
    layout->addWidget(Panel1);
}

QList<QPushButton *> TFormShowMyDialog::Buttons() const {
    QList<QPushButton *> buttons;
    for (int i = 0; i < ButtonRow->count(); ++i)
        if (auto *button = qobject_cast<QPushButton *>(ButtonRow->itemAt(i)->widget()))
            buttons << button;
    return buttons;
}

int TFormShowMyDialog::ButtonSpacing() const {
    return ButtonRow->horizontalSpacing();
}

int TFormShowMyDialog::ShowWith(const QString &caption, const QString &line1, const QString &line2,
                                const QString &line3, const Btns &btns, bool withList) {
    const DialogButtonLayout walked = WalkBtns(btns); // throws before anything changes

    // takeAt hands over only the layout item. The button is still a child of Panel1 and would stay
    // there, so both are deleted.
    while (ButtonRow->count() > 0) {
        QLayoutItem *item = ButtonRow->takeAt(ButtonRow->count() - 1);
        delete item->widget();
        delete item;
    }
    setWindowTitle(caption);
    Label1->setText(line1);
    Label2->setText(line2);
    Label3->setText(line3);
    // With a list the items are left alone, so the caller can fill it before the call and read it
    // afterwards.
    if (!withList)
        CheckListBox1->clear();
    CheckListBox1->setVisible(withList);
    resize(width(), withList ? kHeightWithList : kHeightWithoutList);

    QList<QPushButton *> made;
    for (const DialogButton &spec : walked.Buttons) {
        auto *button = new QPushButton(spec.Caption, Panel1);
        // Buttons in a dialog are auto-default otherwise, and Qt could then pick a default button
        // that the list did not name.
        button->setAutoDefault(false);
        const int result = spec.ModalResult;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        // Four buttons fill a line: the sixth has at = 5 and lands in row 1, column 1.
        const int at = static_cast<int>(made.size());
        ButtonRow->addWidget(button, at / kButtonsPerLine, at % kButtonsPerLine);
        made << button;
    }
    Panel1->setLayoutDirection(QApplication::layoutDirection());
    // Without a spacing of its own the list runs against the application's direction: in a
    // left-to-right program the first button stands at the right.
    if (walked.Spacing)
        ButtonRow->setHorizontalSpacing(*walked.Spacing);
    else
        Panel1->setLayoutDirection(QApplication::layoutDirection() == Qt::LeftToRight ? Qt::RightToLeft
                                                                                      : Qt::LeftToRight);
    if (walked.DefaultButton >= 0)
        made.at(walked.DefaultButton)->setDefault(true);
    FocusButton = walked.FocusButton >= 0 ? made.at(walked.FocusButton) : nullptr;

    // Over the window in front: a box under a modal dialog could not be reached. The form
    // outlives that window, so it goes back to its own parent afterwards.
    QWidget *const ownParent = parentWidget();
    QWidget *const front = MessageParent(this);
    // The flags are passed along because setParent without them would turn the dialog into a plain
    // child widget inside the new parent.
    if (front && front != ownParent)
        setParent(front, windowFlags());
    // A guard, so that the parent is put back on both returns below and also when an exception
    // leaves the function.
    const auto restoreParent = qScopeGuard([this, ownParent] {
        if (parentWidget() != ownParent)
            setParent(ownParent, windowFlags());
    });
    const SplashAside aside; // a question asked while the splash is up
    // Asked only after the texts and buttons are set up, so these can be inspected from the
    // answerer. Its result is returned as it is, and the dialog is not run.
    if (scriptedAnswerer)
        return scriptedAnswerer(caption, {line1, line2, line3});
    setWindowModality(ModalityOver(parentWidget()));
    int result = exec();
    // Escape or closing the window ends exec with Rejected, which is 0; callers get kModalCancel
    // for it, as they would for a button whose result is 0.
    return result == QDialog::Rejected ? kModalCancel : result;
}

void TFormShowMyDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (FocusButton)
        FocusButton->setFocus();
}

bool TFormShowMyDialog::ShowWith(const QString &caption, const QString &line1, const QString &line2,
                                 const QString &line3, const QString &yesCaption, const QString &noCaption,
                                 bool withList) {
    // Closing the window gives kModalCancel, which counts as a no here.
    return ShowWith(caption, line1, line2, line3, Btns{kModalYes, yesCaption, kModalNo, noCaption},
                    withList) == kModalYes;
}

#include "moc_formshowmydialog.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
