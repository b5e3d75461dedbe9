// Whether the metal fits the crown: the hole the oxygens leave at the centre of the idealised
// planar ring against the ion's six-coordinate radius. An estimate, as the model is.
#pragma once

#include <optional>
#include <string>

#include "chemistry/ionic_radii.hpp"
#include "geometry/crown.hpp"

namespace qbv {

// Pauling's van der Waals radius of oxygen: what each oxygen takes of the space at the centre.
constexpr double kOxygenContactRadius = 1.40;  // [Å]
// How far an ion's radius may lie from the hole's, either way, and still fit it: 0.20 Å, so that
// each crown fits the cation it is chosen for (12-crown-4 and Li+ the farthest apart, 0.18 Å),
// while Li+ is too small for 15-crown-5 and Na+ for 18-crown-6. [mÅ]
constexpr int kFitTolerance = 200;

enum class Fit { fits, too_small, too_large };

// The verdict on an ion of radius [mÅ] in a hole of radius hole [cÅ].
Fit fit_of(int hole, int radius);

struct IonFit {
    // The oxygens' distance from the centre, and the hole they leave, rounded to hundredths of an
    // ångström as shown. [cÅ]
    int oxygen_distance;
    int hole;
    std::optional<int> charge;          // of the cation weighed; none: the table has none of it
    std::string ion;                    // the cation weighed, "K+", "Ca2+"; else the element
    std::optional<IonicRadius> radius;  // none where the table has no radius of it
    Fit verdict;                        // meaningful with a radius
};

// The fit of crown's metal: for a whole count with a metal that names an element (in any case,
// with or without a charge), the ion of the charge its spelling gives, or the element's most
// common cation; none for a ring left open, no metal, or a symbol of no element.
std::optional<IonFit> ion_fit(const Crown& crown);

// The fit as a line: "hole radius 1.40 Å (oxygens 2.80 Å from the centre, less 1.40 Å for
// oxygen); K+ 1.38 Å: fits, within 0.20 Å", or where the table has no radius of the ion, "...; no
// six-coordinate radius of K2+ in the table".
std::string fit_line(const IonFit& fit);

// The verdict as the closing line ends with it: "K+ fits the hole", "Na+ is too small for the
// hole", "Cs+ is too large for the hole"; empty without a radius.
std::string fit_verdict(const IonFit& fit);

}  // namespace qbv
