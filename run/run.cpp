#include "run/run.hpp"

#include <optional>

#include "chemistry/formula.hpp"
#include "chemistry/ion_fit.hpp"
#include "output/mol_file.hpp"
#include "output/pdb_file.hpp"
#include "output/sd_file.hpp"
#include "run/version.hpp"

namespace qbv {

namespace {

// The banner goes to the console as one text.
static_assert(kBanner.size() <= TextSink::kMaxReserve, "the banner fits the console's texts");

// The walk handed to the coordinate file's writer first, then to each file with bonds asked for.
struct EveryWriter {
    RecordWriter& records;
    std::optional<MolFile> mol;
    std::optional<SdFile> sd;
    std::optional<PdbFile> pdb;

    template <typename Visit>
    void each(Visit visit) {
        if (mol) {
            visit(*mol);
        }
        if (sd) {
            visit(*sd);
        }
        if (pdb) {
            visit(*pdb);
        }
    }
    void metal(std::string_view symbol) {
        records.metal(symbol);
        each([symbol](auto& file) { file.metal(symbol); });
    }
    void oxygen(const Point3& position) {
        records.oxygen(position);
        each([&position](auto& file) { file.oxygen(position); });
    }
    void bridge(const CrownBridge& bridge) {
        records.bridge(bridge);
        each([&bridge](auto& file) { file.bridge(bridge); });
    }
    void finish() {
        each([](auto& file) { file.finish(); });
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
    if (files.mol.sink != nullptr || files.sd.sink != nullptr || files.pdb.sink != nullptr) {
        EveryWriter writers{records, {}, {}, {}};
        if (files.mol.sink != nullptr) {
            writers.mol.emplace(*files.mol.sink, crown, files.mol.name);
        }
        if (files.sd.sink != nullptr) {
            writers.sd.emplace(*files.sd.sink, crown, files.sd.name);
        }
        if (files.pdb.sink != nullptr) {
            writers.pdb.emplace(*files.pdb.sink, crown, files.pdb.name);
        }
        walk(crown, writers);
        writers.finish();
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

std::string model_title(const Crown& crown) {
    const AtomTally tally = tally_of(crown);
    return molecule_name(crown) + ", " + tally.formula() + ", " + std::to_string(tally.total()) +
           " atoms";
}

}  // namespace qbv
