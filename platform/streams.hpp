// The standard streams: opened first where the program was started without them, whether one is
// a terminal or a given file, and writing to and closing a stream, each answering with an
// errno-style code. The shared part is streams.cpp, the systems' streams_posix.cpp and
// streams_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace qbv::platform {

// Opens each standard descriptor that the program was started without (0, 1 or 2 closed) on the
// null device, before anything else is opened: a file opened later would otherwise take that
// number, and what is read from or written to the stream would come from or go into it. The
// stream still fails as a closed one does (EBADF). 0, or the reason the null device cannot be
// opened. Called first thing in main.
int open_missing_standard_streams();

bool is_terminal(std::FILE* stream);

// True when stream is a pipe (or a socket), whose reader, such as tee, may show on the terminal
// what is written to it.
bool is_pipe(std::FILE* stream);

// True when the terminal that stream reads already holds input that has not been read: a paste,
// or lines typed before they were asked for. A terminal hands its input over a line at a time, so
// at the start of a line the stream itself holds none of it. False when it can tell none.
bool input_typed_ahead(std::FILE* stream);

// True when path leads to the file or the pipe that stream is open on: the same file, not merely
// the same name, or the same pipe (a FIFO at path, or a link to the pipe itself such as
// /dev/stdout or /proc/self/fd/1), links followed. False for a device (a terminal, the null
// device), which a model may share with a stream, and when path does not exist. On Windows, where
// no name in a folder leads to a pipe, only the same file counts.
bool leads_to_stream(std::FILE* stream, const std::string& path);

// The error of an output call on a C stream that has just failed: errno, EIO when it gave none.
// (Windows' C runtime says EINVAL for a pipe whose reader has gone; that is a broken pipe, EPIPE.)
int output_error();

// Writes all of data to the stream, after what the stream itself still holds; 0, or the error that
// stopped it. What reaches standard output is remembered, so that an interruption's message can
// start a line of its own.
int write_out(std::FILE* stream, const char* data, std::size_t size);

// Closes a stream, all it holds written out: 0, or the error of the write or the close.
int close_stream(std::FILE*& stream);

}  // namespace qbv::platform
