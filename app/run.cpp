#include "app/run.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "app/dialogue.hpp"
#include "app/questions.hpp"
#include "app/summary.hpp"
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

// Every atom of the crown into the file, counted, and each bridge's trace onto the console. A
// bridge's two carbons wait for the bridge itself, whose trace shows their x and y again: both
// lines and the trace are then written together, each of those numbers converted once.
struct ModelWriter {
    CoordinateFile& file;
    TextSink& console;
    AtomTally& tally;
    Point3 carbons[2]{};  // in file order
    int held = 0;

    void atom(std::string_view symbol, const Point3& position) {
        tally.add(symbol);
        if (symbol == kCarbon && held < 2) {
            carbons[held++] = position;
            return;
        }
        release();
        file.write({symbol, position});
    }
    void bridge(const BridgeCarbons& bridge_carbons, const BridgeHydrogens& hydrogens) {
        // Cm first in the file, or Cn first where the bridge closes the ring.
        const bool cm_first =
            held == 2 && same(carbons[0], bridge_carbons.Cm) && same(carbons[1], bridge_carbons.Cn);
        const bool cn_first =
            held == 2 && same(carbons[0], bridge_carbons.Cn) && same(carbons[1], bridge_carbons.Cm);
        if (!cm_first && !cn_first) {
            release();
            write_trace(console, bridge_carbons, hydrogens);
            return;
        }
        PlaneText texts[2];
        file.write_pair(ElementSymbol(kCarbon), carbons[0], carbons[1], texts[0], texts[1]);
        held = 0;
        write_trace(console, bridge_carbons, hydrogens, texts[cm_first ? 0 : 1],
                    texts[cm_first ? 1 : 0]);
    }
    // Writes the carbons still waiting, in order.
    void release() {
        for (int k = 0; k < held; ++k) {
            file.write({kCarbon, carbons[k]});
        }
        held = 0;
    }
    // The same x and y to the bit, and so the same texts: a negative zero is not zero.
    static bool same(const Point3& a, const Point3& b) {
        return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y);
    }
    static std::uint64_t bits(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
};

// The banner goes to the console as one text.
static_assert(kBanner.size() <= TextSink::kMaxReserve, "the banner fits the console's texts");

// The dialogue, then every record of the model in order, with the trace of each bridge; returns
// the line that tells what was written, at a terminal, or "".
std::string build_model(std::FILE* in, TextSink& console, std::FILE* err, Terminals terminals,
                        const std::string& path, ReplacementFile& target) {
    console.text(kBanner);
    Questions questions(in, console, err, terminals);
    const float count = questions.count();

    CoordinateFile file(std::move(target));

    Crown crown{count, {}};
    if (questions.wants_metal()) {
        crown.metal = questions.symbol();
        console.text(crown.metal);
    }

    AtomTally tally;
    ModelWriter writer{file, console, tally};
    walk(crown, writer);
    writer.release();
    // The whole trace reaches the console before the model replaces the earlier one, so that an
    // interruption while the console holds the run up (a paused terminal, a pipe nobody reads)
    // still keeps the earlier model. A console that cannot be written does not stop the model.
    file.flush();
    console.flush();
    file.close();
    return terminals.input ? closing_line(path, tally, crown) : std::string();
}

}  // namespace

void run(std::FILE* in, std::FILE* console_stream, std::FILE* err, const std::string& path) {
    if (platform::leads_to_stream(console_stream, path)) {
        // The trace would be spliced into the model, and the model would replace the trace.
        throw Failure("standard output is " + quoted_path(path) +
                      " itself; send the console text elsewhere");
    }
    if (platform::leads_to_stream(in, path)) {
        // The model would be written into what the answers are read from: into the pipe that
        // qbv alone reads, for ever, or over the answers themselves.
        throw Failure("standard input is " + quoted_path(path) +
                      " itself; give the answers from elsewhere");
    }
    if (platform::leads_to_stream(err, path)) {
        // The model would replace what the messages are appended to, or mix with them.
        throw Failure("standard error is " + quoted_path(path) +
                      " itself; send the messages elsewhere");
    }
    // Walked before the first question, so that no answer is typed for a model that cannot be,
    // nor at a terminal in vain.
    ReplacementFile target(path);
    const Terminals terminals{platform::is_terminal(in), platform::is_terminal(console_stream)};
    if (terminals.input) {
        if (const std::string note = target.folder_note(); !note.empty()) {
            write_message_line(err, note.c_str());
        }
    }
    TextSink console(console_stream);
    std::string written;
    try {
        written = build_model(in, console, err, terminals, path, target);
    } catch (...) {
        // What the console was shown up to the failure still reaches it, before the message; on
        // a terminal the message then starts a line of its own, not at the end of a prompt.
        if (console.line_open() && terminals.console) {
            console.text("\n");
        }
        console.flush();
        throw;
    }
    console.flush();
    if (console.failed()) {
        throw cannot("write to standard output", console.error());
    }
    // The person typing the answers is told what they built; a script reads the file itself.
    if (terminals.input) {
        write_message_line(err, written.c_str());
        (void)std::fflush(err);
    }
}

int run_program(std::FILE* in, std::FILE* out, std::FILE* err, const std::string& path) {
    try {
        run(in, out, err, path);
        return 0;
    } catch (const std::exception& e) {
        const char* message = message_of(e);
        // The refusal is the run's last line: an interruption from now on adds none.
        platform::refusal_follows();
        write_message_line(err, message);
        return 1;
    }
}

}  // namespace qbv
