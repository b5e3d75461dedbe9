// The operating system as the program uses it, and nothing more, one header per job: the
// streams, where a name leads, the unfinished model, the leftovers of killed runs, the window
// and the interruptions. Every call answers with an errno-style code (0 for success) and never
// builds a message; each job has one file per system (_posix.cpp, _windows.cpp), chosen by the
// build, beside what both share. This is also where a test build makes a system call fail
// (faults.hpp).
#pragma once

#include "platform/interruptions.hpp"
#include "platform/place.hpp"
#include "platform/replacement.hpp"
#include "platform/streams.hpp"
#include "platform/sweep.hpp"
#include "platform/window.hpp"
