// optionswindowfixture.h — the options dialog with the main window behind it, started in a
// private home. Links the dialog opens are recorded instead of reaching a browser.
#pragma once
#include "app/createforms.h"
#include "app/form1.h"
#include "core/ui/formconfig.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

class OptionsInTheWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Window = CreateForms(Home.Core);
        Window->show();
        QApplication::processEvents();
        Options = Window->FormConfig;
        Options->Hosts = Window->Hosts;
        Options->ProgramDir = Home.Core.ProgramDir;
        Options->BrowseTo = [this](const QString &url) { Opened << url; };
        Home.Messages.clear(); // the start-up's own notices (no sound card here)
    }
    void TearDown() override { DestroyForms(); }

    TestHome Home;
    TForm1 *Window = nullptr;
    TFormConfig *Options = nullptr;
    QStringList Opened;
};
