// forkwarmup.h — what every child of a window-test program's fork server does alike, done
// once in the server before it forks: loading Qt's plugins (the platform, the image formats,
// the icon engines) and reading the font configuration. Each child then finds them in place
// instead of relocating a dozen libraries and parsing some fifty XML files of its own.
// Only what a test cannot tell apart from a fresh start is done, and nothing that starts a
// thread: the server stays one thread that forks.
#pragma once
#include <string>
#include <vector>

namespace forkwarmup {

// In the server, before the first fork. Does nothing in a program without Qt's widgets.
void BeforeForks();

// In the child, once its environment is the test's: undoes what that environment would
// have made differently (another font configuration, for one).
void InChild(const std::vector<std::string> &environment);

} // namespace forkwarmup
