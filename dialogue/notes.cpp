#include "dialogue/notes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chemistry/elements.hpp"
#include "chemistry/metal_ion.hpp"
#include "dialogue/number_scan.hpp"
#include "failure/failure.hpp"
#include "geometry/constants.hpp"
#include "geometry/ring.hpp"

namespace qbv {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Why text glued to the count is dropped where the metal is asked in a field of its own.
constexpr std::string_view kOwnField = ", as the metal has a field of its own";

// A charge as the notes give it beside its element: "+1", "-2".
std::string signed_charge(int charge) {
    return (charge > 0 ? "+" : "") + std::to_string(charge);
}

// How the files that write the element write a symbol's: the ion it stands for, "K with the charge
// +1", and where the symbol spells no charge, whose charge it is.
std::string element_with_charge(std::string_view symbol) {
    const MetalIon ion = metal_ion(symbol);
    if (ion.charge == 0) {
        return std::string(ion.element) + " with no charge";
    }
    return std::string(ion.element) + " with the charge " + signed_charge(ion.charge) +
           (ion.common ? ", its most common cation" : "");
}

// Where the charge of a charged symbol goes, given the files that take the symbol as typed.
std::string charge_text(std::string_view symbol, const SymbolReading& reading,
                        const MetalFiles& files) {
    std::string text = "the element is '" + std::string(reading.element) +
                       "', and a charge is given to the chemistry program, not in " +
                       (files.as_typed.empty() ? "the file" : "those files");
    if (!files.as_element.empty()) {
        text += "; " + std::string(files.as_element) + " write " + element_with_charge(symbol);
    }
    return text + (is_negative(reading.charge) ? ", and a crown ether holds a cation" : "");
}

// " in 001.xyz and the standard XYZ file": where the symbol is written as typed, for a face with
// more files than one; nothing for the console's one.
std::string in_files(const MetalFiles& files) {
    return files.as_typed.empty() ? std::string() : " in " + std::string(files.as_typed);
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// The whole number written in digits, or none when it is out of reach of a count.
std::optional<long> whole_number(std::string_view digits) {
    // More digits than any count of oxygens is written in.
    constexpr std::size_t kMaxDigits = 9;
    if (!all_digits(digits) || digits.size() > kMaxDigits) {
        return std::nullopt;
    }
    return std::stol(std::string(digits));
}

// Whether a number is written in hexadecimal, where an e is a digit and p begins a power of two.
bool is_hexadecimal(std::string_view number) {
    return number.find_first_of("xX") != std::string_view::npos;
}

// Where an exponent begins at the end of a number but is given no digits ("6e", "6e+", "0x6p"),
// which the "%f" conversion takes with the number and drops; npos for none.
std::size_t dangling_exponent(std::string_view number) {
    std::size_t end = number.size();
    if (end > 0 && (number[end - 1] == '+' || number[end - 1] == '-')) {
        --end;
    }
    if (end < 2) {
        return std::string_view::npos;
    }
    const char marker = number[end - 1];
    const bool exponent =
        is_hexadecimal(number) ? marker == 'p' || marker == 'P' : marker == 'e' || marker == 'E';
    return exponent ? end - 1 : std::string_view::npos;
}

// The count as a note shows it: as typed, without an exponent that has no digits.
std::string shown_count(std::string_view number) {
    return std::string(number.substr(0, dangling_exponent(number)));
}

// Room for a distance of up to the radius of the ring of a count just above 1. [bytes]
constexpr std::size_t kDistanceChars = 64;

// A distance in ångström with two decimals, as a note shows it.
std::string two_decimals(double value) {
    char text[kDistanceChars];
    const int size = std::snprintf(text, sizeof text, "%.2f", value);
    return {text, static_cast<std::size_t>(std::max(size, 0))};
}

}  // namespace

namespace {

// What a count builds, for a note: its oxygens, and for a count that is no whole number, where
// they stand and that the ring stays open.
std::string what_it_builds(float count, const std::string& shown) {
    const double c = count;
    const double whole = std::floor(c);
    if (whole == c) {
        return std::to_string(static_cast<long>(whole)) + " oxygens";
    }
    // The oxygens stand on the polygon of the fractional step, and the closing bridge runs from
    // the angle of the count itself, where no oxygen is, back to the first oxygen.
    if (whole < 2.0) {
        return "one oxygen, " + two_decimals(Ring(c, OO_DIST).radius) + " angstrom from the centre";
    }
    return std::to_string(static_cast<long>(whole)) + " oxygens, spaced as in a ring of " + shown;
}

}  // namespace

std::vector<std::string> count_notes(float count, std::string_view number, std::string_view tail,
                                     Tail tail_goes) {
    std::vector<std::string> notes;
    const std::string shown = shown_count(number);
    if (!tail.empty()) {
        notes.push_back("the count " + shown + " is read from " +
                        quoted_token(std::string(number) + std::string(tail)) + ", and the rest, " +
                        quoted_token(tail) +
                        (tail_goes == Tail::next_answer ? ", is the answer to the metal question"
                                                        : ", is dropped" + std::string(kOwnField)));
    }
    if (const std::size_t at = dangling_exponent(number); at != std::string_view::npos) {
        notes.push_back("the " + std::string(number.substr(at)) + " after " + shown +
                        (is_hexadecimal(number) ? " begins a power of two, as in 0x1p3 for 8"
                                                : " begins a power of ten, as in 1e2 for 100") +
                        "; with no digits after it, the count is " + shortest(count));
    }
    const double c = count;
    if (std::floor(c) != c) {
        notes.push_back("the count " + shown + " is not a whole number: it builds " +
                        what_it_builds(count, shown) + ", and the ring stays open");
    }
    return notes;
}

std::optional<std::string> answer_note(std::string_view answer) {
    if (answer.empty() || answer[0] == 'y' || answer[0] == 'n' || answer[0] == 'N') {
        return std::nullopt;
    }
    const std::string shown = quoted_token(answer);
    if (answer[0] == 'Y') {
        return "the answer " + shown +
               " means no metal: only an answer that starts with a lower-case y asks for one";
    }
    return "the answer " + shown +
           " is taken as no metal: an answer that starts with y asks for one, n for none";
}

std::optional<std::string> symbol_note(std::string_view symbol, const MetalFiles& files) {
    const SymbolReading reading = read_symbol_spelling(symbol);
    const std::string written = "the metal symbol " + quoted_token(symbol) +
                                " is written as typed" + in_files(files) +
                                ", and chemistry programs may not know it" +
                                (files.as_typed.empty() ? "" : " there") + ": ";
    const std::string as_element =
        files.as_element.empty() ? std::string() : std::string(files.as_element);
    switch (reading.spelling) {
        case Spelling::element:
            return std::nullopt;
        case Spelling::case_off:
            return written + "the element is written '" + std::string(reading.element) + "'" +
                   (as_element.empty()
                        ? ""
                        : ", and " + as_element + " write " + element_with_charge(symbol));
        case Spelling::charged:
            return written + charge_text(symbol, reading, files);
        case Spelling::no_element:
            break;
    }
    return written + "it is the symbol of no element" +
           (as_element.empty() ? "" : ", and " + as_element + " write an atom of no element");
}

std::optional<std::string> charge_note(std::string_view symbol, const MetalFiles& files) {
    const SymbolReading reading = read_symbol_spelling(symbol);
    if (reading.spelling != Spelling::charged) {
        return std::nullopt;
    }
    return charge_text(symbol, reading, files);
}

std::optional<std::string> crown_name_note(std::string_view token) {
    // A crown ether is named x-crown-y, or xcy for short: a ring of x atoms, y of them oxygens.
    std::string lowered(token);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), lower);
    const std::string_view name = lowered;
    std::size_t split = name.find("-crown-");
    std::size_t after = split + std::string_view("-crown-").size();
    if (split == std::string_view::npos) {
        split = name.find('c');
        after = split + 1;
    }
    if (split == std::string_view::npos) {
        return std::nullopt;
    }
    const auto atoms = whole_number(name.substr(0, split));
    const auto oxygens = whole_number(name.substr(after));
    // Rings of -O-CH2-CH2- units have three atoms for each oxygen.
    if (atoms && oxygens && *oxygens >= 2 && *atoms == 3 * *oxygens) {
        return std::string(token) + " is a ring of " + std::to_string(*oxygens) +
               " oxygens: type " + std::to_string(*oxygens);
    }
    if (name.find("crown") == std::string_view::npos && !(atoms && oxygens)) {
        return std::nullopt;
    }
    return std::string(
        "qbv builds only rings of -O-CH2-CH2- units: type their number of "
        "oxygens, as 6 for 18-crown-6");
}

std::optional<std::string> count_slip(float count, std::string_view number, std::string_view tail,
                                      Tail tail_goes) {
    const std::string shown = shown_count(number);
    const std::string value = shortest(count);
    const double c = count;
    const bool whole = std::floor(c) == c;
    const std::string builds = what_it_builds(count, shown) + (whole ? "" : ", with the ring open");
    if (!tail.empty()) {
        const std::string token = std::string(number) + std::string(tail);
        std::string advice = "type the count alone, as " + value;
        if (const auto crown = crown_name_note(token)) {
            advice = *crown;
        } else if (all_digits(number) && tail.size() > 1 && tail[0] == ',' &&
                   all_digits(tail.substr(1))) {
            advice = "qbv reads a decimal point, not a comma: type " + std::string(number) + "." +
                     std::string(tail.substr(1));
        }
        const std::string rest = tail_goes == Tail::next_answer
                                     ? ", and answer the metal question with " + quoted_token(tail)
                                     : ", and drop " + quoted_token(tail) + std::string(kOwnField);
        return "the count " + quoted_token(token) + " would build " + builds + rest + "; " + advice;
    }
    if (const std::size_t at = dangling_exponent(number); at != std::string_view::npos) {
        return "the count " + quoted_token(number) + " would build " + builds + ", the " +
               std::string(number.substr(at)) + " beginning a power of " +
               (is_hexadecimal(number) ? "two" : "ten") +
               " with no digits; type the count alone, as " + value;
    }
    if (!whole) {
        return "the count " + shown + " would build " + builds +
               "; type a whole number for a closed ring";
    }
    return std::nullopt;
}

std::optional<std::string> answer_slip(std::string_view answer) {
    if (answer.empty() || answer[0] == 'y' || answer[0] == 'n' || answer[0] == 'N') {
        return std::nullopt;
    }
    const std::string why =
        answer[0] == 'Y' ? ", as only a lower-case y asks for one" : std::string();
    return "the answer " + quoted_token(answer) + " would build no metal" + why +
           "; type y for a metal, n for none";
}

std::optional<std::string> symbol_slip(std::string_view symbol, const MetalFiles& files) {
    const SymbolReading reading = read_symbol_spelling(symbol);
    const std::string written =
        "the metal symbol " + quoted_token(symbol) + " would be written as typed" + in_files(files);
    const std::string element(reading.element);
    // What the files that write the element write instead, where the face has them.
    const std::string as_element =
        files.as_element.empty()
            ? std::string()
            : ", while " + std::string(files.as_element) + " write " + element_with_charge(symbol);
    switch (reading.spelling) {
        case Spelling::element:
            return std::nullopt;
        // Readers differ on the case they take: Open Babel reads 'na' as sodium and 'NA' as no
        // element, RDKit the other way round.
        case Spelling::case_off:
            return written + ", which some chemistry programs do not read as the element " +
                   element + as_element + "; type " + element;
        case Spelling::charged:
            return written + ", which chemistry programs do not read as the element " + element +
                   as_element +
                   (is_negative(reading.charge) ? " (and a crown ether holds a cation)" : "") +
                   "; type " + element + ", and give the charge to the chemistry program";
        case Spelling::no_element:
            break;
    }
    return written + ", and it is the symbol of no element; type an element's symbol, such as K";
}

}  // namespace qbv
