// testhome.h — a private home for tests that start the main window: the configuration
// lives in a temporary folder, notices are collected instead of waiting for a click, and
// questions answer yes until the test installs its own answerer. Declare it before
// anything that starts the window.
#pragma once
#include "core/corestate.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formwizard.h"
#include "core/ui/showmessage.h"

#include <QStringList>
#include <QTemporaryDir>

class TestHome {
public:
    TestHome() {
        qputenv("HOME", Root.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (Root.path() + "/config").toUtf8());
        SetMessageHandler([this](const QString &text) { Messages << text; });
        TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalYes; });
        // A first start shows the wizard; here it is closed without Save.
        TFormWizard::SetRunner([](TFormWizard &) { return false; });
        Core.Options = CommandLine(Root.path() + "/bin/vykmusicplayer", {});
    }
    ~TestHome() {
        TFormWizard::SetRunner(nullptr);
        TFormShowMyDialog::SetAnswerer(nullptr);
        SetMessageHandler(nullptr);
    }
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    bool IsValid() const { return Root.isValid(); }
    QString Path() const { return Root.path(); }

    QTemporaryDir Root;
    QStringList Messages;
    // The run's state for the window the test starts: CreateForms(Home.Core).
    CoreState Core;
};
