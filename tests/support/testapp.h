// testapp.h — the one application object of a test program. The test files of a folder
// share one program, and some of them need windows (a QApplication) while others need only
// an event loop (a QCoreApplication); Qt allows one of them per process, so the program
// makes a QApplication when any of its files asks for one, else a QCoreApplication.
// It also gives the program a temporary folder of its own (see SetUp).
#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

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
        // The player keeps its work files in the temporary folder under fixed names (a
        // podcast feed, a station logo, a lyrics page): tests that run side by side, each a
        // program, would read and delete each other's files there. TEMP and TMP would win
        // over TMPDIR, so they go. Others may pass through it, not list it: a server a
        // test starts as root drops to its own user (icecast2) and must reach its folder.
        Temp = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/vyk-test-XXXXXX");
        if (Temp->isValid()) {
            QFile::setPermissions(Temp->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ExeGroup | QFile::ExeOther);
            qunsetenv("TEMP");
            qunsetenv("TMP");
            qputenv("TMPDIR", QFile::encodeName(Temp->path()));
        }
        static int argc = 1;
        static char name[] = "vyk-tests";
        static char *argv[] = {name, nullptr};
        App = MakeWindows ? MakeWindows(argc, argv) : new QCoreApplication(argc, argv);
    }
    void TearDown() override
    {
        delete App;
        App = nullptr;
        Temp.reset();
    }

private:
    Maker MakeWindows = nullptr;
    QCoreApplication *App = nullptr;
    std::unique_ptr<QTemporaryDir> Temp;
};
