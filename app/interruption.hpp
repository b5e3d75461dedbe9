// Interruptions: Ctrl-C and every other signal that would end the program stop a run at its next
// record or read, so that it can throw away its unfinished file and say so, instead of dying with
// half a model on disk. Once the new model is in place, the run has finished and nothing stops it.
#pragma once

namespace qbv {

// What a run that an interruption stopped says, after "qbv: ".
constexpr char kInterrupted[] = "interrupted";

// Catches every signal that would end the process (on Windows the console's Ctrl-C, Ctrl-Break and
// close events), leaving alone any that was ignored when the program started, as in a background
// job or under nohup.
void catch_interruptions();

// Whether an interruption has arrived since catch_interruptions() and before finished().
bool interrupted();

// Throws Failure once an interruption has arrived.
void stop_if_interrupted();

// The same, for a read that has just ended without an answer, once any handler still on its way
// has run.
void stop_if_input_was_interrupted();

// Marks the time the run waits for input. Where an interruption does not end a blocked read (on
// Windows, a pipe), one that comes then ends the run at once, as nothing is half done: every
// prompt has reached the console, and the unfinished file goes with the process.
void waiting_for_input(bool waiting);

// The new model is in place: an interruption from now on no longer changes how the run ends.
void finished();

// Ends the process as an interrupted program ends here: on POSIX by the signal itself, with its
// default action, so that the caller sees 128 + its number; on Windows with STATUS_CONTROL_C_EXIT.
[[noreturn]] void end_as_interrupted();

}  // namespace qbv
