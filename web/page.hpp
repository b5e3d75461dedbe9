// The page's core: one press of Build, the form's fields and options in, the files the page
// offers, the console text, the notes and the closing line out. The console program's run, each
// field its own question with a terminal's policy: text glued to the count is a slip, told while
// nothing is built and taken as typed when Build is pressed again with the same text; an empty
// metal field is no metal, anything else its symbol.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/questions.hpp"
#include "geometry/point.hpp"
#include "output/byte_sink.hpp"

namespace qbv::web {

// The fields the page asks, in the order of the questions: the question's field and label.
struct PageField {
    std::string_view field;
    std::string_view label;
};
std::vector<PageField> page_fields();

struct PageOptions {
    LineEnds line_ends = LineEnds::lf;  // of 001.xyz and the standard XYZ file
    // Largest whole numbers of oxygens whose molecule the page draws, whose files it offers (for
    // a whole count, and for one that is none), and that it builds at all. [oxygens]
    std::size_t draw_limit = 0;
    std::size_t download_limit = 0;
    std::size_t fractional_download_limit = 0;
    std::size_t build_limit = 0;
    // Told of the records written so far, every 65536 of them, and of all there will be.
    std::function<void(double done, double total)> progress;
};

enum class PageStatus {
    built = 0,      // a model, built
    refused = 1,    // an answer refused: the last line of the notes says why
    too_large = 2,  // answers taken, but the page does not build a model that large
    waiting = 3,    // a slip told, or a field empty: the notes say what it waits for
};

struct PageResult {
    PageStatus status = PageStatus::refused;
    std::string console;  // the console program's standard output for these answers
    std::string notes;    // its standard error: "qbv: " lines
    std::string closing;  // what was written, as the console's closing line says it
    std::string title;    // what was built: the molecule's name, formula and atoms
    std::string fit;      // whether the ion fits the hole, for a ring and an ion that have a fit
    double ion_radius = 0.0;  // the ion's six-coordinate radius, where the fit has one; else 0 [Å]
    float count = 0.0F;       // as read; 0 when not read
    bool whole = true;        // whether the count is a whole number
    std::size_t atoms = 0;
    bool drawn = false;        // whether the page draws the molecule, from the MOL file
    bool offered = false;      // whether the files are offered
    std::string records;       // 001.xyz, for a molecule drawn or offered
    std::string standard_xyz;  // the standard XYZ file, offered
    std::string mol;           // the MOL file, for a molecule drawn or offered
    std::string sd;            // the SD file, offered
    std::string pdb;           // the PDB file, offered for at most kMaxPdbOxygens oxygens
    // The names the files are offered under, after the molecule (001.xyz keeps its own): the
    // standard XYZ, MOL, SD and PDB files'.
    std::string xyz_name;
    std::string mol_name;
    std::string sd_name;
    std::string pdb_name;
    // Every atom's position, in the order of 001.xyz, for a molecule drawn.
    std::vector<Point3> positions;
};

// What a picked atom is, for the atom of number atom (its line in 001.xyz, from 1): "atom 2: O
// 0.000000 2.800000 0.000000", its line's fields; empty for no such atom of a molecule drawn.
std::string atom_readout(const PageResult& result, std::size_t atom);

// The distance of two picked atoms, "O 2 – O 9: 2.800 Å", or with a third the angle at the
// second, "O 2 – C 10 – C 11: 108.00°"; empty where an atom is none of a molecule drawn.
std::string measurement(const PageResult& result, const std::vector<std::size_t>& atoms);

class Page {
public:
    // One press of Build with the texts of the fields, by field name.
    PageResult build(const std::vector<std::pair<std::string, std::string>>& fields,
                     const PageOptions& options);

private:
    // The texts whose slips the last press told, by question: taken as typed if pressed again.
    std::string told_[kQuestions];
    bool slip_told_[kQuestions] = {};
};

}  // namespace qbv::web
