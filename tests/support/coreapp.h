// coreapp.h — gives a test program the one QCoreApplication that event loops, timers and
// downloads need, for tests without windows.
#pragma once
#include "support/testapp.h"

inline const bool kCoreAppEnvironment = TestAppEnvironment::Need(nullptr);
