#include "chemistry/metal_ion.hpp"

#include <cstdlib>
#include <optional>

#include "chemistry/elements.hpp"
#include "chemistry/ionic_radii.hpp"

namespace qbv {

MetalIon metal_ion(std::string_view symbol) {
    const SymbolReading reading = read_symbol_spelling(symbol);
    MetalIon ion;
    ion.element = reading.element;
    if (reading.element.empty()) {
        return ion;
    }
    // No ion has a charge of 0: a symbol with nothing after its letters, or with digits and signs
    // that spell no charge, spells none.
    const int given = reading.charge_number.value_or(0);
    if (given != 0) {
        ion.charge = given;
        return ion;
    }
    const std::optional<int> common = common_cation_charge(reading.element);
    ion.charge = common.value_or(0);
    ion.common = common.has_value();
    return ion;
}

std::string ion_name(std::string_view element, int charge) {
    if (charge == 0) {
        return std::string(element);
    }
    const int size = std::abs(charge);
    return std::string(element) + (size > 1 ? std::to_string(size) : std::string()) +
           (charge > 0 ? "+" : "-");
}

}  // namespace qbv
