// forkserver.h — what the test launcher and a test program's fork server say to each other.
// Every ctest test is a process of its own, and a test program that links the player loads
// some 180 shared libraries (ffmpeg's codecs bring most of them): on this kind of machine
// that start-up costs more processor time than most tests. A fork server is the program
// loaded once and stopped before main() does anything; for each test it forks a child that
// takes the launcher's standard streams, folder, environment and arguments and runs from
// main() as a freshly started program would.
//
// The launcher sends one message: 3 descriptors (its stdin, stdout, stderr) with the length
// of what follows, then NUL-ended strings: the working folder, the argument count, the
// arguments, the environment. The server answers the child's process id once it runs, and
// an Ending when it has ended.
#pragma once
#include <cstdint>
#include <string>

namespace forkserver {

// The environment variable that makes a test program a fork server, listening on the
// abstract socket it names.
inline constexpr const char *kServeVariable = "VYK_TEST_FORK_SERVER";

struct Header {
    uint32_t PayloadBytes = 0;
};

// How a test ended: its wait status, and the processor time that it and the outside programs
// it waited for used (so that a run can say which tests cost most).
struct Ending {
    int32_t Status = 0;
    int64_t UserMicroseconds = 0;
    int64_t SystemMicroseconds = 0;
};

// An abstract socket address from a name (no file to clean up; gone with its server).
inline std::string AbstractName(const std::string &name)
{
    return std::string(1, '\0') + name;
}

} // namespace forkserver
