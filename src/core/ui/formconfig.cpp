#include "core/ui/formconfig.h"

#include "core/ui/showmessage.h"

#include <QFormLayout>
#include <QPushButton>

namespace {
QString InstallHint(const QString &name, const QString &package)
{
    return "You need to install " + name + " yourself.  How depends on your distro.\r\rCommon commands are:\r" +
           "$ sudo apt-get install " + package + "   (Debian, Ubuntu, Mint, ...)\r$ pacman -S " + package +
           "   (Arch)";
}
} // namespace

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
    SpeedButton4 = new QPushButton("Configuration", this);
    SB_FindApps = new QPushButton("Try to find all applications", this);
    layout->addRow("Encoder", SpeedButton4);
    layout->addRow(SB_FindApps);
    connect(SpeedButton4, &QPushButton::clicked, this, &TFormConfig::SpeedButton4Click);
    connect(SB_FindApps, &QPushButton::clicked, this, &TFormConfig::FindAllApplicationsClick);
}

void TFormConfig::SpeedButton4Click()
{
    if (ShowEncoderConfig)
        ShowEncoderConfig();
}

void TFormConfig::FindAllApplicationsClick()
{
    if (FindExternalApps)
        FindExternalApps();
}

void TFormConfig::Label29Click()
{
    ShowMessage(InstallHint("LAME", "lame"));
}

void TFormConfig::Label32Click()
{
    ShowMessage(InstallHint("FLAC", "flac"));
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
