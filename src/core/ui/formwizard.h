// formwizard.h — the first-run wizard.
#pragma once
#include <QDialog>

class TFormWizard : public QDialog {
    Q_OBJECT
public:
    explicit TFormWizard(QWidget *parent = nullptr);
    // Walks the user through the first settings; modal. Returns whether it saved them.
    bool Run();
};
