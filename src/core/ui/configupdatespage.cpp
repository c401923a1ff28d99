#include "core/ui/configupdatespage.h"
#include "core/ui/named.h"

ConfigUpdatesPage::ConfigUpdatesPage(QWidget *parent)
    : QWidget(parent), Label39(Named("Label39", new QLabel("Version: 2018-05-01", this))),
      Layout(Named("Layout", new QVBoxLayout(this))) {
    Layout->addWidget(Label39);
    Layout->addStretch(1);
}

#include "moc_configupdatespage.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
