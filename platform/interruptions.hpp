// What ends a run from outside it: signals and the console's events (interruptions_posix.cpp,
// interruptions_windows.cpp).
#pragma once

namespace qbv::platform {

// From now on, every signal that would end the process by default and comes from outside it
// (on POSIX the real-time signals the C library leaves to programs and SIGSYS among them; on
// Windows, Ctrl-C, Ctrl-Break and closing the console) ends it at once, whenever it comes: the
// handler removes the unfinished files' hidden names (a nameless one goes with the process), so
// that before a model is in place the earlier one stays and after it the new one, writes line on
// standard error (after a line end, when the console is a terminal whose last line is open, or on
// POSIX where the terminal has just shown the Ctrl-C typed there) and ends the process as one
// ended by that signal (on POSIX by the signal itself, so that the caller sees 128 + its number;
// on Windows with STATUS_CONTROL_C_EXIT). On POSIX the handler never waits: a message that cannot
// be written within about a second is given up. A signal ignored or blocked at start is left as
// it is and never counts as an interruption; SIGPIPE and SIGXFSZ are ignored, so that a closed
// pipe or a file size limit is an ordinary write error. line is kept, not copied.
void catch_interruptions(const char* line);

// The run has failed, and its refusal, its last line, follows on standard error. On Windows,
// where the console handler runs beside the run, an interruption from now on changes nothing, so
// that exactly one of the two lines is written; one that has begun ends the process before this
// returns. On POSIX the handler interrupts the run itself and still ends it.
void refusal_follows();

}  // namespace qbv::platform
