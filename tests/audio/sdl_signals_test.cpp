// Opening SDL's audio must leave the process's signals alone: with SDL's own handlers a
// terminal's Ctrl-C or the session's SIGTERM would no longer end the player.
#include "audio/outputs/sdloutput.h"

#include <csignal>
#include <gtest/gtest.h>

namespace sdl_signals_test {

TEST(SdlOutputSignals, InterruptAndTerminateKeepTheirDefaultAction) {
    Audio::SdlOutput::Available(); // sets SDL's audio up, with or without a sound card
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
}

} // namespace sdl_signals_test
