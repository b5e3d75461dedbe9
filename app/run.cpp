#include "app/run.hpp"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "app/dialogue.hpp"
#include "app/questions.hpp"
#include "app/version.hpp"
#include "failure/failure.hpp"
#include "geometry/crown.hpp"
#include "output/coordinate_file.hpp"
#include "output/replacement_file.hpp"
#include "output/text_sink.hpp"
#include "output/trace.hpp"
#include "platform/platform.hpp"

namespace qbv {

namespace {

// Every atom of the crown into the file, and each bridge's trace onto the console.
struct ModelWriter {
    CoordinateFile& file;
    TextSink& console;

    void atom(std::string_view symbol, const Point3& position) { file.write({symbol, position}); }
    void bridge(const BridgeCarbons& carbons, const BridgeHydrogens& hydrogens) {
        write_trace(console, carbons, hydrogens);
    }
};

// The dialogue, then every record of the model in order, with the trace of each bridge.
void build_model(std::FILE* in, TextSink& console, std::FILE* err, const std::string& path) {
    console.text(kBanner);
    Questions questions(in, console, err);
    const float count = questions.count();

    CoordinateFile file(path);

    Crown crown{count, {}};
    if (questions.wants_metal()) {
        crown.metal = questions.symbol();
        console.text(crown.metal);
    }

    walk(crown, ModelWriter{file, console});
    // The whole trace reaches the console before the model replaces the earlier one, so that an
    // interruption while the console holds the run up (a paused terminal, a pipe nobody reads)
    // still keeps the earlier model. A console that cannot be written does not stop the model.
    file.flush();
    console.flush();
    file.close();
}

}  // namespace

void run(std::FILE* in, std::FILE* console_stream, std::FILE* err, const std::string& path) {
    if (platform::same_file(console_stream, path)) {
        // The trace would be spliced into the model, and the model would replace the trace.
        throw Failure("standard output is " + quoted_path(path) +
                      " itself; send the console text elsewhere");
    }
    if (platform::reads_from(in, path)) {
        // The model would be written into what the answers are read from: into the pipe that
        // qbv alone reads, for ever, or over the answers themselves.
        throw Failure("standard input is " + quoted_path(path) +
                      " itself; give the answers from elsewhere");
    }
    if (platform::is_terminal(in)) {
        // Said before the first question, so that no answer is typed in vain.
        if (const std::string refusal = unwritable_folder(path); !refusal.empty()) {
            (void)std::fprintf(err, "qbv: %s\n", refusal.c_str());
        }
    }
    TextSink console(console_stream);
    try {
        build_model(in, console, err, path);
    } catch (...) {
        // What the console was shown up to the failure still reaches it, before the message; on
        // a terminal the message then starts a line of its own, not at the end of a prompt.
        if (console.line_open() && platform::is_terminal(console_stream)) {
            console.text("\n");
        }
        console.flush();
        throw;
    }
    console.flush();
    if (console.failed()) {
        throw cannot("write to standard output", console.error());
    }
}

int run_program(std::FILE* in, std::FILE* out, std::FILE* err, const std::string& path) {
    try {
        run(in, out, err, path);
        return 0;
    } catch (const std::exception& e) {
        // Running out of memory is said without allocating.
        const bool no_memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        const char* message = no_memory ? "out of memory" : e.what();
        // Were standard error itself to fail, there would be nowhere left to say so.
        (void)std::fprintf(err, "qbv: %s\n", message);
        return 1;
    }
}

}  // namespace qbv
