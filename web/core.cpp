// The page's core: the console program's own dialogue and model, run on the answers typed into
// the page's form, with the console text, the notes and the coordinate file kept in memory, and
// the MOL file the viewer draws.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "app/questions.hpp"
#include "app/version.hpp"
#include "failure/failure.hpp"
#include "geometry/crown.hpp"
#include "output/coordinate_file.hpp"
#include "output/text_sink.hpp"
#include "output/trace.hpp"
#include "web/mol_file.hpp"

// The page's worker tells the page how far a build has come.
EM_JS(void, report_progress, (double done, double total), {
    if (Module["onProgress"]) {
        Module["onProgress"](done, total);
    }
});

namespace {

// Atoms between two reports of progress: often enough for a bar to move, rarely enough to cost
// nothing. [atoms]
constexpr std::size_t kProgressAtoms = std::size_t{1} << 16;

// A stream whose text ends up in memory, read back once it is closed.
class MemoryStream {
public:
    MemoryStream() : stream_(open_memstream(&data_, &size_)) {
        if (stream_ == nullptr) {
            throw std::bad_alloc();
        }
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    ~MemoryStream() {
        if (stream_ != nullptr) {
            (void)std::fclose(stream_);
        }
        std::free(data_);
    }
    std::FILE* stream() const { return stream_; }
    std::string text() {
        (void)std::fflush(stream_);
        return {data_ == nullptr ? "" : data_, size_};
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

// Every atom into the records, and into the MOL file when one is asked for; each bridge's trace
// onto the console, as the console program writes them.
struct PageWriter {
    qbv::TextSink& records;
    qbv::TextSink& console;
    qbv::web::MolBuilder* mol;
    double total;
    std::size_t done = 0;
    qbv::HeightTexts heights{};

    void atom(std::string_view symbol, const qbv::Point3& position) {
        qbv::write_record(records, heights, {symbol, position});
        if (mol != nullptr) {
            mol->atom(symbol, position);
        }
        if (++done % kProgressAtoms == 0) {
            report_progress(static_cast<double>(done), total);
        }
    }
    void bridge(const qbv::BridgeCarbons& carbons, const qbv::BridgeHydrogens& hydrogens) {
        qbv::write_trace(console, carbons, hydrogens);
    }
};

// The last build's texts, read by the page through the functions below.
struct Outcome {
    std::string console;
    std::string messages;
    std::string records;
    std::string mol;
    std::size_t atoms = 0;  // of the model the answers describe, built or not
    float count = 0.0F;     // the count as read, 0 after a refusal of it
};
Outcome g_outcome;

// The console program's run on in: banner, questions, notes on err, then every record.
// Returns false, building nothing, for a model of more than max_atoms atoms.
bool build(std::FILE* in, MemoryStream& console_text, std::FILE* err, std::size_t max_mol_atoms,
           std::size_t max_atoms) {
    qbv::TextSink console(console_text.stream());
    try {
        console.text(qbv::kBanner);
        qbv::Questions questions(in, console, err, {false, false});
        qbv::Crown crown{questions.count(), {}};
        if (questions.wants_metal()) {
            crown.metal = questions.symbol();
            console.text(crown.metal);
        }
        g_outcome.count = crown.count;
        g_outcome.atoms = qbv::atom_count(crown);
        if (g_outcome.atoms > max_atoms) {
            console.flush();
            return false;
        }
        MemoryStream records_text;
        std::optional<qbv::web::MolBuilder> mol;
        if (g_outcome.atoms <= max_mol_atoms) {
            mol.emplace(crown);
        }
        {
            qbv::TextSink records(records_text.stream());
            qbv::walk(crown, PageWriter{records, console, mol ? &*mol : nullptr,
                                        static_cast<double>(qbv::atom_count(crown))});
            records.flush();
            // Memory that runs out part-way leaves a model cut short: a failure, not a model.
            if (records.failed()) {
                throw qbv::cannot("write", "001.xyz", records.error());
            }
        }
        g_outcome.records = records_text.text();
        if (mol) {
            g_outcome.mol = mol->text();
        }
    } catch (...) {
        console.flush();
        throw;
    }
    console.flush();
    if (console.failed()) {
        throw qbv::cannot("write to standard output", console.error());
    }
    return true;
}

}  // namespace

extern "C" {

// Runs the dialogue on answers (the text typed at the console, NUL-terminated), building the MOL
// file too for a model of at most max_mol_atoms atoms. Returns the console program's exit status: 0
// for a model, 1 for a refusal, whose "qbv: " line ends the messages as it ends the console's
// standard error; or 2 for accepted answers whose model has more than max_atoms atoms, left
// unbuilt.
EMSCRIPTEN_KEEPALIVE int qbv_build(const char* answers, double max_mol_atoms, double max_atoms) {
    g_outcome = Outcome{};
    int status = 0;
    MemoryStream console;
    MemoryStream messages;
    std::FILE* in = fmemopen(const_cast<char*>(answers), std::strlen(answers), "r");
    try {
        if (in == nullptr) {
            throw std::bad_alloc();
        }
        if (!build(in, console, messages.stream(), static_cast<std::size_t>(max_mol_atoms),
                   static_cast<std::size_t>(max_atoms))) {
            status = 2;
        }
    } catch (const std::exception& e) {
        g_outcome.records.clear();
        g_outcome.mol.clear();
        g_outcome.atoms = 0;
        g_outcome.count = 0.0F;
        qbv::write_message_line(messages.stream(), qbv::message_of(e));
        status = 1;
    }
    if (in != nullptr) {
        (void)std::fclose(in);
    }
    g_outcome.console = console.text();
    g_outcome.messages = messages.text();
    return status;
}

// Where each text of the last build starts in the module's memory, and its length in bytes.
EMSCRIPTEN_KEEPALIVE const char* qbv_console() {
    return g_outcome.console.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t qbv_console_size() {
    return g_outcome.console.size();
}
EMSCRIPTEN_KEEPALIVE const char* qbv_messages() {
    return g_outcome.messages.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t qbv_messages_size() {
    return g_outcome.messages.size();
}
EMSCRIPTEN_KEEPALIVE const char* qbv_records() {
    return g_outcome.records.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t qbv_records_size() {
    return g_outcome.records.size();
}
EMSCRIPTEN_KEEPALIVE const char* qbv_mol() {
    return g_outcome.mol.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t qbv_mol_size() {
    return g_outcome.mol.size();
}

// The count of oxygens the last answers gave, as read in single precision; 0 after a refusal.
EMSCRIPTEN_KEEPALIVE double qbv_count() {
    return static_cast<double>(g_outcome.count);
}
// Atoms of the model the last answers described, 0 after a refusal.
EMSCRIPTEN_KEEPALIVE double qbv_atoms() {
    return static_cast<double>(g_outcome.atoms);
}

}  // extern "C"
