// One run of the program: the dialogue on the console, then the whole model into the file.
#pragma once

#include <cstdio>
#include <string>

namespace qbv {

// Largest oxygen count accepted: up to here neighbouring oxygens stay OO_DIST apart to within
// 1e-6 Å and the file stays near 300 MB; far beyond it the radius formula cancels badly.
constexpr float kMaxOxygens = 1000000.0F;

// Whether the oxygen count, as read, is one the model is built for: finite, above 1, at most
// kMaxOxygens. A count of 1 gives an infinite ring; below it the loop never runs.
bool count_in_range(float count);

// Reads the answers from in, writes banner, prompts and the carbon trace to console, and the
// atom records to the file at path. Throws Failure, leaving no incomplete file, when an answer
// is refused or the file cannot be written; a console that cannot be written is reported the
// same way once the complete file is safely closed.
void run(std::FILE* in, std::FILE* console, const std::string& path);

}  // namespace qbv
