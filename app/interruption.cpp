#include "app/interruption.hpp"

#include <csignal>
#include <cstdio>

#include "output/failure.hpp"
#include "platform/platform.hpp"

namespace qbv {

namespace {

// The signal (on Windows, 1 + the console event) that interrupted the run, or 0. Written only by
// the handler, read by the run at every oxygen, read and flush.
volatile std::sig_atomic_t g_interruption = 0;
// Set once the new model is in place.
bool g_finished = false;
// Set while the run waits in a read of standard input.
volatile std::sig_atomic_t g_waiting_for_input = 0;

void on_interruption(int number) {
    g_interruption = number;
    if (g_waiting_for_input != 0 && !platform::interruption_ends_blocked_read()) {
        // A prompt leaves its line open: on a terminal the message starts a line of its own.
        if (platform::is_terminal(stdout)) {
            (void)std::fputc('\n', stdout);
            (void)std::fflush(stdout);
        }
        (void)std::fprintf(stderr, "qbv: %s\n", kInterrupted);
        (void)std::fflush(stderr);
        platform::end_at_once_as_interrupted(number);
    }
}

}  // namespace

void catch_interruptions() {
    platform::catch_interruptions(on_interruption);
}

bool interrupted() {
    return g_interruption != 0 && !g_finished;
}

void stop_if_interrupted() {
    if (interrupted()) {
        throw Failure(kInterrupted);
    }
}

void stop_if_input_was_interrupted() {
    platform::wait_for_interruption_handler();
    stop_if_interrupted();
}

void waiting_for_input(bool waiting) {
    g_waiting_for_input = waiting ? 1 : 0;
}

void finished() {
    g_finished = true;
}

void end_as_interrupted() {
    platform::end_as_interrupted(g_interruption);
}

}  // namespace qbv
