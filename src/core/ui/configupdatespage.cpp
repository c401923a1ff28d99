#include "core/ui/configupdatespage.h"

ConfigUpdatesPage::ConfigUpdatesPage(QWidget *parent)
    : QWidget(parent), Label39(new QLabel("Version: 2018-05-01", this)), Layout(new QVBoxLayout(this))
{
    Layout->addWidget(Label39);
    Layout->addStretch(1);
}
