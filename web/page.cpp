#include "web/page.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>
#include <sstream>

#include "chemistry/formula.hpp"
#include "chemistry/ion_fit.hpp"
#include "dialogue/answers.hpp"
#include "dialogue/byte_source.hpp"
#include "failure/failure.hpp"
#include "geometry/constants.hpp"
#include "geometry/measure.hpp"
#include "output/coordinate_file.hpp"
#include "output/pdb_file.hpp"
#include "output/standard_xyz.hpp"
#include "output/text_sink.hpp"
#include "run/run.hpp"

namespace qbv::web {

namespace {

// What a slip's note ends with on the page, where its question is answered again by pressing
// Build again.
constexpr std::string_view kBuildAgain = "; press Build again to build it as typed";
// Of the files the page offers, 001.xyz and the standard XYZ file take the metal's symbol as
// typed, and the files with bonds write the ion it stands for, with its charge.
constexpr MetalFiles kPageFiles{"001.xyz and the standard XYZ file", "the MOL, SD and PDB files"};
// How the page meets its fields: a terminal's policy, each field answered once a press; a slip
// or an empty field leaves its question waiting for the next press, a refusal ends the press.
constexpr Policy kPagePolicy = [] {
    Policy policy{false, true, true, true, false, false, Tail::dropped, kBuildAgain};
    policy.metal_files = kPageFiles;
    return policy;
}();

// Longest measurement a number is shown as: its digits, point and sign. [bytes]
constexpr std::size_t kNumberChars = 64;
// Decimals of a distance and of an angle, as a measurement shows them: a thousandth of an
// ångström, a hundredth of a degree.
constexpr int kDistanceDecimals = 3;
constexpr int kAngleDecimals = 2;
// Thousandths of an ångström in one. [mÅ per Å]
constexpr double kMilliPerAngstrom = 1000.0;
// Atoms a measurement takes: two for a distance, three for an angle. [atoms]
constexpr std::size_t kDistanceAtoms = 2;
constexpr std::size_t kAngleAtoms = 3;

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

// Whether the files of a model of crown are offered: as far as the page's records are shown to
// be the console program's.
bool offers(const Crown& crown, const PageOptions& options) {
    const double count = crown.count;
    return oxygen_count(crown) <= (std::floor(count) == count ? options.download_limit
                                                              : options.fractional_download_limit);
}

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
        // The MOL file for a molecule drawn or offered; the SD and PDB files only offered.
        const bool offered = offers(crown, options_);
        if (offered || oxygens <= options_.draw_limit) {
            mol_.emplace();
        }
        if (offered) {
            sd_.emplace();
        }
        if (offered && oxygens <= kMaxPdbOxygens) {
            pdb_.emplace();
        }
        return true;
    }
    ModelFiles files() override {
        const auto file = [](std::optional<MemorySink>& sink, const char* name) {
            return BondedFile{sink ? &*sink : nullptr, name};
        };
        return {&*coordinates_, file(mol_, "the MOL file"), file(sd_, "the SD file"),
                file(pdb_, "the PDB file")};
    }
    void complete() override {}

    const RecordsSink* records() const { return records_ ? &*records_ : nullptr; }
    const MemorySink* mol() const { return mol_ ? &*mol_ : nullptr; }
    const MemorySink* sd() const { return sd_ ? &*sd_ : nullptr; }
    const MemorySink* pdb() const { return pdb_ ? &*pdb_ : nullptr; }

private:
    const PageOptions& options_;
    std::optional<RecordsSink> records_;
    std::optional<CoordinateFile> coordinates_;
    std::optional<MemorySink> mol_;
    std::optional<MemorySink> sd_;
    std::optional<MemorySink> pdb_;
};

// Every atom's position, in the order of 001.xyz.
struct PositionList {
    std::vector<Point3>& positions;

    void metal(std::string_view /*symbol*/) { positions.push_back({0.0, 0.0, 0.0}); }
    void oxygen(const Point3& position) { positions.push_back(position); }
    void bridge(const CrownBridge& bridge) {
        positions.push_back(bridge.first_carbon());
        positions.push_back(bridge.second_carbon());
        positions.insert(positions.end(), std::begin(bridge.hydrogens.H),
                         std::end(bridge.hydrogens.H));
    }
};

// The fields of an atom's line in 001.xyz, one space apart: its element and coordinates.
std::vector<std::string> line_fields(const std::string& records, std::size_t atom) {
    std::size_t start = 0;
    for (std::size_t line = 1; line < atom; ++line) {
        start = records.find('\n', start);
        if (start == std::string::npos) {
            return {};
        }
        ++start;
    }
    const std::size_t end = records.find('\n', start);
    std::istringstream line(records.substr(start, end == std::string::npos ? end : end - start));
    std::vector<std::string> fields;
    for (std::string field; line >> field;) {
        fields.push_back(field);
    }
    return fields;
}

// A number to places decimals, as a measurement shows it.
std::string decimals(double value, int places) {
    char text[kNumberChars];
    (void)std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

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
    Crown crown{0.0F, {}};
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
                    result.title = model_title(outcome.crown);
                    if (const std::optional<IonFit> fit = ion_fit(outcome.crown)) {
                        result.fit = fit_line(*fit);
                        result.ion_radius =
                            fit->radius ? fit->radius->milli_angstrom / kMilliPerAngstrom : 0.0;
                    }
                    crown = outcome.crown;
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
    result.offered = offers(crown, options);
    result.drawn = files.mol() != nullptr && oxygen_count(crown) <= options.draw_limit;
    if (result.offered || result.drawn) {
        result.records = files.records()->bytes();
        result.mol = files.mol()->bytes();
    }
    if (result.drawn) {
        result.positions.reserve(result.atoms);
        walk(crown, PositionList{result.positions});
    }
    if (result.offered) {
        MemorySink standard(options.line_ends);
        const std::string header = standard_xyz_header(result.atoms);
        (void)standard.write(header.data(), header.size());
        result.standard_xyz = standard.bytes() + result.records;
        result.sd = files.sd()->bytes();
        if (files.pdb() != nullptr) {
            result.pdb = files.pdb()->bytes();
        }
        result.xyz_name = model_file_name(crown, ".xyz");
        result.mol_name = model_file_name(crown, ".mol");
        result.sd_name = model_file_name(crown, ".sdf");
        result.pdb_name = model_file_name(crown, ".pdb");
    }
    return result;
}

std::string atom_readout(const PageResult& result, std::size_t atom) {
    if (atom == 0 || atom > result.positions.size()) {
        return {};
    }
    std::string readout = "atom " + std::to_string(atom) + ":";
    for (const std::string& field : line_fields(result.records, atom)) {
        readout += " " + field;
    }
    return readout;
}

std::string measurement(const PageResult& result, const std::vector<std::size_t>& atoms) {
    if (atoms.size() != kDistanceAtoms && atoms.size() != kAngleAtoms) {
        return {};
    }
    std::string named;
    for (const std::size_t atom : atoms) {
        if (atom == 0 || atom > result.positions.size()) {
            return {};
        }
        const std::vector<std::string> fields = line_fields(result.records, atom);
        named += (named.empty() ? "" : " – ") + (fields.empty() ? std::string() : fields[0]) + " " +
                 std::to_string(atom);
    }
    const auto at = [&result, &atoms](std::size_t k) -> const Point3& {
        return result.positions[atoms[k] - 1];
    };
    if (atoms.size() == kDistanceAtoms) {
        return named + ": " + decimals(distance(at(0), at(1)), kDistanceDecimals) + " Å";
    }
    return named + ": " + decimals(angle_at(at(0), at(1), at(2)) / DEG, kAngleDecimals) + "°";
}

}  // namespace qbv::web
