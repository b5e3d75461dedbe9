#include "run/version.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qbv {
namespace {

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        lines.emplace_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

// The banner is made from the project's version, which the packages and documents carry; a
// version of another length would make its title line wider or narrower than the rules around
// it. Its bytes themselves are the console fixtures' (banner.txt and the reference models).
TEST(Version, TheBannerShowsTheProjectVersionInLinesOfOneWidth) {
    const std::vector<std::string> lines = lines_of(kBanner);
    ASSERT_EQ(lines.size(), 3U) << kBanner;
    const std::string rule = std::string(52, '*') + " \n";
    EXPECT_EQ(lines[0], rule);
    EXPECT_EQ(lines[2], rule);
    EXPECT_EQ(lines[1],
              "*****     Quillanbresomvatrix(QBV) ver" + std::string(kVersion) + "     ***** \n");
    EXPECT_EQ(lines[1].size(), rule.size()) << "project version: " << kVersion;
}

}  // namespace
}  // namespace qbv
