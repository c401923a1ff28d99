// formshowmydialog.h — the program's own message box: a caption, three lines, an optional
// check list and a row of buttons each call builds afresh.
#pragma once
#include "core/dialogbuttons.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>

class QGridLayout;

class TFormShowMyDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFormShowMyDialog(QWidget *parent = nullptr);

    // The generic form: returns the chosen button's modal result, or 2 (cancel) when the
    // window is closed otherwise. A description that cannot be walked throws BtnsError
    // before anything is shown or changed.
    int ShowWith(const QString &caption, const QString &line1, const QString &line2, const QString &line3,
                 const Btns &btns, bool withList);
    // The yes/no form: true only when the YES button was chosen.
    bool ShowWith(const QString &caption, const QString &line1, const QString &line2, const QString &line3,
                  const QString &yesCaption, const QString &noCaption, bool withList);

    // Tests and scripted runs answer in place of the user: given the caption and the
    // three lines, the answerer returns the modal result of the button to press.
    using Answerer = std::function<int(const QString &caption, const QStringList &lines)>;
    static void SetAnswerer(Answerer answerer);

    // The buttons of the last call, in order, and the button row's spacing.
    QList<QPushButton *> Buttons() const;
    int ButtonSpacing() const;
    // The button that gets the keyboard focus when the dialog opens, if any.
    QPushButton *SelectedButton() const { return FocusButton; }

    QLabel *Label1, *Label2, *Label3;
    QListWidget *CheckListBox1;
    QWidget *Panel1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QGridLayout *ButtonRow;
    QPushButton *FocusButton = nullptr;
};


constexpr int kModalCancel = 2, kModalYes = 6, kModalNo = 7, kModalYesToAll = 10;
