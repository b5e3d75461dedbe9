// The state the POSIX signal handler reads, and what the other POSIX files of the platform do
// with it: the unfinished file's hidden name made known, and the ending signals held back while
// a step that must not be cut in two runs (interruptions_posix.cpp).
#pragma once

#include <signal.h>

#include <climits>
#include <csignal>
#include <cstddef>
#include <string>

namespace qbv::platform {

// An unfinished file's hidden name, for the handler to remove while has_name is set. A fixed
// buffer: the handler may not allocate. [bytes]
struct UnfinishedName {
    char name[PATH_MAX] = {};
    int folder = -1;  // the folder that name is in
    volatile std::sig_atomic_t has_name = 0;
};

// Unfinished files of one run that can have a hidden name at the same time, more than a run
// makes; each has its slot, made with the program, before any signal can come. [files]
constexpr std::size_t kUnfinishedNames = 4;

// State the interruption handler reads; written with the caught signals held back where it
// matters, so that the handler never sees it half made.
struct HandlerState {
    // The run's live unfinished files that have a hidden name.
    UnfinishedName unfinished[kUnfinishedNames];
    // Whether the last byte written to standard output ended a line, and whether it is a terminal.
    volatile std::sig_atomic_t console_line_open = 0;
    bool console_is_terminal = false;
    bool error_is_terminal = false;  // whether standard error is a terminal
    // Set once the handler's time to write its message is up: it writes no more.
    volatile std::sig_atomic_t out_of_time = 0;
    const char* line = nullptr;  // what the handler writes on standard error
    // The signals this run catches: those of ending_signals() neither ignored nor blocked when
    // it started.
    sigset_t caught{};
};

extern HandlerState g_handler;

// Holds the caught signals back for its lifetime: one that comes meanwhile is handled when it
// ends, once the steps it guards are all done or all undone. A signal ignored from the start is
// not held: held back, it would wait as if it were to be handled.
class SignalsHeld {
public:
    SignalsHeld() { (void)sigprocmask(SIG_BLOCK, &g_handler.caught, &before_); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { (void)sigprocmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_{};
};

// Whether a caught signal has come while they are held back.
bool ending_signal_waits();

// The name in folder the handler removes from now on, and the slot that keeps it; -1 when it is
// too long to be kept (the system would refuse such a name anyway) or every slot is taken.
int name_for_interruption(int folder, const std::string& name);

// The handler no longer removes the name in slot (nothing for -1), and slot is -1 again.
void forget_name_for_interruption(int& slot);

}  // namespace qbv::platform
