// formwizard.h — the first-run wizard.
#pragma once
#include <QDialog>

#include <functional>

class TFormWizard : public QDialog {
    Q_OBJECT
public:
    explicit TFormWizard(QWidget *parent = nullptr);
    // Walks the user through the first settings; modal. Returns whether it saved them.
    bool Run();
    // "Find all applications": fills the encoder and player paths of the settings; the
    // ripper does the search, the main window hands it in.
    std::function<void()> FindExternalApps;
    void FindAllApplicationsClick();
};
