// The options dialog's links: the product's site, the DVD player's site and the page on CD
// drive offsets. Their addresses are web hosts the user sets on the "Web hosts" page.
#include "core/ui/formconfig.h"
#include "core/ui/showmessage.h"

#include <QEvent>

void TFormConfig::OpenSite(const QString &address)
{
    if (address.isEmpty()) {
        ShowMessage(Tr("This web address is not configured. It can be set on the \"Web hosts\" page."));
        return;
    }
    if (BrowseTo)
        BrowseTo(address);
}

void TFormConfig::Label35Click()
{
    OpenSite(Hosts.MediaPlayerSite);
}

void TFormConfig::LB_OffsetInfoClick()
{
    OpenSite(Hosts.DriveOffsetSite);
}

void TFormConfig::Label48Click()
{
    OpenSite(Hosts.ProductSite);
}

void TFormConfig::LB_OffsetInfoMouseEnter()
{
    QPalette palette = LB_OffsetInfo->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    LB_OffsetInfo->setPalette(palette);
}

void TFormConfig::LB_OffsetInfoMouseLeave()
{
    LB_OffsetInfo->setPalette(QPalette());
}

bool TFormConfig::eventFilter(QObject *watched, QEvent *event)
{
    const bool released = event->type() == QEvent::MouseButtonRelease;
    if (watched == Label48 && released)
        Label48Click();
    else if (watched == LB_OffsetInfo && released)
        LB_OffsetInfoClick();
    else if (watched == LB_OffsetInfo && event->type() == QEvent::Enter)
        LB_OffsetInfoMouseEnter();
    else if (watched == LB_OffsetInfo && event->type() == QEvent::Leave)
        LB_OffsetInfoMouseLeave();
    return QDialog::eventFilter(watched, event);
}
