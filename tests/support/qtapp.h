// qtapp.h — gives a test program the one QApplication that windows need (offscreen).
#pragma once
#include "support/testapp.h"

#include <QApplication>

inline QCoreApplication *MakeOffscreenApplication(int &argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto *app = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

inline const bool kQtAppEnvironment = TestAppEnvironment::Need(&MakeOffscreenApplication);
