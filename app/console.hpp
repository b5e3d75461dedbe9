// The console program's run: the answers from standard input, the console text on standard
// output, the notes and the refusal on standard error, and the model into the file at a path.
#pragma once

#include <cstdio>
#include <string>

namespace qbv {

// Reads the answers from in, writes banner, prompts and the carbon trace to console, the notes on
// answers likely not meant as typed to err, and the atom records to the file at path. Throws
// Failure, leaving no incomplete file, when an answer is refused or the file cannot be written; a
// console that cannot be written is reported the same way once the complete file is safely closed.
// When in is a terminal, a complete run ends with one line on err that tells what was written.
void run(std::FILE* in, std::FILE* console, std::FILE* err, const std::string& path);

// The whole program: run, and on failure one line "qbv: <message>" on the same err. Returns the
// exit status, 0 for a complete model and 1 for a refusal.
int run_program(std::FILE* in, std::FILE* out, std::FILE* err, const std::string& path);

}  // namespace qbv
