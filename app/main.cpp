// qbv: builds an idealised crown ether, optionally around a central metal ion, from the answers
// on the console and writes every atom's coordinates to 001.xyz.
#include <cstdio>
#include <string>
#include <vector>

#include "app/arguments.hpp"
#include "app/console.hpp"
#include "app/window_pause.hpp"
#include "failure/failure.hpp"
#include "platform/platform.hpp"

namespace {

// Where the manual is, as its reader finds it on this system.
#ifdef _WIN32
constexpr const char* kManual = "qbv.txt";
#else
constexpr const char* kManual = "man qbv";
#endif

}  // namespace

int main(int argc, char** argv) {
    // A standard stream the program was started without is the null device, before any file is
    // opened that could take its place and receive the console's text or a message.
    if (const int error_number = qbv::platform::open_missing_standard_streams()) {
        qbv::write_message_line(
            stderr,
            qbv::cannot("open the null device for a closed standard stream", error_number).what());
        return 1;
    }
    // Arguments are ignored, but not in silence: the user learns where the manual is.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto note = qbv::arguments_note(arguments, kManual)) {
        qbv::write_message_line(stderr, note->c_str());
    }
    // Ctrl-C, or any other signal that would end the program, before the new model is in place
    // ends the run at once, leaving the earlier model and nothing of the new one.
    qbv::platform::catch_interruptions("qbv: interrupted\n");
    const int status = qbv::run_program(stdin, stdout, stderr, "001.xyz");
    // A window that closes with the program stays until its reader has seen how the run ended.
    qbv::pause_if_window_closes_with_program(stdout, status);
    return status;
}
