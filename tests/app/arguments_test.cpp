#include "app/arguments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qbv {
namespace {

TEST(ArgumentsNote, NamesWhatWasIgnoredAndWhereTheManualIs) {
    const std::string takes =
        ": qbv takes no arguments, it asks for its answers; its manual: man qbv";
    EXPECT_EQ(arguments_note({}, "man qbv"), std::nullopt);
    EXPECT_EQ(arguments_note({"--help"}, "man qbv"), "ignored '--help'" + takes);
    EXPECT_EQ(arguments_note({"-o", "crown.xyz"}, "qbv.txt"),
              "ignored '-o' 'crown.xyz': qbv takes no arguments, it asks for its answers; its "
              "manual: qbv.txt");
    EXPECT_EQ(arguments_note({"", "a\tb"}, "man qbv"), "ignored '' 'a\\x09b'" + takes);
    const std::vector<std::string> many(10, "x");
    EXPECT_EQ(arguments_note(many, "man qbv"),
              "ignored 'x' 'x' 'x' 'x' 'x' 'x' 'x' 'x' and 2 more" + takes);
}

}  // namespace
}  // namespace qbv
