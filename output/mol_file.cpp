#include "output/mol_file.hpp"

#include <cstdio>
#include <utility>

#include "chemistry/elements.hpp"
#include "chemistry/metal_ion.hpp"
#include "failure/failure.hpp"

namespace qbv {

namespace {

// Widest field the tables are given: a coordinate with four decimals. [bytes]
constexpr std::size_t kFieldChars = 64;

// The MOL file's second line: no user, the program's name in its 8 columns, no date or time (the
// same answers give the same bytes), and the dimension code: these are 3D coordinates.
constexpr std::string_view kProgramLine = "  qbv               3D";

// What the file writes for a metal that names no element: an atom of no element, which every
// reader takes.
constexpr std::string_view kNoElement = "*";

std::string fixed4(double value, int width) {
    char text[kFieldChars];
    (void)std::snprintf(text, sizeof text, "%*.4f", width, value);
    return text;
}

std::string padded(std::size_t value, int width) {
    char text[kFieldChars];
    (void)std::snprintf(text, sizeof text, "%*zu", width, value);
    return text;
}

std::string signed_field(int value, int width) {
    char text[kFieldChars];
    (void)std::snprintf(text, sizeof text, "%*d", width, value);
    return text;
}

}  // namespace

std::string model_comment(const Crown& crown, std::string_view no_element) {
    const SymbolReading metal = read_symbol_spelling(crown.metal);
    std::string line = "idealised planar model";
    if (std::floor(static_cast<double>(crown.count)) != static_cast<double>(crown.count)) {
        line += "; open ring: the count is no whole number, one carbon bonds no oxygen";
    }
    if (crown.metal.empty()) {
        return line;
    }
    const std::string typed = quoted_token(crown.metal);
    const MetalIon ion = metal_ion(crown.metal);
    // A charge the symbol does not spell is the most common cation's, and the line says so.
    const std::string written = "; metal " + typed + " written " +
                                ion_name(ion.element, ion.common ? ion.charge : 0) +
                                (ion.common ? ", its most common cation" : "");
    switch (metal.spelling) {
        case Spelling::element:
            line += ion.common ? written : "";
            break;
        case Spelling::case_off:
            line += written;
            break;
        case Spelling::charged:
            line += written + (metal.charge_number ? ", its charge" : ", no charge read from it");
            break;
        case Spelling::no_element:
            line += "; metal " + typed + " is no element, written " + std::string(no_element);
            break;
    }
    return line;
}

MolFile::MolFile(ByteSink& sink, const Crown& crown, std::string name)
    : name_(std::move(name)), sink_(sink), bonds_(crown) {
    const MetalIon ion = metal_ion(crown.metal);
    metal_element_ = ion.element.empty() ? std::string(kNoElement) : std::string(ion.element);
    metal_charge_ = ion.charge;
    const std::size_t atoms = atom_count(crown);
    const std::size_t bonds = BondList::bond_count(crown);
    v2000_ = atoms <= kMaxV2000Entries && bonds <= kMaxV2000Entries;

    char count[kFieldChars];
    (void)std::snprintf(count, sizeof count, "%g", static_cast<double>(crown.count));
    line("crown ether from qbv: " + std::string(count) + " oxygens" +
         (crown.metal.empty() ? std::string() : ", " + crown.metal));
    line(std::string(kProgramLine));
    line(model_comment(crown, kNoElement));
    if (v2000_) {
        line(padded(atoms, 3) + padded(bonds, 3) + "  0  0  0  0  0  0  0  0999 V2000");
        return;
    }
    line("  0  0  0     0  0            999 V3000");
    line("M  V30 BEGIN CTAB");
    line("M  V30 COUNTS " + std::to_string(atoms) + " " + std::to_string(bonds) + " 0 0 0");
    line("M  V30 BEGIN ATOM");
}

void MolFile::metal(std::string_view symbol) {
    // The metal at the centre, bonded to nothing.
    bonds_.metal(symbol);
    atom(metal_element_, Point3{0.0, 0.0, 0.0}, true);
}

void MolFile::oxygen(const Point3& position) {
    bonds_.oxygen(position);
    atom(kOxygen, position, false);
}

void MolFile::bridge(const CrownBridge& bridge) {
    bonds_.bridge(bridge);
    atom(kCarbon, bridge.first_carbon(), false);
    atom(kCarbon, bridge.second_carbon(), false);
    for (const Point3& hydrogen : bridge.hydrogens.H) {
        atom(kHydrogen, hydrogen, false);
    }
}

void MolFile::atom(std::string_view element, const Point3& position, bool is_metal) {
    ++atoms_;
    if (v2000_) {
        std::string symbol(element);
        symbol.resize(3, ' ');
        // The metal's valence field 15 means valence zero: no implicit hydrogens.
        line(fixed4(position.x, 10) + fixed4(position.y, 10) + fixed4(position.z, 10) + " " +
             symbol + " 0  0  0  0  0" + (is_metal ? " 15" : "  0") + "  0  0  0  0  0  0");
        return;
    }
    std::string text = "M  V30 " + std::to_string(atoms_) + " " + std::string(element) + " " +
                       fixed4(position.x, 0) + " " + fixed4(position.y, 0) + " " +
                       fixed4(position.z, 0) + " 0";
    if (is_metal) {
        if (metal_charge_ != 0) {
            text += " CHG=" + std::to_string(metal_charge_);
        }
        text += " VAL=-1";
    }
    line(text);
}

void MolFile::finish() {
    if (v2000_) {
        for (const BondList::Bond& b : bonds_.bonds()) {
            line(padded(b.from, 3) + padded(b.to, 3) + "  1  0  0  0  0");
        }
        if (metal_charge_ != 0) {
            // One charge: on atom 1, the metal.
            line("M  CHG" + padded(1, 3) + padded(1, 4) + signed_field(metal_charge_, 4));
        }
        line("M  END");
    } else {
        line("M  V30 END ATOM");
        line("M  V30 BEGIN BOND");
        const std::vector<BondList::Bond>& bonds = bonds_.bonds();
        for (std::size_t i = 0; i < bonds.size(); ++i) {
            line("M  V30 " + std::to_string(i + 1) + " 1 " + std::to_string(bonds[i].from) + " " +
                 std::to_string(bonds[i].to));
        }
        line("M  V30 END BOND");
        line("M  V30 END CTAB");
        line("M  END");
    }
    sink_.flush();
    if (sink_.failed()) {
        throw cannot("write", name_, sink_.error());
    }
}

void MolFile::line(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); at += TextSink::kMaxReserve) {
        sink_.text(std::string_view(text).substr(at, TextSink::kMaxReserve));
    }
    sink_.text("\n");
}

}  // namespace qbv
