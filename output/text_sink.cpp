#include "output/text_sink.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

namespace qbv {

namespace {

// Decimals of the "%f" conversion.
constexpr int kFixedDecimals = 6;

}  // namespace

char* format_fixed(char* out, double value) {
    // to_chars in fixed form with a precision is exact, like the C library's "%f".
    const auto result =
        std::to_chars(out, out + kMaxFixedChars, value, std::chars_format::fixed, kFixedDecimals);
    return result.ec == std::errc{} ? result.ptr : out;
}

TextSink::TextSink(std::FILE* stream) : stream_(stream) {}

void TextSink::text(std::string_view s) {
    if (s.size() > kCapacity - used_) {
        drain();
        if (s.size() > kCapacity) {
            errno = 0;
            if (error_ == 0 && std::fwrite(s.data(), 1, s.size(), stream_) != s.size()) {
                record_failure();
            }
            return;
        }
    }
    std::memcpy(buffer_ + used_, s.data(), s.size());
    used_ += s.size();
}

void TextSink::fixed(double value) {
    if (kCapacity - used_ < kMaxFixedChars) {
        drain();
    }
    used_ = static_cast<std::size_t>(format_fixed(buffer_ + used_, value) - buffer_);
}

void TextSink::flush() {
    drain();
    errno = 0;
    if (error_ == 0 && std::fflush(stream_) != 0) {
        record_failure();
    }
}

void TextSink::drain() {
    errno = 0;
    if (error_ == 0 && used_ > 0 && std::fwrite(buffer_, 1, used_, stream_) != used_) {
        record_failure();
    }
    used_ = 0;
}

void TextSink::record_failure() {
    // A stream that fails without saying why still counts as an input/output error.
    error_ = errno != 0 ? errno : EIO;
}

}  // namespace qbv
