#include <gtest/gtest.h>

#include <string>

#include "app/dialogue.hpp"
#include "app/version.hpp"

namespace qbv {
namespace {

// The banner is the program's own text, written out byte for byte; its version must be the one
// the project is built as, which the packages and documents carry.
TEST(Version, TheBannerShowsTheProjectVersion) {
    const std::string title =
        "*****     Quillanbresomvatrix(QBV) ver" + std::string(kVersion) + "     ***** \n";
    EXPECT_NE(std::string(kBanner).find(title), std::string::npos)
        << "banner:\n"
        << kBanner << "project version: " << kVersion;
}

}  // namespace
}  // namespace qbv
