// libFuzzer target: arbitrary bytes as standard input to the whole program, in a scratch folder.
// Every input must end one of two ways: status 0 with a 001.xyz of well-formed records in the
// order the crown's walk gives, 7 per oxygen (one more with a metal, at the origin), and nothing
// else in the folder; or status 1 with one "qbv: " line on standard error and nothing at all left
// in the folder. The notes on likely slips, which the run writes on the process's standard
// error, are at most one line per answer, each starting with "qbv: ".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/dialogue.hpp"
#include "app/run.hpp"
#include "failure/failure.hpp"
#include "geometry/crown.hpp"
#include "support/files.hpp"
#include "support/walked_crown.hpp"

namespace {

// Counts above this are only checked for being accepted: their model is megabytes long and
// building it would make each execution far slower than the rest. [oxygens]
constexpr float kLargestModelBuilt = 1000.0F;

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

std::FILE* open_input(const std::uint8_t* data, std::size_t size) {
    static char empty[1];
    // fmemopen cannot open an empty buffer on every C library: an empty input reads from a
    // one-byte buffer opened for zero bytes of reading instead.
    std::FILE* in =
        size == 0 ? fmemopen(empty, 1, "r") : fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    require(in != nullptr, "fmemopen");
    if (size == 0) {
        std::fseek(in, 0, SEEK_END);
    }
    return in;
}

// The notes a run writes on the process's standard error, caught in a file of their own.
class CaughtNotes {
public:
    CaughtNotes() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
        require(file_ != nullptr && saved_ >= 0, "a file for the notes");
        std::fflush(stderr);
        require(dup2(fileno(file_), STDERR_FILENO) >= 0, "standard error into the file");
    }
    CaughtNotes(const CaughtNotes&) = delete;
    CaughtNotes& operator=(const CaughtNotes&) = delete;
    // Standard error back where it was, and the notes written.
    std::string release() {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        std::string notes;
        std::rewind(file_);
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
            notes += static_cast<char>(c);
        }
        std::fclose(file_);
        return notes;
    }

private:
    std::FILE* file_;
    int saved_;
};

// Whether text is whole "qbv: " lines, at most max_lines of them.
bool are_note_lines(const std::string& text, std::size_t max_lines) {
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos || text.compare(start, 5, "qbv: ") != 0) {
            return false;
        }
        start = end + 1;
    }
    return lines <= max_lines;
}

// A folder of this fuzzing process's own: two fuzzers on one machine must not see each other's
// models.
const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string name = (std::filesystem::temp_directory_path() / "qbv-fuzz-XXXXXX").string();
        require(mkdtemp(name.data()) != nullptr, "a scratch folder");
        return std::filesystem::path(name);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = scratch() / "001.xyz";
    std::filesystem::remove(file);
    const auto entries = [] {
        return std::distance(std::filesystem::directory_iterator(scratch()),
                             std::filesystem::directory_iterator());
    };

    // The same reading the program does, to learn the count before deciding to build the model.
    std::optional<float> count;
    {
        std::FILE* probe = open_input(data, size);
        qbv::TokenReader reader(probe);
        try {
            reader.skip_byte_order_mark();
            count = qbv::read_count(reader);
        } catch (const qbv::Failure&) {
        }
        std::fclose(probe);
    }
    if (count && *count > kLargestModelBuilt) {
        require(qbv::count_in_range(*count), "an accepted count is in range");
        return 0;
    }

    std::FILE* in = open_input(data, size);
    std::FILE* out = std::fopen("/dev/null", "w");
    char* err_text = nullptr;
    std::size_t err_size = 0;
    std::FILE* err = open_memstream(&err_text, &err_size);
    require(out != nullptr && err != nullptr, "console streams");
    CaughtNotes caught;
    const int status = qbv::run_program(in, out, err, file.string());
    const std::string notes = caught.release();
    // Two on the count (a glued tail, a fraction), one on the answer, one on the symbol.
    require(are_note_lines(notes, 4), "the notes are at most four 'qbv: ' lines");
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    const std::string message(err_text, err_size);
    std::free(err_text);

    if (status == 0) {
        require(message.empty(), "a complete run writes nothing on standard error");
        require(count.has_value(), "a complete run had an accepted count");
        const auto records = qbv::test::parse_records(qbv::test::read_bytes(file));
        require(records.has_value(), "every line of 001.xyz is a well-formed record");
        require(entries() == 1, "a complete run leaves only 001.xyz");
        // The metal, if any, is the first record; every record is the one the walk places there.
        const qbv::Crown bare{*count, {}};
        const bool metal = records->size() == qbv::atom_count(bare) + 1;
        require(records->size() == qbv::atom_count(bare) || metal,
                "7 records per oxygen, one more with a metal");
        const qbv::Crown crown{*count, metal ? records->front().symbol : std::string()};
        const std::vector<std::string> symbols =
            qbv::test::symbols_of(qbv::test::walk_whole(crown));
        for (std::size_t k = 0; k < records->size(); ++k) {
            require((*records)[k].symbol == symbols[k], "records in the walk's order");
        }
        if (metal) {
            const qbv::Point3& p = records->front().position;
            require(p.x == 0.0 && p.y == 0.0 && p.z == 0.0, "the metal sits at the origin");
        }
    } else {
        require(status == 1, "a refusal exits 1");
        require(message.rfind("qbv: ", 0) == 0, "a refusal's message starts with 'qbv: '");
        require(message.find('\n') == message.size() - 1, "a refusal's message is one line");
        require(entries() == 0, "a refusal leaves nothing in the folder");
    }
    return 0;
}
