#include "run/run.hpp"

#include <optional>

#include "chemistry/formula.hpp"
#include "chemistry/ion_fit.hpp"
#include "output/mol_file.hpp"
#include "run/version.hpp"

namespace qbv {

namespace {

// The banner goes to the console as one text.
static_assert(kBanner.size() <= TextSink::kMaxReserve, "the banner fits the console's texts");

// The walk handed to two writers, the coordinate file's first.
template <typename First, typename Second>
struct BothWriters {
    First& first;
    Second& second;

    void metal(std::string_view symbol) {
        first.metal(symbol);
        second.metal(symbol);
    }
    void oxygen(const Point3& position) {
        first.oxygen(position);
        second.oxygen(position);
    }
    void bridge(const CrownBridge& bridge) {
        first.bridge(bridge);
        second.bridge(bridge);
    }
};

}  // namespace

RunOutcome run_model(Questions& questions, TextSink& console, RunFace& face) {
    console.text(kBanner);
    Crown crown{questions.count(), {}};
    face.open();
    if (questions.wants_metal()) {
        crown.metal = questions.symbol();
        console.text(crown.metal);
    }
    if (!face.builds(crown)) {
        return {crown, false};
    }
    const ModelFiles files = face.files();
    RecordWriter records{*files.records, console};
    if (files.mol != nullptr) {
        MolFile mol(*files.mol, crown, files.mol_name);
        walk(crown, BothWriters<RecordWriter, MolFile>{records, mol});
        mol.finish();
    } else {
        walk(crown, records);
    }
    // The whole trace reaches the console before the model replaces the earlier one, so that an
    // interruption while the console holds the run up (a paused terminal, a pipe nobody reads)
    // still keeps the earlier model. A console that cannot be written does not stop the model.
    files.records->flush();
    console.flush();
    face.complete();
    return {crown, true};
}

std::string closing_line(std::string_view path, const AtomTally& tally, const Crown& crown) {
    std::string line = "wrote " + std::string(path) + ": " + std::to_string(tally.total()) +
                       " atoms, " + tally.formula() + ", " + molecule_name(crown);
    if (const std::optional<IonFit> fit = ion_fit(crown)) {
        const std::string verdict = fit_verdict(*fit);
        if (!verdict.empty()) {
            line += "; " + verdict;
        }
    }
    return line;
}

std::string closing_line(std::string_view path, const Crown& crown) {
    return closing_line(path, tally_of(crown), crown);
}

}  // namespace qbv
