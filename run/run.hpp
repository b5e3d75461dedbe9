// One run of qbv, the same for every face: the banner, the questions, then the whole model into
// its files, each bridge's trace onto the console. A face (the console program, the page) gives
// it the questions' policy and sources, the console, and the files.
#pragma once

#include <string>

#include "chemistry/formula.hpp"
#include "dialogue/questions.hpp"
#include "geometry/crown.hpp"
#include "output/byte_sink.hpp"
#include "output/coordinate_file.hpp"
#include "output/text_sink.hpp"

namespace qbv {

// A file of the model with bonds, as a face opens it: where its bytes go, and how messages name
// it. No sink: the file is not asked for.
struct BondedFile {
    ByteSink* sink = nullptr;
    std::string name;
};

// The model's files as a face opens them: the coordinate file, and the MOL, SD and PDB files
// that are asked for.
struct ModelFiles {
    CoordinateFile* records;
    BondedFile mol;
    BondedFile sd;
    BondedFile pdb;  // only for a model of at most kMaxPdbOxygens oxygens
};

class RunFace {
public:
    RunFace() = default;
    RunFace(const RunFace&) = delete;
    RunFace& operator=(const RunFace&) = delete;
    virtual ~RunFace() = default;

    // Once the count is read, before the metal question: the coordinate file is created here, or
    // a file that cannot be is told, whatever is answered next. Throws Failure.
    virtual void open() = 0;
    // Whether the model of crown, all answers given, is built at all: a face may build models
    // only up to a size.
    virtual bool builds(const Crown& /*crown*/) { return true; }
    // The files to write the model into, once it is to be built.
    virtual ModelFiles files() = 0;
    // Completes the files, every record written and the whole trace shown. Throws Failure.
    virtual void complete() = 0;
};

struct RunOutcome {
    Crown crown;  // as the answers describe it
    bool built;   // whether its model was written
};

// Asks questions on console, with the banner first, then writes every record of the model into
// the files face opens. Throws Failure, and what questions throw, leaving the files incomplete.
RunOutcome run_model(Questions& questions, TextSink& console, RunFace& face);

// "wrote 001.xyz: 43 atoms, C12H24KO6, 18-crown-6 around K; K+ fits the hole": what a run wrote,
// in a chemist's words, ending with whether the ion fits where there is a verdict, without its
// "qbv: ".
std::string closing_line(std::string_view path, const Crown& crown);
std::string closing_line(std::string_view path, const AtomTally& tally, const Crown& crown);

// "18-crown-6 around K, C12H24KO6, 43 atoms": what a model is, in a chemist's words, as a
// heading names it.
std::string model_title(const Crown& crown);

}  // namespace qbv
