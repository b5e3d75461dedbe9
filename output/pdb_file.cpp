#include "output/pdb_file.hpp"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "chemistry/formula.hpp"
#include "chemistry/metal_ion.hpp"
#include "failure/failure.hpp"
#include "output/mol_file.hpp"

namespace qbv {

namespace {

// The residue every atom belongs to: the wwPDB's code for a ligand of no code of its own, one
// chain, the first residue.
constexpr std::string_view kResidue = "UNL";
constexpr char kChain = 'A';
constexpr int kResidueNumber = 1;
// Most bonded atoms one CONECT record lists. [atoms]
constexpr std::size_t kBondsPerConect = 4;
// The name of a metal that is no element: the element columns are left empty.
constexpr std::string_view kNoElementName = "X";
// Longest record the file has: 80 columns, and room for the text a record ends with. [bytes]
constexpr std::size_t kRecordChars = 96;

// An element as the element columns write it: in capitals, right-justified in two columns.
std::string element_columns(std::string_view element) {
    std::string upper;
    for (const char c : element) {
        upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return upper;
}

// A charge as the charge columns write it: its size, then its sign.
std::string charge_columns(int charge) {
    if (charge == 0) {
        return {};
    }
    return std::to_string(charge > 0 ? charge : -charge) + (charge > 0 ? "+" : "-");
}

// An atom's name in its four columns: a one-letter element's from the second column, so that
// the element stands where a two-letter one ends, unless the name needs all four.
std::string name_columns(const std::string& element, std::size_t number) {
    std::string name = element + (number > 0 ? std::to_string(number) : std::string());
    if (element.size() == 1 && name.size() < 4) {
        name.insert(0, 1, ' ');
    }
    name.resize(4, ' ');
    return name;
}

}  // namespace

PdbFile::PdbFile(ByteSink& sink, const Crown& crown, std::string name)
    : name_(std::move(name)), sink_(sink), bonds_(crown) {
    const MetalIon ion = metal_ion(crown.metal);
    metal_element_ = element_columns(ion.element);
    metal_charge_ = charge_columns(ion.charge);
    const std::string compound = "COMPND    " + molecule_name(crown);
    const std::string remark = "REMARK   1 " + model_comment(crown, kNoElementName);
    for (const std::string& line : {compound, remark}) {
        sink_.text(std::string_view(line).substr(0, TextSink::kMaxReserve - 1));
        sink_.text("\n");
    }
}

void PdbFile::metal(std::string_view symbol) {
    // The metal at the centre, bonded to nothing, named by its element alone.
    bonds_.metal(symbol);
    atom(metal_element_, 0, Point3{0.0, 0.0, 0.0});
}

void PdbFile::oxygen(const Point3& position) {
    bonds_.oxygen(position);
    atom("O", ++oxygens_, position);
}

void PdbFile::bridge(const CrownBridge& bridge) {
    bonds_.bridge(bridge);
    atom("C", ++carbons_, bridge.first_carbon());
    atom("C", ++carbons_, bridge.second_carbon());
    for (const Point3& hydrogen : bridge.hydrogens.H) {
        atom("H", ++hydrogens_, hydrogen);
    }
}

void PdbFile::atom(std::string_view element, std::size_t number, const Point3& position) {
    ++atoms_;
    const bool is_metal = number == 0;
    const std::string shown =
        is_metal && element.empty() ? std::string(kNoElementName) : std::string(element);
    char* const out = sink_.reserve(kRecordChars);
    const int size =
        std::snprintf(out, kRecordChars,
                      "HETATM%5zu %s %3s %c%4d    %8.3f%8.3f%8.3f%6.2f%6.2f          %2s%-2s\n",
                      atoms_, name_columns(shown, number).c_str(), std::string(kResidue).c_str(),
                      kChain, kResidueNumber, position.x, position.y, position.z, 1.0, 0.0,
                      std::string(element).c_str(), is_metal ? metal_charge_.c_str() : "");
    sink_.keep(out + size);
}

void PdbFile::finish() {
    // Each atom's bonds, every bond listed from both of its atoms.
    std::vector<std::vector<std::uint32_t>> bonded(atoms_ + 1);
    for (const BondList::Bond& b : bonds_.bonds()) {
        bonded[b.from].push_back(b.to);
        bonded[b.to].push_back(b.from);
    }
    for (std::size_t from = 1; from <= atoms_; ++from) {
        const std::vector<std::uint32_t>& to = bonded[from];
        for (std::size_t first = 0; first < to.size(); first += kBondsPerConect) {
            char* out = sink_.reserve(kRecordChars);
            out += std::snprintf(out, kRecordChars, "CONECT%5zu", from);
            for (std::size_t k = first; k < to.size() && k < first + kBondsPerConect; ++k) {
                out += std::snprintf(out, kRecordChars, "%5u", static_cast<unsigned>(to[k]));
            }
            *out++ = '\n';
            sink_.keep(out);
        }
    }
    sink_.text("END\n");
    sink_.flush();
    if (sink_.failed()) {
        throw cannot("write", name_, sink_.error());
    }
}

}  // namespace qbv
