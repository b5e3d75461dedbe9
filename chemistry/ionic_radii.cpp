#include "chemistry/ionic_radii.hpp"

#include <algorithm>
#include <array>

namespace qbv {

namespace {

struct Cation {
    IonicRadius ion;
    bool common;  // the element's most common cation
};

// Effective ionic radii of cations in six-coordinate sites, from R. D. Shannon, "Revised
// effective ionic radii and systematic studies of interatomic distances in halides and
// chalcogenides", Acta Cryst. A32 (1976) 751-767, on the scale of O2- at 1.40 Å; the high-spin
// radius where an ion has two. The alkali and alkaline-earth metals (radium has no six-coordinate
// radius there), the common transition metals, thallium and lead, and the lanthanides.
constexpr std::array<Cation, 63> kCations = {{
    {{"Li", 1, 760}, true},   {{"Na", 1, 1020}, true},  {{"K", 1, 1380}, true},
    {{"Rb", 1, 1520}, true},  {{"Cs", 1, 1670}, true},  {{"Fr", 1, 1800}, true},
    {{"Be", 2, 450}, true},   {{"Mg", 2, 720}, true},   {{"Ca", 2, 1000}, true},
    {{"Sr", 2, 1180}, true},  {{"Ba", 2, 1350}, true},

    {{"Sc", 3, 745}, true},   {{"Ti", 2, 860}, false},  {{"Ti", 3, 670}, false},
    {{"Ti", 4, 605}, true},   {{"V", 2, 790}, false},   {{"V", 3, 640}, true},
    {{"Cr", 2, 800}, false},  {{"Cr", 3, 615}, true},   {{"Mn", 2, 830}, true},
    {{"Mn", 3, 645}, false},  {{"Fe", 2, 780}, false},  {{"Fe", 3, 645}, true},
    {{"Co", 2, 745}, true},   {{"Co", 3, 610}, false},  {{"Ni", 2, 690}, true},
    {{"Ni", 3, 600}, false},  {{"Cu", 1, 770}, false},  {{"Cu", 2, 730}, true},
    {{"Zn", 2, 740}, true},   {{"Y", 3, 900}, true},    {{"Zr", 4, 720}, true},
    {{"Pd", 2, 860}, true},   {{"Ag", 1, 1150}, true},  {{"Cd", 2, 950}, true},
    {{"Pt", 2, 800}, true},   {{"Pt", 4, 625}, false},  {{"Au", 1, 1370}, false},
    {{"Au", 3, 850}, true},   {{"Hg", 1, 1190}, false}, {{"Hg", 2, 1020}, true},
    {{"Tl", 1, 1500}, true},  {{"Tl", 3, 885}, false},  {{"Pb", 2, 1190}, true},
    {{"Pb", 4, 775}, false},

    {{"La", 3, 1032}, true},  {{"Ce", 3, 1010}, true},  {{"Ce", 4, 870}, false},
    {{"Pr", 3, 990}, true},   {{"Nd", 3, 983}, true},   {{"Pm", 3, 970}, true},
    {{"Sm", 3, 958}, true},   {{"Eu", 2, 1170}, false}, {{"Eu", 3, 947}, true},
    {{"Gd", 3, 938}, true},   {{"Tb", 3, 923}, true},   {{"Dy", 3, 912}, true},
    {{"Ho", 3, 901}, true},   {{"Er", 3, 890}, true},   {{"Tm", 3, 880}, true},
    {{"Yb", 2, 1020}, false}, {{"Yb", 3, 868}, true},   {{"Lu", 3, 861}, true},
}};

}  // namespace

std::optional<IonicRadius> six_coordinate_radius(std::string_view element, int charge) {
    const auto found =
        std::find_if(kCations.begin(), kCations.end(), [element, charge](const Cation& c) {
            return c.ion.element == element && c.ion.charge == charge;
        });
    if (found == kCations.end()) {
        return std::nullopt;
    }
    return found->ion;
}

std::optional<int> common_cation_charge(std::string_view element) {
    const auto found = std::find_if(kCations.begin(), kCations.end(), [element](const Cation& c) {
        return c.common && c.ion.element == element;
    });
    if (found == kCations.end()) {
        return std::nullopt;
    }
    return found->ion.charge;
}

}  // namespace qbv
