#include "core/ui/formconfig.h"

#include <QFormLayout>

TFormConfig::TFormConfig(QWidget *parent)
    : QDialog(parent), CB_MinimizeOnClose(new QCheckBox("Minimize On Close", this)),
      CB_NetworkControl(new QCheckBox("Enable external network control", this)), Memo_IP(new QPlainTextEdit(this)),
      CLB_Lyrics(new QListWidget(this)), SpinEditFontGrids(new QSpinBox(this)), SpinEditFontMemo(new QSpinBox(this))
{
    setWindowTitle("Options");
    SpinEditFontGrids->setRange(6, 20);
    SpinEditFontMemo->setRange(6, 26);
    Memo_IP->setReadOnly(true);
    auto *layout = new QFormLayout(this);
    layout->addRow(CB_MinimizeOnClose);
    layout->addRow(CB_NetworkControl);
    connect(CB_NetworkControl, &QCheckBox::clicked, this, &TFormConfig::CB_NetworkControlChange);
    layout->addRow("Addresses", Memo_IP);
    Edit_Port = new QLineEdit("50200", this);
    Edit_Port->setReadOnly(true);
    Edit_Port->setEnabled(false);
    layout->addRow("Port", Edit_Port);
    layout->addRow("Lyrics", CLB_Lyrics);
    layout->addRow("Font size of the grids", SpinEditFontGrids);
    layout->addRow("Font size of the memos", SpinEditFontMemo);
}

void TFormConfig::SpinEditFontGridsChange()
{
    for (QWidget *grid : FontGrids) {
        QFont font = grid->font();
        font.setPointSize(SpinEditFontGrids->value());
        grid->setFont(font);
    }
}

void TFormConfig::SpinEditFontMemoChange()
{
    QFont font = Memo_IP->font();
    font.setPointSize(SpinEditFontMemo->value());
    Memo_IP->setFont(font);
}

void TFormConfig::AddLyricsSource(const QString &path)
{
    if (!CLB_Lyrics->findItems(path, Qt::MatchExactly).isEmpty())
        return;
    auto *item = new QListWidgetItem(path, CLB_Lyrics);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}
