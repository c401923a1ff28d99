#include "core/ui/configupdatespage.h"
#include "core/ui/named.h"

ConfigUpdatesPage::ConfigUpdatesPage(QWidget *parent)
    : QWidget(parent), Label39(Named("Label39", new QLabel("Version: 2018-05-01", this))),
      Layout(Named("Layout", new QVBoxLayout(this))) {
    Layout->addWidget(Label39);
    Layout->addStretch(1);
}
