// One run of the program inside the test process, with files standing in for the console.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/files.hpp"

namespace qbv::test {

struct Outcome {
    std::string console;                 // every byte written to the console
    std::optional<std::string> failure;  // the message of a refused run, or none
    std::optional<std::string> file;     // the bytes of 001.xyz, or none if it is not a file
};

// Runs the dialogue with the given answers in the scratch folder, whose 001.xyz is the output.
Outcome run_dialogue(const ScratchDir& dir, std::string_view input);

}  // namespace qbv::test
