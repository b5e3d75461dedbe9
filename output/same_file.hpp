// Whether an open stream writes to the very file a name stands for, so that a run can refuse to
// pour its console text into the model it is about to write.
#pragma once

#include <cstdio>
#include <string>

namespace qbv {

// True when stream is open on the file at path (the same file, not merely the same name: links
// are followed). False when either is no file on a disk, or path does not exist.
bool same_file(std::FILE* stream, const std::string& path);

}  // namespace qbv
