// qtapp.h — gives a test program the one QApplication that windows need: offscreen, or on
// the platform VYK_TEST_PLATFORM names ("xcb" with DISPLAY set), so that a developer can
// watch a window test on a real display with a window manager.
#pragma once
#include "support/testapp.h"

#include <QApplication>

inline QCoreApplication *MakeOffscreenApplication(int &argc, char **argv)
{
    const QByteArray platform = qgetenv("VYK_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    auto *app = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

inline const bool kQtAppEnvironment = TestAppEnvironment::Need(&MakeOffscreenApplication);
