// libFuzzer target: arbitrary bytes as standard input to the whole program, in a scratch folder.
// Every input must end one of two ways: status 0 with a 001.xyz of well-formed records in the
// order the crown's walk gives, 7 per oxygen (one more with a metal, at the origin), and nothing
// else in the folder; or status 1 with one "qbv: " line on standard error and nothing at all left
// in the folder. Before either, the notes on likely slips, on the same standard error, are at
// most four lines, each starting with "qbv: ".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/console.hpp"
#include "dialogue/answers.hpp"
#include "dialogue/byte_source.hpp"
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
        qbv::StreamSource source(probe);
        qbv::TokenReader reader(source);
        try {
            reader.skip_byte_order_mark();
            count = qbv::read_count_answer(reader).count;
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
    const int status = qbv::run_program(in, out, err, file.string());
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    const std::string message(err_text, err_size);
    std::free(err_text);

    // Two notes on the count (a glued tail, a fraction), one on the answer, one on the symbol;
    // a refusal's one line after them.
    const std::size_t refusal_lines = status == 0 ? 0 : 1;
    require(are_note_lines(message, 4 + refusal_lines),
            "standard error is at most four notes, then the refusal, each a 'qbv: ' line");
    if (status == 0) {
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
        require(!message.empty(), "a refusal says why on standard error");
        require(entries() == 0, "a refusal leaves nothing in the folder");
    }
    return 0;
}
