// What ends a run from outside it (signals, the console's events) and when that no longer changes
// how it ends (interruptions_posix.cpp, interruptions_windows.cpp).
#pragma once

namespace qbv::platform {

// From now on, every signal that would end the process by default and comes from outside it
// (on POSIX the real-time signals and SIGSYS among them; on Windows, Ctrl-C, Ctrl-Break and
// closing the console) ends it at once, until the last of the run's live outputs is done (see
// LiveOutput): the handler removes the unfinished files' hidden names (a nameless one goes with
// the process), writes line on standard error (after a line end, when the console is a terminal
// whose last line is open, or on POSIX where the terminal has just shown the Ctrl-C typed there)
// and ends the process as one ended by that signal (on POSIX by the signal itself, so that the
// caller sees 128 + its number; on Windows with STATUS_CONTROL_C_EXIT). On POSIX the handler never
// waits: a message that cannot be written within about a second is given up. A signal ignored at
// start stays ignored and never counts as an interruption; SIGPIPE and SIGXFSZ are ignored, so that
// a closed pipe or a file size limit is an ordinary write error. line is kept, not copied.
void catch_interruptions(const char* line);

// One of the run's live outputs: a file made to replace another, or a device or a pipe written
// straight. The run is finished once the last of them is done, and then an interruption no longer
// changes how it ends; one given up finishes nothing. The count starts afresh with
// catch_interruptions. The shared part is interruptions.cpp.
class LiveOutput {
public:
    LiveOutput() = default;
    LiveOutput(const LiveOutput&) = delete;
    LiveOutput& operator=(const LiveOutput&) = delete;
    ~LiveOutput() { give_up(); }

    void start();  // counted from now on
    // Done, with the handler held off meanwhile: the run is finished when no other output is live.
    void done();
    // As done(), where the caller already holds the handler off (POSIX: the ending signals held
    // back; Windows: under the handler's lock), so that nothing comes between its step and this.
    void done_held_off();
    void give_up();  // no longer counted, and nothing finished by it

private:
    bool counted_ = false;
};

// The run has failed, and its refusal, its last line, follows on standard error. On Windows,
// where the console handler runs beside the run, an interruption from now on changes nothing, so
// that exactly one of the two lines is written; one that has begun ends the process before this
// returns. On POSIX the handler interrupts the run itself and still ends it.
void refusal_follows();

}  // namespace qbv::platform
