#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/faults.hpp"
#include "platform/shared.hpp"

namespace {

using qbv::platform::Call;
using qbv::platform::inject_failure;
using qbv::platform::is_hidden_name_of;
using qbv::platform::new_hidden_name;

// The names of an unfinished 001.xyz that the sweep takes for qbv's own, and every name beside
// them that it must never take: one character short or long, another letter case, another
// target's, and the names other tools (editors, backups, mkstemp without qbv's mark) leave.
TEST(HiddenName, TakesQbvsTwoEndingsAndNothingAlike) {
    for (const char* name : {".001.xyz.qbv-0123abcd", ".001.xyz.qbv-ffffffff",
                             ".001.xyz.qbv-aB3xY9", ".001.xyz.qbv-000000", ".001.xyz.qbv-ZZZZZZ"}) {
        EXPECT_TRUE(is_hidden_name_of(name, "001.xyz")) << name;
    }
    for (const char* name : {".001.xyz.qbv-0123abc",
                             ".001.xyz.qbv-0123abcde",
                             ".001.xyz.qbv-aB3xY",
                             ".001.xyz.qbv-aB3xY9z",
                             ".001.xyz.qbv-0123ABCD",
                             ".001.xyz.qbv-0123abcg",
                             ".001.xyz.qbv-ab-123",
                             ".001.xyz.qbv-ab.123",
                             ".001.xyz.qbv-",
                             ".001.xyz.qbv-0123abcd~",
                             ".001.XYZ.qbv-0123abcd",
                             ".001.xyz.QBV-0123abcd",
                             ".002.xyz.qbv-0123abcd",
                             "001.xyz.qbv-0123abcd",
                             "..001.xyz.qbv-0123abcd",
                             ".001.xyzXqbv-0123abcd",
                             ".001.xyz.qbvX0123abcd",
                             ".001.xyz.swp",
                             ".001.xyz.swx",
                             "001.xyz~",
                             "001.xyz.bak",
                             ".001.xyz.aB3xY9",
                             ".001.xyz.tmp0123abcd",
                             ".#001.xyz",
                             "001.xyz",
                             ""}) {
        EXPECT_FALSE(is_hidden_name_of(name, "001.xyz")) << name;
    }
    // The target's own name is matched whole, not as the start of a longer one.
    EXPECT_FALSE(is_hidden_name_of(".001.xyz.qbv-0123abcd", "001.xy"));
    EXPECT_TRUE(is_hidden_name_of(".a.qbv-0123abcd", "a"));
}

// A new name is one the sweep takes, beside the target in its folder, and each is new.
TEST(HiddenName, NewNamesAreQbvsOwnAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string name = new_hidden_name("models/001.xyz");
        ASSERT_EQ(name.substr(0, 7), "models/") << name;
        EXPECT_TRUE(is_hidden_name_of(name.substr(7), "001.xyz")) << name;
        EXPECT_EQ(name.size(), std::string("models/.001.xyz.qbv-").size() + 8) << name;
        seen.insert(name);
    }
    EXPECT_GT(seen.size(), 15U);
}

#ifndef _WIN32
// Where the system gives no random bits, the C++ library's source still makes each name new.
TEST(HiddenName, NewNamesDifferWithoutTheSystemsRandomBits) {
    inject_failure(Call::entropy, ENOSYS);
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string name = new_hidden_name("001.xyz");
        EXPECT_TRUE(is_hidden_name_of(name, "001.xyz")) << name;
        seen.insert(name);
    }
    inject_failure(Call::entropy, 0);
    EXPECT_GT(seen.size(), 15U);
}
#endif

}  // namespace
