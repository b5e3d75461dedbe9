#include "support/dialogue.hpp"

#include <cstdio>
#include <stdexcept>

#include "app/run.hpp"
#include "output/failure.hpp"

namespace qbv::test {

Outcome run_dialogue(const ScratchDir& dir, std::string_view input) {
    write_bytes(dir / "stdin.txt", input);
    // Both opened in text mode, as standard input and output are.
    std::FILE* in = std::fopen((dir / "stdin.txt").string().c_str(), "r");
    std::FILE* console = std::fopen((dir / "console.txt").string().c_str(), "w");
    if (in == nullptr || console == nullptr) {
        throw std::runtime_error("cannot open the console files in " + dir.path().string());
    }
    Outcome outcome;
    try {
        run(in, console, (dir / "001.xyz").string());
    } catch (const Failure& failure) {
        outcome.failure = failure.what();
    }
    std::fclose(in);
    std::fclose(console);
    outcome.console = read_bytes(dir / "console.txt");
    if (std::filesystem::is_regular_file(dir / "001.xyz")) {
        outcome.file = read_bytes(dir / "001.xyz");
    }
    return outcome;
}

}  // namespace qbv::test
