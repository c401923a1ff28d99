// formshowmydialog.h — the program's own message box: a caption, three lines, an optional
// check list and a row of buttons each call builds afresh.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QVariant>
#include <functional>

class QHBoxLayout;

class TFormShowMyDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFormShowMyDialog(QWidget *parent = nullptr);

    // The generic form: Btns is a sequence of entries (modal result, caption, optional
    // "isdefault"/"isselected" flags). Returns the chosen button's modal result, or 2
    // (cancel) when the window is closed otherwise.
    int ShowWith(const QString &caption, const QString &line1, const QString &line2, const QString &line3,
                 const QVariantList &btns, bool withList);
    // The yes/no form: true only when the YES button was chosen.
    bool ShowWith(const QString &caption, const QString &line1, const QString &line2, const QString &line3,
                  const QString &yesCaption, const QString &noCaption, bool withList);

    // Tests and scripted runs answer in place of the user: given the caption and the
    // three lines, the answerer returns the modal result of the button to press.
    using Answerer = std::function<int(const QString &caption, const QStringList &lines)>;
    static void SetAnswerer(Answerer answerer);

    QLabel *Label1, *Label2, *Label3;
    QListWidget *CheckListBox1;

private:
    QWidget *Panel1;
    QHBoxLayout *ButtonRow;
};

extern TFormShowMyDialog *FormShowMyDialog;

constexpr int kModalCancel = 2, kModalYes = 6, kModalNo = 7, kModalYesToAll = 10;
