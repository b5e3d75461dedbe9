#include "app/interruption.hpp"

#include <csignal>

#include "output/failure.hpp"
#include "platform/platform.hpp"

namespace qbv {

namespace {

// The signal (on Windows, 1 + the console event) that interrupted the run, or 0. Written only by
// the handler, read by the run at every oxygen, read and flush.
volatile std::sig_atomic_t g_interruption = 0;
// Set once the new model is in place.
bool g_finished = false;

void on_interruption(int number) {
    g_interruption = number;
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
        throw Failure("interrupted");
    }
}

void stop_if_input_was_interrupted() {
    platform::wait_for_interruption_handler();
    stop_if_interrupted();
}

void finished() {
    g_finished = true;
}

void end_as_interrupted() {
    platform::end_as_interrupted(g_interruption);
}

}  // namespace qbv
