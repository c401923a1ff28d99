#include "core/ui/formwizard.h"

#include "core/debuglog.h"

TFormWizard::TFormWizard(QWidget *parent) : QDialog(parent) { setWindowTitle("Welcome to Vyk Music Player"); }

bool TFormWizard::Run()
{
    NotBuiltYet("first-run wizard");
    return false;
}

void TFormWizard::FindAllApplicationsClick()
{
    if (FindExternalApps)
        FindExternalApps();
}
