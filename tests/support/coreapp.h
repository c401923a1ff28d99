// coreapp.h — gives a test program the one QCoreApplication that event loops, timers and
// downloads need, for tests without windows.
#pragma once
#include <QCoreApplication>
#include <gtest/gtest.h>

class CoreAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "vyk-tests";
        static char *argv[] = {name, nullptr};
        App = new QCoreApplication(argc, argv);
    }
    void TearDown() override {
        delete App;
        App = nullptr;
    }

private:
    QCoreApplication *App = nullptr;
};

inline ::testing::Environment *const kCoreAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new CoreAppEnvironment);
