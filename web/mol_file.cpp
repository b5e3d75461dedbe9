#include "web/mol_file.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace qbv::web {

namespace {

// Widest number the fixed-column tables are given: a coordinate with four decimals. [bytes]
constexpr std::size_t kNumberChars = 64;

// The MOL file's second line: no user, the program's name in its 8 columns, no date or time (the
// same answers give the same bytes), and the dimension code: these are 3D coordinates.
// Atoms of a bridge after its oxygen: two carbons and four hydrogens. [atoms]
constexpr std::size_t kBridgeAtoms = 6;

constexpr std::string_view kProgramLine = "  qbv               3D";

std::string fixed4(double value, int width) {
    char text[kNumberChars];
    (void)std::snprintf(text, sizeof text, "%*.4f", width, value);
    return text;
}

std::string padded(std::size_t value, int width) {
    char text[kNumberChars];
    (void)std::snprintf(text, sizeof text, "%*zu", width, value);
    return text;
}

std::string signed_field(int value, int width) {
    char text[kNumberChars];
    (void)std::snprintf(text, sizeof text, "%*d", width, value);
    return text;
}

bool is_letter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

MetalSpelling metal_spelling(std::string_view symbol) {
    std::size_t letters = 0;
    while (letters < symbol.size() && is_letter(symbol[letters])) {
        ++letters;
    }
    const std::string_view rest = symbol.substr(letters);
    const MetalSpelling as_typed{std::string(symbol), 0};
    if (letters == 0 || rest.empty()) {
        return as_typed;
    }
    const char sign = rest.back();
    if (sign != '+' && sign != '-') {
        return as_typed;
    }
    const std::string_view magnitude = rest.substr(0, rest.size() - 1);
    int charge = 0;
    if (magnitude.empty()) {
        charge = 1;
    } else if (magnitude.size() == 1 && is_digit(magnitude[0]) && magnitude[0] != '0') {
        charge = magnitude[0] - '0';
    } else if (magnitude.find_first_not_of(sign) == std::string_view::npos) {
        charge = static_cast<int>(magnitude.size()) + 1;  // "++": one sign per charge
    } else {
        return as_typed;
    }
    return {std::string(symbol.substr(0, letters)), sign == '+' ? charge : -charge};
}

MolBuilder::MolBuilder(const Crown& crown)
    : crown_(crown),
      whole_(std::floor(static_cast<double>(crown.count)) == static_cast<double>(crown.count)) {
    const std::size_t atoms = atom_count(crown);
    symbols_.reserve(atoms);
    positions_.reserve(atoms);
    bonds_.reserve(atoms);
}

void MolBuilder::atom(std::string_view symbol, const Point3& position) {
    symbols_.push_back(symbol);
    positions_.push_back(position);
    const std::size_t number = symbols_.size();
    if (number == 1 && !crown_.metal.empty()) {
        return;  // the metal at the centre, bonded to nothing
    }
    if (!in_bridge_ && symbol == kOxygen) {
        // Oxygen i, from the second on, is followed by the bridge from oxygen i - 1 to it.
        previous_oxygen_ = current_oxygen_;
        current_oxygen_ = number;
        if (first_oxygen_ == 0) {
            first_oxygen_ = number;
        } else {
            in_bridge_ = true;
            closing_ = false;
            placed_ = 0;
        }
        return;
    }
    if (!in_bridge_) {
        // A carbon after a whole bridge (or after oxygen 1 alone) opens the closing bridge.
        in_bridge_ = true;
        closing_ = true;
        placed_ = 0;
    }
    ++placed_;
    switch (placed_) {
        case 1:
            // The loop bridge starts with Cm, bonded to the oxygen before; the closing one with
            // Cn, bonded to oxygen 1.
            if (closing_) {
                Cn_ = number;
                bond(first_oxygen_, Cn_);
            } else {
                Cm_ = number;
                bond(previous_oxygen_, Cm_);
            }
            break;
        case 2:
            if (closing_) {
                Cm_ = number;
                bond(Cn_, Cm_);
                // The closing Cm is bonded to the ring point at the count, an oxygen only when
                // the count is whole.
                if (whole_) {
                    bond(current_oxygen_, Cm_);
                }
            } else {
                Cn_ = number;
                bond(Cm_, Cn_);
                bond(Cn_, current_oxygen_);
            }
            break;
        case 3:
        case 4:
            bond(Cm_, number);  // H1 and H2
            break;
        default:
            bond(Cn_, number);  // H3 and H4
            in_bridge_ = placed_ < kBridgeAtoms;
            break;
    }
}

std::string MolBuilder::text() const {
    const MetalSpelling metal = metal_spelling(crown_.metal);
    char count[kNumberChars];
    (void)std::snprintf(count, sizeof count, "%g", static_cast<double>(crown_.count));
    std::string out = "crown ether from qbv: " + std::string(count) + " oxygens" +
                      (crown_.metal.empty() ? std::string() : ", " + crown_.metal) + "\n";
    out += kProgramLine;
    out += "\n";
    out += whole_ ? "idealised planar model"
                  : "idealised planar model; fractional count: the closing bridge's Cm is "
                    "bonded to no oxygen";
    out += "\n";
    const bool v2000 = symbols_.size() <= kMaxV2000Entries && bonds_.size() <= kMaxV2000Entries;
    const bool has_metal = !crown_.metal.empty();
    if (v2000) {
        out += padded(symbols_.size(), 3) + padded(bonds_.size(), 3) +
               "  0  0  0  0  0  0  0  0999 V2000\n";
        for (std::size_t i = 0; i < symbols_.size(); ++i) {
            const bool is_metal = i == 0 && has_metal;
            std::string element = is_metal ? metal.element : std::string(symbols_[i]);
            element.resize(3, ' ');
            // The metal's valence field 15 means valence zero: no implicit hydrogens.
            out += fixed4(positions_[i].x, 10) + fixed4(positions_[i].y, 10) +
                   fixed4(positions_[i].z, 10) + " " + element + " 0  0  0  0  0" +
                   (is_metal ? " 15" : "  0") + "  0  0  0  0  0  0\n";
        }
        for (const Bond& b : bonds_) {
            out += padded(b.from, 3) + padded(b.to, 3) + "  1  0  0  0  0\n";
        }
        if (has_metal && metal.charge != 0) {
            // One charge: on atom 1, the metal.
            out += "M  CHG" + padded(1, 3) + padded(1, 4) + signed_field(metal.charge, 4) + "\n";
        }
        out += "M  END\n";
        return out;
    }
    out += "  0  0  0     0  0            999 V3000\n";
    out += "M  V30 BEGIN CTAB\n";
    out += "M  V30 COUNTS " + std::to_string(symbols_.size()) + " " +
           std::to_string(bonds_.size()) + " 0 0 0\n";
    out += "M  V30 BEGIN ATOM\n";
    for (std::size_t i = 0; i < symbols_.size(); ++i) {
        const bool is_metal = i == 0 && has_metal;
        const std::string element = is_metal ? metal.element : std::string(symbols_[i]);
        out += "M  V30 " + std::to_string(i + 1) + " " + element + " " +
               fixed4(positions_[i].x, 0) + " " + fixed4(positions_[i].y, 0) + " " +
               fixed4(positions_[i].z, 0) + " 0";
        if (is_metal) {
            if (metal.charge != 0) {
                out += " CHG=" + std::to_string(metal.charge);
            }
            out += " VAL=-1";
        }
        out += "\n";
    }
    out += "M  V30 END ATOM\n";
    out += "M  V30 BEGIN BOND\n";
    for (std::size_t i = 0; i < bonds_.size(); ++i) {
        out += "M  V30 " + std::to_string(i + 1) + " 1 " + std::to_string(bonds_[i].from) + " " +
               std::to_string(bonds_[i].to) + "\n";
    }
    out += "M  V30 END BOND\n";
    out += "M  V30 END CTAB\n";
    out += "M  END\n";
    return out;
}

}  // namespace qbv::web
