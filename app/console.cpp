#include "app/console.hpp"

#include <exception>
#include <optional>
#include <string>

#include "app/output_file.hpp"
#include "app/stream_sink.hpp"
#include "dialogue/byte_source.hpp"
#include "dialogue/questions.hpp"
#include "dialogue/token_reader.hpp"
#include "failure/failure.hpp"
#include "output/coordinate_file.hpp"
#include "output/replacement_file.hpp"
#include "output/text_sink.hpp"
#include "platform/platform.hpp"
#include "run/run.hpp"

namespace qbv {

namespace {

// Where the user sits: answers typed at a terminal can be typed again.
struct Terminals {
    bool input;    // standard input is read from a terminal (the Windows console)
    bool console;  // the console text goes to one
};

// The model's file at path, created once the count is read.
class ConsoleFiles : public RunFace {
public:
    explicit ConsoleFiles(const std::string& path) : path_(path) {}

    void open() override {
        file_.emplace(path_);
        records_.emplace(*file_, path_);
    }
    ModelFiles files() override { return {&*records_, {}, {}, {}}; }
    void complete() override { file_->commit(); }

private:
    const std::string& path_;
    std::optional<OutputFile> file_;
    std::optional<CoordinateFile> records_;
};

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
    // Said before the first question, so that no answer is typed for a model that cannot be.
    refuse_a_name_too_long(path);
    const Terminals terminals{platform::is_terminal(in), platform::is_terminal(console_stream)};
    if (terminals.input) {
        // Said before the first question, so that no answer is typed in vain.
        if (const std::string refusal = unwritable_folder(path); !refusal.empty()) {
            write_message_line(err, refusal.c_str());
        }
    }
    StreamSink console_out(console_stream);
    TextSink console(console_out);
    StreamSink notes_out(err);
    TextSink notes(notes_out);
    StreamSource answers(in);
    TokenReader reader(answers);
    Questions questions(reader, console, notes, console_policy(terminals.input, terminals.console));
    ConsoleFiles files(path);
    std::optional<Crown> written;
    try {
        written = run_model(questions, console, files).crown;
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
        write_message_line(err, closing_line(path, *written).c_str());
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
