#include "chemistry/ion_fit.hpp"

#include <cmath>
#include <cstdlib>

#include "chemistry/metal_ion.hpp"
#include "geometry/constants.hpp"
#include "geometry/ring.hpp"

namespace qbv {

namespace {

// Thousandths of an ångström in one hundredth. [mÅ per cÅ]
constexpr int kMilliPerCenti = 10;
// Hundredths of an ångström in one. [cÅ per Å]
constexpr double kCentiPerAngstrom = 100.0;
// Thousandths of an ångström in one. [mÅ per Å]
constexpr int kMilliPerAngstrom = 1000;

// A length in hundredths of an ångström as "1.40 Å".
std::string centi_text(int centi) {
    const std::string hundredths = std::to_string(std::abs(centi) % 100);
    return (centi < 0 ? "-" : "") + std::to_string(std::abs(centi) / 100) + "." +
           (hundredths.size() < 2 ? "0" : "") + hundredths + " Å";
}

// A radius of the table as it gives it: to hundredths, or to thousandths where it has them.
std::string milli_text(int milli) {
    if (milli % kMilliPerCenti == 0) {
        return centi_text(milli / kMilliPerCenti);
    }
    std::string thousandths = std::to_string(milli % kMilliPerAngstrom);
    thousandths.insert(0, 3 - thousandths.size(), '0');
    return std::to_string(milli / kMilliPerAngstrom) + "." + thousandths + " Å";
}

}  // namespace

Fit fit_of(int hole, int radius) {
    const int apart = radius - hole * kMilliPerCenti;
    if (apart > kFitTolerance) {
        return Fit::too_large;
    }
    return apart < -kFitTolerance ? Fit::too_small : Fit::fits;
}

std::optional<IonFit> ion_fit(const Crown& crown) {
    const double count = crown.count;
    if (crown.metal.empty() || std::floor(count) != count) {
        return std::nullopt;
    }
    const MetalIon ion = metal_ion(crown.metal);
    if (ion.element.empty()) {
        return std::nullopt;
    }
    IonFit fit;
    const double distance = Ring(count, OO_DIST).radius;
    fit.oxygen_distance = static_cast<int>(std::lround(distance * kCentiPerAngstrom));
    fit.hole = static_cast<int>(std::lround((distance - kOxygenContactRadius) * kCentiPerAngstrom));
    fit.charge = ion.charge != 0 ? std::optional<int>(ion.charge) : std::nullopt;
    fit.ion = ion_name(ion.element, ion.charge);
    fit.radius = fit.charge ? six_coordinate_radius(ion.element, *fit.charge) : std::nullopt;
    fit.verdict = fit.radius ? fit_of(fit.hole, fit.radius->milli_angstrom) : Fit::fits;
    return fit;
}

std::string fit_line(const IonFit& fit) {
    std::string line = "hole radius " + centi_text(fit.hole) + " (oxygens " +
                       centi_text(fit.oxygen_distance) + " from the centre, less " +
                       centi_text(static_cast<int>(kOxygenContactRadius * kCentiPerAngstrom)) +
                       " for oxygen); ";
    if (!fit.radius) {
        return line + (fit.charge ? "no six-coordinate radius of " + fit.ion + " in the table"
                                  : "no cation of " + fit.ion + " in the table of radii");
    }
    line += fit.ion + " " + milli_text(fit.radius->milli_angstrom) + ": ";
    const std::string within = centi_text(kFitTolerance / kMilliPerCenti);
    switch (fit.verdict) {
        case Fit::fits:
            return line + "fits, within " + within;
        case Fit::too_small:
            return line + "too small for the hole, by more than " + within;
        case Fit::too_large:
            return line + "too large for the hole, by more than " + within;
    }
    return line;
}

std::string fit_verdict(const IonFit& fit) {
    if (!fit.radius) {
        return {};
    }
    switch (fit.verdict) {
        case Fit::fits:
            return fit.ion + " fits the hole";
        case Fit::too_small:
            return fit.ion + " is too small for the hole";
        case Fit::too_large:
            return fit.ion + " is too large for the hole";
    }
    return {};
}

}  // namespace qbv
