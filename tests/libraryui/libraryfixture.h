// libraryfixture.h — the real main window started and closed on a private home, for the
// library tests that need the whole window: the start-up loads a library, the close writes it.
#pragma once
#include "core/commandline.h"
#include "core/ui/createforms.h"
#include "core/ui/form1.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

class MainWindowLibrary : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Config = Home.Path() + "/config/vykmusicplayer";
    }
    void TearDown() override { DestroyForms(); }
    // Starts the window as the program would with `arguments` and lets its start-up run.
    void Start(const QStringList &arguments = {"--library=Check out"}) {
        Home.Core.Options = CommandLine(Home.Path() + "/bin/vykmusicplayer", arguments);
        CreateForms(Home.Core);
        Form1->show();
        QApplication::processEvents();
    }
    // Closes the window the way the user does, so the close writes what it writes.
    void Close() {
        Form1->close();
        QApplication::processEvents();
        DestroyForms();
    }

    TestHome Home; // before anything that starts the window
    QTemporaryDir &Root = Home.Root;
    QString Config;
};
