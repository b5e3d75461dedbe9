#include "web/page.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>

#include "dialogue/answers.hpp"
#include "dialogue/byte_source.hpp"
#include "failure/failure.hpp"
#include "output/coordinate_file.hpp"
#include "output/standard_xyz.hpp"
#include "output/text_sink.hpp"
#include "run/run.hpp"

namespace qbv::web {

namespace {

// What a slip's note ends with on the page, where its question is answered again by pressing
// Build again.
constexpr std::string_view kBuildAgain = "; press Build again to build it as typed";
// Of the files the page offers, 001.xyz and model.xyz take the metal's symbol as typed, and
// model.mol writes the element the symbol spells.
constexpr MetalFiles kPageFiles{"001.xyz and model.xyz", "model.mol"};
// How the page meets its fields: a terminal's policy, each field answered once a press; a slip
// or an empty field leaves its question waiting for the next press, a refusal ends the press.
constexpr Policy kPagePolicy = [] {
    Policy policy{false, true, true, true, false, false, Tail::dropped, kBuildAgain};
    policy.metal_files = kPageFiles;
    return policy;
}();

// Records between two reports of progress: often enough for a bar to move, rarely enough to cost
// nothing. [records]
constexpr std::size_t kProgressRecords = std::size_t{1} << 16;

// The records in memory, their lines counted for the progress they report.
class RecordsSink : public MemorySink {
public:
    RecordsSink(LineEnds ends, const std::function<void(double, double)>& progress, double total)
        : MemorySink(ends), progress_(progress), total_(total) {}
    int write(const char* data, std::size_t size) override {
        if (progress_) {
            const char* const end = data + size;
            for (const char* at = data; at < end; ++at) {
                at = static_cast<const char*>(
                    std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
                if (at == nullptr) {
                    break;
                }
                if (++lines_ % kProgressRecords == 0) {
                    progress_(static_cast<double>(lines_), total_);
                }
            }
        }
        return MemorySink::write(data, size);
    }

private:
    const std::function<void(double, double)>& progress_;
    double total_;
    std::size_t lines_ = 0;
};

// The page's files, in memory, and the limits of what it builds.
class PageFiles : public RunFace {
public:
    explicit PageFiles(const PageOptions& options) : options_(options) {}

    void open() override {}
    bool builds(const Crown& crown) override {
        const std::size_t oxygens = oxygen_count(crown);
        if (oxygens > options_.build_limit) {
            return false;
        }
        records_.emplace(options_.line_ends, options_.progress,
                         static_cast<double>(atom_count(crown)));
        coordinates_.emplace(*records_, "001.xyz");
        // The MOL file only for a molecule drawn or offered.
        if (oxygens <= std::max(options_.draw_limit, options_.download_limit)) {
            mol_.emplace();
        }
        return true;
    }
    ModelFiles files() override { return {&*coordinates_, mol_ ? &*mol_ : nullptr, "model.mol"}; }
    void complete() override {}

    const RecordsSink* records() const { return records_ ? &*records_ : nullptr; }
    const MemorySink* mol() const { return mol_ ? &*mol_ : nullptr; }

private:
    const PageOptions& options_;
    std::optional<RecordsSink> records_;
    std::optional<CoordinateFile> coordinates_;
    std::optional<MemorySink> mol_;
};

std::string field_text(const std::vector<std::pair<std::string, std::string>>& fields,
                       std::string_view name) {
    for (const auto& [field, text] : fields) {
        if (field == name) {
            return text;
        }
    }
    return {};
}

bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

}  // namespace

std::vector<PageField> page_fields() {
    std::vector<PageField> fields;
    for (std::size_t q = 0; q < kQuestions; ++q) {
        const QuestionRow& row = row_of(static_cast<Question>(q));
        if (!row.field.empty()) {
            fields.push_back({row.field, row.label});
        }
    }
    return fields;
}

PageResult Page::build(const std::vector<std::pair<std::string, std::string>>& fields,
                       const PageOptions& options) {
    PageResult result;
    // Each question reads its own field, as one line; the metal question, which has none, is
    // answered by whether the metal field holds a symbol.
    std::string texts[kQuestions];
    for (std::size_t q = 0; q < kQuestions; ++q) {
        texts[q] = field_text(fields, row_of(static_cast<Question>(q)).field);
    }
    texts[static_cast<std::size_t>(Question::metal)] =
        is_blank(texts[static_cast<std::size_t>(Question::symbol)]) ? "n" : "y";
    std::optional<TextSource> sources[kQuestions];
    std::optional<TokenReader> readers[kQuestions];
    TokenReader* reader_of[kQuestions];
    for (std::size_t q = 0; q < kQuestions; ++q) {
        sources[q].emplace(texts[q] + "\n");
        readers[q].emplace(*sources[q], Tokens::lines);
        reader_of[q] = &*readers[q];
    }

    MemorySink console_bytes;
    MemorySink notes_bytes;
    PageFiles files(options);
    {
        TextSink console(console_bytes);
        TextSink notes(notes_bytes);
        Questions questions(reader_of, console, notes, kPagePolicy);
        for (std::size_t q = 0; q < kQuestions; ++q) {
            if (slip_told_[q] && told_[q] == texts[q]) {
                questions.take_as_typed(static_cast<Question>(q));
            }
            slip_told_[q] = false;
        }
        try {
            try {
                const RunOutcome outcome = run_model(questions, console, files);
                result.count = outcome.crown.count;
                result.atoms = atom_count(outcome.crown);
                const double count = outcome.crown.count;
                result.whole = std::floor(count) == count;
                result.status = outcome.built ? PageStatus::built : PageStatus::too_large;
                if (outcome.built) {
                    result.closing = closing_line("001.xyz", outcome.crown);
                }
            } catch (...) {
                console.flush();
                throw;
            }
            console.flush();
        } catch (const AnswerAwaited&) {
            result.status = PageStatus::waiting;
            if (const std::optional<Question> slipped = questions.slipped()) {
                const auto q = static_cast<std::size_t>(*slipped);
                slip_told_[q] = true;
                told_[q] = texts[q];
            }
        } catch (const std::exception& e) {
            result.status = PageStatus::refused;
            notes.text("qbv: ");
            notes.text(message_of(e));
            notes.text("\n");
        }
        notes.flush();
    }
    result.console = console_bytes.bytes();
    result.notes = notes_bytes.bytes();
    if (result.status != PageStatus::built) {
        result.count = result.status == PageStatus::too_large ? result.count : 0.0F;
        result.atoms = result.status == PageStatus::too_large ? result.atoms : 0;
        return result;
    }
    const auto oxygens = static_cast<std::size_t>(result.count);
    result.offered =
        oxygens <= (result.whole ? options.download_limit : options.fractional_download_limit);
    result.drawn = files.mol() != nullptr && oxygens <= options.draw_limit;
    if (result.offered) {
        result.records = files.records()->bytes();
        MemorySink standard(options.line_ends);
        const std::string header = standard_xyz_header(result.atoms);
        (void)standard.write(header.data(), header.size());
        result.standard_xyz = standard.bytes() + result.records;
    }
    if (files.mol() != nullptr && (result.offered || result.drawn)) {
        result.mol = files.mol()->bytes();
    }
    return result;
}

}  // namespace qbv::web
