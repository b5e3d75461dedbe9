# Likely slips: answers a chemist may well type, each of which builds (with status 0) the model
# and console of a dialogue of the reference models, the one named beside it, while standard
# error says what was read, one "qbv: " line a note. A plain answer has no note at all.
# tests/CMakeLists.txt reads this table to register every row; slip_case.cmake runs one. Each row:
#
#   qbv_slip_case(<name> TYPED <answers> SAME_AS <reference dialogue> [NOTES <line>...])
#
# Where the symbol typed is not the reference's, the model and console are those of the
# reference with the typed symbol in its two places: the first record and the echo.

set(no_metal_upper "means no metal: only an answer that starts with a lower-case y asks for one")
set(no_metal_other "is taken as no metal: an answer that starts with y asks for one, n for none")
set(glued "is the answer to the metal question")
set(not_known "is written as typed, and chemistry programs may not know it:")
set(open_7_25 "qbv: the count 7.25 is not a whole number: it builds 7 oxygens, spaced as in a ring of 7.25, and the ring stays open")

# Plain answers, in every spelling of yes and no.
qbv_slip_case(plain_n TYPED "46 n" SAME_AS "46 n")
qbv_slip_case(plain_upper_n TYPED "46 N" SAME_AS "46 n")
qbv_slip_case(plain_no TYPED "46 No" SAME_AS "46 n")
qbv_slip_case(plain_y TYPED "250 y Rb" SAME_AS "250 y Rb")
qbv_slip_case(plain_yes TYPED "250 yes Rb" SAME_AS "250 y Rb")
qbv_slip_case(plain_lines TYPED "250\nyes\nRb" SAME_AS "250 y Rb")

# The metal question answered otherwise than with y or n.
qbv_slip_case(upper_y TYPED "46 Y K" SAME_AS "46 n" NOTES "qbv: the answer 'Y' ${no_metal_upper}")
qbv_slip_case(upper_yes TYPED "46 Yes" SAME_AS "46 n"
    NOTES "qbv: the answer 'Yes' ${no_metal_upper}")
qbv_slip_case(maybe TYPED "46 maybe" SAME_AS "46 n"
    NOTES "qbv: the answer 'maybe' ${no_metal_other}")
qbv_slip_case(symbol_for_answer TYPED "46 K" SAME_AS "46 n"
    NOTES "qbv: the answer 'K' ${no_metal_other}")

# Text glued to the count.
qbv_slip_case(crown_name TYPED "46-crown-6 y K" SAME_AS "46 n"
    NOTES "qbv: the count 46 is read from '46-crown-6', and the rest, '-crown-6', ${glued}"
          "qbv: the answer '-crown-6' ${no_metal_other}")
qbv_slip_case(short_crown_name TYPED "100c6 y K" SAME_AS "100 n"
    NOTES "qbv: the count 100 is read from '100c6', and the rest, 'c6', ${glued}"
          "qbv: the answer 'c6' ${no_metal_other}")
qbv_slip_case(commas TYPED "100,y,K" SAME_AS "100 n"
    NOTES "qbv: the count 100 is read from '100,y,K', and the rest, ',y,K', ${glued}"
          "qbv: the answer ',y,K' ${no_metal_other}")
qbv_slip_case(answer_glued TYPED "250y Rb" SAME_AS "250 y Rb"
    NOTES "qbv: the count 250 is read from '250y', and the rest, 'y', ${glued}")

# An exponent begun after the count and given no digits, which the reading of a number drops.
set(power_of_ten "begins a power of ten, as in 1e2 for 100; with no digits after it, the count is 250")
qbv_slip_case(exponent_e TYPED "250e y Rb" SAME_AS "250 y Rb"
    NOTES "qbv: the e after 250 ${power_of_ten}")
qbv_slip_case(exponent_e_plus TYPED "250e+ y Rb" SAME_AS "250 y Rb"
    NOTES "qbv: the e+ after 250 ${power_of_ten}")
qbv_slip_case(exponent_p TYPED "0xfap y Rb" SAME_AS "250 y Rb"
    NOTES "qbv: the p after 0xfa begins a power of two, as in 0x1p3 for 8; with no digits after it, the count is 250")
qbv_slip_case(exponent_and_answer_glued TYPED "250ey Rb" SAME_AS "250 y Rb"
    NOTES "qbv: the count 250 is read from '250ey', and the rest, 'y', ${glued}"
          "qbv: the e after 250 ${power_of_ten}")

# Symbols that are no element's as IUPAC writes it.
qbv_slip_case(charge TYPED "250 y Rb+" SAME_AS "250 y Rb"
    NOTES "qbv: the metal symbol 'Rb+' ${not_known} the element is 'Rb', and a charge is given to the chemistry program, not in the file")
qbv_slip_case(charge_number TYPED "250 y Rb1" SAME_AS "250 y Rb"
    NOTES "qbv: the metal symbol 'Rb1' ${not_known} the element is 'Rb', and a charge is given to the chemistry program, not in the file")
qbv_slip_case(negative_charge TYPED "250 y Rb-" SAME_AS "250 y Rb"
    NOTES "qbv: the metal symbol 'Rb-' ${not_known} the element is 'Rb', and a charge is given to the chemistry program, not in the file, and a crown ether holds a cation")
qbv_slip_case(lower_case TYPED "250 y rb" SAME_AS "250 y Rb"
    NOTES "qbv: the metal symbol 'rb' ${not_known} the element is written 'Rb'")
qbv_slip_case(upper_case TYPED "250 y RB" SAME_AS "250 y Rb"
    NOTES "qbv: the metal symbol 'RB' ${not_known} the element is written 'Rb'")
qbv_slip_case(no_element TYPED "250 y Xx" SAME_AS "250 y Rb"
    NOTES "qbv: the metal symbol 'Xx' ${not_known} it is the symbol of no element")
qbv_slip_case(number_for_symbol TYPED "250 y 123" SAME_AS "250 y Rb"
    NOTES "qbv: the metal symbol '123' ${not_known} it is the symbol of no element")

# Counts that are no whole number.
qbv_slip_case(fraction TYPED "7.25 y Li" SAME_AS "7.25 y Li" NOTES "${open_7_25}")
qbv_slip_case(large_fraction TYPED "1000.5 y Cs" SAME_AS "1000.5 y Cs"
    NOTES "qbv: the count 1000.5 is not a whole number: it builds 1000 oxygens, spaced as in a ring of 1000.5, and the ring stays open")
qbv_slip_case(fraction_and_symbol TYPED "7.25 y li+" SAME_AS "7.25 y Li"
    NOTES "${open_7_25}"
          "qbv: the metal symbol 'li+' ${not_known} the element is 'Li', and a charge is given to the chemistry program, not in the file")

# An answers file as Notepad saves it in UTF-8, with a byte-order mark and CR LF line ends.
string(ASCII 239 187 191 utf8_mark)
qbv_slip_case(notepad_utf8 TYPED "${utf8_mark}250\r\ny\r\nRb\r" SAME_AS "250 y Rb")
