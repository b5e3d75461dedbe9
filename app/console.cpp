#include "app/console.hpp"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "app/model_file.hpp"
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

// Where Windows most often keeps qbv from making its file, and what to do instead: a folder of
// installed programs, which only an administrator may change. Elsewhere a folder that is closed
// to qbv is said so before the first question, with what to do.
#ifdef _WIN32
constexpr std::string_view kClosedFolderAdvice =
    "; the folder is most likely one of installed programs, such as C:\\Program Files, where "
    "only an administrator may make files: run qbv in a folder of your own, such as Documents";
#else
constexpr std::string_view kClosedFolderAdvice = {};
#endif

// Where the user sits: answers typed at a terminal can be typed again.
struct Terminals {
    bool input;    // standard input is read from a terminal (the Windows console)
    bool console;  // the console text goes to one
    bool notes;    // standard error goes to one
    // The console text goes into a pipe, whose reader (tee) may show it on the terminal itself.
    bool console_piped;
};

// Standard input read from a terminal, which can tell what was typed before it was asked for.
class TerminalSource : public StreamSource {
public:
    using StreamSource::StreamSource;
    bool ready() override { return platform::input_typed_ahead(stream()); }
};

// The model's file where target leads, created once the count is read.
class ConsoleFiles : public RunFace {
public:
    explicit ConsoleFiles(ReplacementFile& target) : target_(target) {}

    void open() override {
        try {
            file_.emplace(target_);
        } catch (const FolderClosed& closed) {
            throw Failure(std::string(closed.what()) + std::string(kClosedFolderAdvice));
        }
        records_.emplace(*file_, target_.path());
    }
    ModelFiles files() override { return {&*records_, {}, {}, {}}; }
    void complete() override { file_->commit(); }

private:
    ReplacementFile& target_;
    std::optional<ModelFile> file_;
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
    // Walked before the first question, so that no answer is typed for a model that cannot be,
    // nor at a terminal in vain.
    ReplacementFile target(path);
    const Terminals terminals{platform::is_terminal(in), platform::is_terminal(console_stream),
                              platform::is_terminal(err), platform::is_pipe(console_stream)};
    if (terminals.input) {
        if (const std::string note = target.folder_note(); !note.empty()) {
            write_message_line(err, note.c_str());
        }
    }
    StreamSink console_out(console_stream);
    TextSink console(console_out);
    StreamSink notes_out(err);
    TextSink notes(notes_out);
    std::optional<StreamSource> piped;
    std::optional<TerminalSource> typed;
    ByteSource& answers =
        terminals.input ? static_cast<ByteSource&>(typed.emplace(in)) : piped.emplace(in);
    TokenReader reader(answers);
    // Typed at a terminal with the console sent into a file ("qbv > trace.txt"), the questions
    // are shown where the messages are; a pipe's reader, as tee, shows them itself.
    const bool prompts_on_notes =
        terminals.input && terminals.notes && !terminals.console && !terminals.console_piped;
    Questions questions(reader, console, notes,
                        console_policy(terminals.input, terminals.console, prompts_on_notes));
    ConsoleFiles files(target);
    std::optional<Crown> written;
    try {
        try {
            written = run_model(questions, console, files).crown;
        } catch (const InputEnded& ended) {
            // The person typing ended the input on purpose: nothing was built, nothing touched.
            throw Failure(std::string(ended.what()) + ": no model was built, and " +
                          quoted_path(path) + " is as it was");
        }
    } catch (...) {
        // What the console was shown up to the failure still reaches it, before the message; on
        // a terminal the message then starts a line of its own, not at the end of a prompt.
        if (console.line_open() && terminals.console) {
            console.text("\n");
        }
        console.flush();
        questions.end_prompt_line();
        throw;
    }
    console.flush();
    if (console.failed()) {
        throw cannot("write to standard output", console.error());
    }
    // The person typing the answers is told what they built; a script reads the file itself.
    if (terminals.input) {
        questions.end_prompt_line();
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
