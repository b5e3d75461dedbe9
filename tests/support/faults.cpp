// The test build: a call fails when a test says so, in the test process or through QBV_FAIL.
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/faults.hpp"

namespace qbv::platform {

namespace {

constexpr std::array<std::string_view, 8> kCallNames = {"create", "nameless", "mode",    "link",
                                                        "rename", "close",    "entropy", "swap"};

// The errno each call fails with, 0 for none; read from QBV_FAIL on first use.
struct Plan {
    std::array<int, kCallNames.size()> errors{};
    // What a test does just before each call, nothing for none.
    std::array<std::function<void()>, kCallNames.size()> before{};

    Plan() {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): read once, before any other thread exists
        const char* setting = std::getenv("QBV_FAIL");
        if (setting == nullptr) {
            return;
        }
        const std::string_view text = setting;
        const std::size_t colon = text.find(':');
        for (std::size_t call = 0; call < kCallNames.size(); ++call) {
            if (text.substr(0, colon) == kCallNames[call] && colon != std::string_view::npos) {
                errors[call] = static_cast<int>(std::strtol(setting + colon + 1, nullptr, 10));
            }
        }
    }
};

Plan& plan() {
    static Plan instance;
    return instance;
}

}  // namespace

int injected_failure(Call call) {
    const std::size_t index = static_cast<std::size_t>(call);
    if (plan().before[index]) {
        plan().before[index]();
    }
    return plan().errors[index];
}

void inject_failure(Call call, int error_number) {
    plan().errors[static_cast<std::size_t>(call)] = error_number;
}

void before_call(Call call, std::function<void()> action) {
    plan().before[static_cast<std::size_t>(call)] = std::move(action);
}

}  // namespace qbv::platform
