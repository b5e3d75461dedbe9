// The SD file of the page: the MOL file's record, then the molecule's name and formula as data
// items, then the record's end.
#include "output/sd_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "geometry/crown.hpp"
#include "output/mol_file.hpp"

namespace qbv {
namespace {

template <typename File>
std::string text_of(const Crown& crown, const char* name) {
    MemorySink sink;
    File file(sink, crown, name);
    walk(crown, file);
    file.finish();
    return sink.bytes();
}

TEST(SdFile, IsTheMolRecordWithTheNameAndFormulaThenItsEnd) {
    struct Case {
        float count;
        const char* metal;
        const char* items;
    };
    const Case cases[] = {
        {6.0F, "K", "> <NAME>\n18-crown-6 around K\n\n> <FORMULA>\nC12H24KO6\n\n$$$$\n"},
        {2.0F, "", "> <NAME>\n1,4-dioxane\n\n> <FORMULA>\nC4H8O2\n\n$$$$\n"},
        {4.5F, "Na",
         "> <NAME>\nan open chain of 4 oxygens with Na\n\n> <FORMULA>\nC8H16NaO4\n\n$$$$\n"},
        {6.0F, "K+", "> <NAME>\n18-crown-6 around 'K+'\n\n> <FORMULA>\nC12H24O6 + 'K+'\n\n$$$$\n"},
        {200.0F, "Rb",
         "> <NAME>\n600-crown-200 around Rb\n\n> <FORMULA>\nC400H800O200Rb\n\n$$$$\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const Crown crown{c.count, c.metal};
        EXPECT_EQ(text_of<SdFile>(crown, "the SD file"),
                  text_of<MolFile>(crown, "the MOL file") + c.items);
    }
}

}  // namespace
}  // namespace qbv
