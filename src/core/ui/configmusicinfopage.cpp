/*
 * Shows the service's login and password and copies them to and from the settings. Both fields are
 * disabled, so Store normally returns the text that Load put in; calling Store without a Load
 * before it would blank both.
 */
#include "core/ui/configmusicinfopage.h"
#include "core/ui/named.h"

#include "core/settings.h"

#include <QFormLayout>

ConfigMusicInfoPage::ConfigMusicInfoPage(QWidget *parent)
    : QWidget(parent), EditLastFMLogin(Named("EditLastFMLogin", new QLineEdit(this))),
      EditLastFMPass(Named("EditLastFMPass", new QLineEdit(this))),
      Label41(Named("Label41", new QLabel(AuthorisationState({}), this))),
      Layout(Named("Layout", new QVBoxLayout(this))) {
    Label41->setTextFormat(Qt::PlainText);
    Label41->setEnabled(false);
    auto *login = new QFormLayout;
    login->addRow("Login:", EditLastFMLogin);
    login->addRow("Password:", EditLastFMPass);
    EditLastFMPass->setEchoMode(QLineEdit::Password);
    EditLastFMLogin->setEnabled(false);
    EditLastFMPass->setEnabled(false);
    Layout->addLayout(login);
    // This stretch must stay the last item, because Add inserts at count() - 1: with the two items
    // here, at index 1.
    Layout->addStretch(1);
}

void ConfigMusicInfoPage::Load(const TSettings &settings)
{
    EditLastFMLogin->setText(settings.LastFMUser);
    EditLastFMPass->setText(settings.LastFMPassword);
}

void ConfigMusicInfoPage::Store(TSettings &settings) const
{
    settings.LastFMUser = EditLastFMLogin->text();
    settings.LastFMPassword = EditLastFMPass->text();
}

#include "moc_configmusicinfopage.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
