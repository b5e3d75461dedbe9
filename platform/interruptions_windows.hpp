// The state the Windows console handler shares with the run, and the lock that keeps the handler
// between the steps that keep a model safe (interruptions_windows.cpp).
#pragma once

#include <windows.h>

namespace qbv::platform {

// State the console handler shares with the run. The handler runs on a thread of its own: it
// takes the lock, so that it ends the process only between the steps that keep a model safe,
// never in the middle of one. Nothing here has a destructor: the handler may still look at it
// while the main thread's exit takes the C runtime down.
struct HandlerState {
    SRWLOCK lock = SRWLOCK_INIT;
    // The run's refusal is being written: an interruption then changes nothing, and its line
    // never follows the refusal.
    bool refusing = false;
    volatile LONG console_line_open = 0;  // the last byte written to standard output ended no line
    volatile LONG console_writing = 0;    // a write to standard output has begun, not ended
    volatile LONG console_stopped = 0;    // the handler lets no more writes to it begin
    bool output_on_console = false;       // standard output is the console (not a file, NUL)
    const char* line = "";                // what the handler writes on standard error, LF line ends
};

extern HandlerState g_handler;

class Locked {
public:
    Locked() { AcquireSRWLockExclusive(&g_handler.lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked() { ReleaseSRWLockExclusive(&g_handler.lock); }
};

}  // namespace qbv::platform
