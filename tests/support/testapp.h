// testapp.h — the one application object of a test program. The test files of a folder
// share one program, and some of them need windows (a QApplication) while others need only
// an event loop (a QCoreApplication); Qt allows one of them per process, so the program
// makes a QApplication when any of its files asks for one, else a QCoreApplication.
#pragma once
#include <QCoreApplication>
#include <gtest/gtest.h>

class TestAppEnvironment : public ::testing::Environment {
public:
    using Maker = QCoreApplication *(*)(int &argc, char **argv);

    // Registers the program's one environment on first use; `windows` makes its application
    // a QApplication. Called while the program starts, before any environment is set up.
    static bool Need(Maker windows)
    {
        static TestAppEnvironment *const environment = static_cast<TestAppEnvironment *>(
            ::testing::AddGlobalTestEnvironment(new TestAppEnvironment));
        if (windows)
            environment->MakeWindows = windows;
        return true;
    }

    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "vyk-tests";
        static char *argv[] = {name, nullptr};
        App = MakeWindows ? MakeWindows(argc, argv) : new QCoreApplication(argc, argv);
    }
    void TearDown() override
    {
        delete App;
        App = nullptr;
    }

private:
    Maker MakeWindows = nullptr;
    QCoreApplication *App = nullptr;
};
