// qtapp.h — gives a test program the one QApplication that windows need (offscreen).
#pragma once
#include <QApplication>
#include <gtest/gtest.h>

class QtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "vyk-tests";
        static char *argv[] = {name, nullptr};
        App = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override
    {
        delete App;
        App = nullptr;
    }

private:
    QApplication *App = nullptr;
};

inline ::testing::Environment *const kQtAppEnvironment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);
