// The count of the run's live outputs, the same on every system.
#include "platform/interruptions.hpp"

#include "platform/shared.hpp"

namespace qbv::platform {

namespace {

// Live outputs of this run: started and neither done nor given up. [outputs]
int g_live_outputs = 0;

void uncount(bool& counted) {
    if (counted) {
        counted = false;
        g_live_outputs = g_live_outputs > 0 ? g_live_outputs - 1 : 0;
    }
}

}  // namespace

void start_counting_outputs() {
    g_live_outputs = 0;
}

void LiveOutput::start() {
    if (!counted_) {
        counted_ = true;
        ++g_live_outputs;
    }
}

void LiveOutput::done_held_off() {
    uncount(counted_);
    if (g_live_outputs == 0) {
        mark_run_finished();
    }
}

void LiveOutput::give_up() {
    uncount(counted_);
}

}  // namespace qbv::platform
