#include "core/ui/formshowmydialog.h"

#include "core/debuglog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormShowMyDialog *FormShowMyDialog = nullptr;

namespace {
TFormShowMyDialog::Answerer scriptedAnswerer;
}

void TFormShowMyDialog::SetAnswerer(Answerer answerer) { scriptedAnswerer = std::move(answerer); }

TFormShowMyDialog::TFormShowMyDialog(QWidget *parent)
    : QDialog(parent), Label1(new QLabel(this)), Label2(new QLabel(this)), Label3(new QLabel(this)),
      CheckListBox1(new QListWidget(this)), Panel1(new QWidget(this)), ButtonRow(new QHBoxLayout(Panel1))
{
    setWindowTitle("Dialog");
    setMinimumSize(400, 122);
    resize(592, 122);
    for (QLabel *label : {Label1, Label2, Label3})
        label->setAlignment(Qt::AlignHCenter);
    Label2->setWordWrap(true);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addWidget(CheckListBox1);
    layout->addWidget(Panel1);
}

int TFormShowMyDialog::ShowWith(const QString &caption, const QString &line1, const QString &line2,
                                const QString &line3, const QVariantList &btns, bool withList)
{
    if (btns.isEmpty()) {
        DebugLog("There are no items in Btns array");
        return kModalCancel;
    }
    while (QLayoutItem *item = ButtonRow->takeAt(ButtonRow->count() - 1)) {
        delete item->widget();
        delete item;
    }
    setWindowTitle(caption);
    Label1->setText(line1);
    Label2->setText(line2);
    Label3->setText(line3);
    if (!withList)
        CheckListBox1->clear();
    CheckListBox1->setVisible(withList);
    resize(width(), withList ? 460 : 122);

    QPushButton *defaultButton = nullptr, *selectedButton = nullptr;
    for (int p = 0; p + 1 < btns.size();) {
        if (btns.at(p).typeId() != QMetaType::Int) {
            DebugLog(QString("A integer was expected at position %1 in Btns array").arg(p));
            return kModalCancel;
        }
        int result = btns.at(p++).toInt();
        if (btns.at(p).typeId() != QMetaType::QString) {
            DebugLog(QString("A string was expected at position %1 in Btns array").arg(p));
            return kModalCancel;
        }
        QString text = btns.at(p).toString();
        QPushButton *button = nullptr;
        if (!text.isEmpty()) {
            button = new QPushButton(text, Panel1);
            connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
            ButtonRow->addWidget(button);
            ++p;
        }
        if (p < btns.size() && btns.at(p).typeId() == QMetaType::QString) {
            QString flags = btns.at(p).toString().toLower();
            if (flags.contains("isdefault"))
                defaultButton = button;
            if (flags.contains("isselected"))
                selectedButton = button;
            ++p;
        }
    }
    if (defaultButton)
        defaultButton->setDefault(true);
    if (selectedButton)
        selectedButton->setFocus();

    if (scriptedAnswerer)
        return scriptedAnswerer(caption, {line1, line2, line3});
    int result = exec();
    return result == QDialog::Rejected ? kModalCancel : result;
}

bool TFormShowMyDialog::ShowWith(const QString &caption, const QString &line1, const QString &line2,
                                 const QString &line3, const QString &yesCaption, const QString &noCaption,
                                 bool withList)
{
    return ShowWith(caption, line1, line2, line3, QVariantList{kModalYes, yesCaption, kModalNo, noCaption},
                    withList) == kModalYes;
}
