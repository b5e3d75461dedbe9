// One run of the program inside the test process, with files standing in for the console.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/files.hpp"

namespace qbv::test {

struct Outcome {
    std::string console;                 // every byte written to the console, if it is a file
    std::optional<std::string> failure;  // the message of a refused run, or none
    std::optional<std::string> file;     // the bytes of 001.xyz, or none if it is not a file
    std::string notes;                   // every byte written to standard error (notes.txt)
};

// Where the console goes: a file (console.txt in the scratch folder unless named) opened with
// fopen's mode.
struct Console {
    std::filesystem::path path;
    const char* mode = "w";
};

// Runs the dialogue with the given answers in the scratch folder, whose 001.xyz is the output.
Outcome run_dialogue(const ScratchDir& dir, std::string_view input, const Console& console = {});

// Names in the scratch folder other than 001.xyz and the dialogue's own stdin.txt, console.txt
// and notes.txt: whatever a run left behind.
std::vector<std::string> leftovers(const ScratchDir& dir);

}  // namespace qbv::test
