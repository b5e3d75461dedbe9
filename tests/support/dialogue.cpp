#include "support/dialogue.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "app/console.hpp"
#include "failure/failure.hpp"

namespace qbv::test {

Outcome run_dialogue(const ScratchDir& dir, std::string_view input, const Console& console) {
    write_bytes(dir / "stdin.txt", input);
    const std::filesystem::path console_path =
        console.path.empty() ? dir / "console.txt" : console.path;
    // Both opened in text mode, as standard input and output are.
    std::FILE* in = std::fopen((dir / "stdin.txt").string().c_str(), "r");
    std::FILE* out = std::fopen(console_path.string().c_str(), console.mode);
    std::FILE* err = std::fopen((dir / "notes.txt").string().c_str(), "w");
    if (in == nullptr || out == nullptr || err == nullptr) {
        throw std::runtime_error("cannot open the console files in " + dir.path().string());
    }
    Outcome outcome;
    try {
        run(in, out, err, (dir / "001.xyz").string());
    } catch (const Failure& failure) {
        outcome.failure = failure.what();
    }
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    outcome.notes = read_bytes(dir / "notes.txt");
    if (std::filesystem::is_regular_file(console_path)) {
        outcome.console = read_bytes(console_path);
    }
    if (std::filesystem::is_regular_file(dir / "001.xyz")) {
        outcome.file = read_bytes(dir / "001.xyz");
    }
    return outcome;
}

std::vector<std::string> leftovers(const ScratchDir& dir) {
    std::vector<std::string> names = names_in(dir.path());
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& name) {
                                   return name == "001.xyz" || name == "stdin.txt" ||
                                          name == "console.txt" || name == "notes.txt";
                               }),
                names.end());
    return names;
}

}  // namespace qbv::test
