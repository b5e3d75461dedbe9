// Interruptions: Ctrl-C and its kin stop a run at its next record or read, so that it can remove
// its unfinished file and say so, instead of dying with half a model on disk.
#pragma once

namespace qbv {

// Catches SIGINT, SIGTERM, SIGHUP and SIGQUIT (on Windows the console's Ctrl-C, Ctrl-Break and
// close events), leaving alone any of them that was ignored when the program started, as in a
// background job or under nohup. Ignores SIGPIPE and SIGXFSZ, so that a closed pipe or a file
// size limit is an ordinary write error, reported with its reason.
void catch_interruptions();

// Whether an interruption has arrived since catch_interruptions().
bool interrupted();

// Throws Failure once an interruption has arrived.
void stop_if_interrupted();

// The same, for a read that has just ended without an answer: Windows ends a console read at
// Ctrl-C before the handler, on a thread of its own, has marked the interruption, so there it
// waits a moment for the handler first.
void stop_if_input_was_interrupted();

// Ends the process as an interrupted program ends here: on POSIX by the signal itself, with its
// default action, so that the caller sees 128 + its number; on Windows with STATUS_CONTROL_C_EXIT.
[[noreturn]] void end_as_interrupted();

}  // namespace qbv
