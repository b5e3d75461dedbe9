// The page's core as the page's worker calls it, compiled to WebAssembly: the fields of the form
// set one by one, then one build of them (web/page.hpp), whose texts the worker reads back.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "output/pdb_file.hpp"
#include "web/page.hpp"

// The page's worker tells the page how far a build has come.
EM_JS(void, report_progress, (double done, double total), {
    if (Module["onProgress"]) {
        Module["onProgress"](done, total);
    }
});

namespace {

qbv::web::Page g_page;
std::vector<std::pair<std::string, std::string>> g_fields;
qbv::web::PageResult g_result;
std::string g_field_list;
std::string g_answer;  // the last atom read or measured

}  // namespace

extern "C" {

// The fields the page asks, a line each: the field's name, a tab, its label.
EMSCRIPTEN_KEEPALIVE const char* qbv_fields() {
    g_field_list.clear();
    for (const qbv::web::PageField& field : qbv::web::page_fields()) {
        g_field_list += std::string(field.field) + "\t" + std::string(field.label) + "\n";
    }
    return g_field_list.c_str();
}

// The text of a field for the next build, both NUL-terminated UTF-8.
EMSCRIPTEN_KEEPALIVE void qbv_set_field(const char* name, const char* text) {
    const auto field = std::find_if(g_fields.begin(), g_fields.end(),
                                    [name](const auto& named) { return named.first == name; });
    if (field != g_fields.end()) {
        field->second = text;
        return;
    }
    g_fields.emplace_back(name, text);
}

// One press of Build with the fields set, the line ends CR LF when crlf is not 0, and the page's
// limits in oxygens. Returns the status (qbv::web::PageStatus).
EMSCRIPTEN_KEEPALIVE int qbv_build(int crlf, double draw_limit, double download_limit,
                                   double fractional_download_limit, double build_limit) {
    qbv::web::PageOptions options;
    options.line_ends = crlf != 0 ? qbv::LineEnds::crlf : qbv::LineEnds::lf;
    options.draw_limit = static_cast<std::size_t>(draw_limit);
    options.download_limit = static_cast<std::size_t>(download_limit);
    options.fractional_download_limit = static_cast<std::size_t>(fractional_download_limit);
    options.build_limit = static_cast<std::size_t>(build_limit);
    options.progress = report_progress;
    g_result = qbv::web::PageResult{};
    g_result = g_page.build(g_fields, options);
    return static_cast<int>(g_result.status);
}

// Where each text of the last build starts in the module's memory, and its length in bytes.
#define QBV_TEXT(name, member)                             \
    EMSCRIPTEN_KEEPALIVE const char* qbv_##name() {        \
        return g_result.member.data();                     \
    }                                                      \
    EMSCRIPTEN_KEEPALIVE std::size_t qbv_##name##_size() { \
        return g_result.member.size();                     \
    }
QBV_TEXT(console, console)
QBV_TEXT(messages, notes)
QBV_TEXT(closing, closing)
QBV_TEXT(title, title)
QBV_TEXT(fit, fit)
QBV_TEXT(records, records)
QBV_TEXT(model, standard_xyz)
QBV_TEXT(mol, mol)
QBV_TEXT(sd, sd)
QBV_TEXT(pdb, pdb)
QBV_TEXT(xyz_name, xyz_name)
QBV_TEXT(mol_name, mol_name)
QBV_TEXT(sd_name, sd_name)
QBV_TEXT(pdb_name, pdb_name)
#undef QBV_TEXT

// What the atom of number atom of the last molecule drawn is, NUL-terminated UTF-8: its line of
// 001.xyz; empty for none.
EMSCRIPTEN_KEEPALIVE const char* qbv_atom(double atom) {
    g_answer = qbv::web::atom_readout(g_result, static_cast<std::size_t>(atom));
    return g_answer.c_str();
}

// The distance of atoms a and b, or with c (not 0) the angle a-b-c, NUL-terminated UTF-8.
EMSCRIPTEN_KEEPALIVE const char* qbv_measure(double a, double b, double c) {
    std::vector<std::size_t> atoms = {static_cast<std::size_t>(a), static_cast<std::size_t>(b)};
    if (c != 0) {
        atoms.push_back(static_cast<std::size_t>(c));
    }
    g_answer = qbv::web::measurement(g_result, atoms);
    return g_answer.c_str();
}

// The radius of the ion of the last molecule built, for the viewer to draw it at: its
// six-coordinate radius, or 0 where it has none. [Å]
EMSCRIPTEN_KEEPALIVE double qbv_ion_radius() {
    return g_result.ion_radius;
}

// Most oxygens of a model whose PDB file is offered.
EMSCRIPTEN_KEEPALIVE double qbv_pdb_limit() {
    return static_cast<double>(qbv::kMaxPdbOxygens);
}

// The count the last answers gave, as read in single precision, and the atoms of its model; 0
// when the count was not taken.
EMSCRIPTEN_KEEPALIVE double qbv_count() {
    return static_cast<double>(g_result.count);
}
EMSCRIPTEN_KEEPALIVE double qbv_atoms() {
    return static_cast<double>(g_result.atoms);
}
// Whether the count is a whole number, the molecule is drawn and the files are offered.
EMSCRIPTEN_KEEPALIVE int qbv_whole() {
    return g_result.whole ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int qbv_drawn() {
    return g_result.drawn ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int qbv_offered() {
    return g_result.offered ? 1 : 0;
}

}  // extern "C"
