#include "app/arguments.hpp"

#include "failure/failure.hpp"

namespace qbv {

std::optional<std::string> arguments_note(const std::vector<std::string>& arguments,
                                          std::string_view manual) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    // Arguments shown before the rest are counted: a line of at most a few hundred bytes.
    constexpr std::size_t kShownArguments = 8;
    std::string ignored;
    for (std::size_t i = 0; i < arguments.size() && i < kShownArguments; ++i) {
        ignored += (i == 0 ? "" : " ") + quoted_token(arguments[i]);
    }
    if (arguments.size() > kShownArguments) {
        ignored += " and " + std::to_string(arguments.size() - kShownArguments) + " more";
    }
    return "ignored " + ignored +
           ": qbv takes no arguments, it asks for its answers; its manual: " + std::string(manual);
}

}  // namespace qbv
