#include "output/text_sink.hpp"

#include <cerrno>
#include <cstring>

#include "platform/platform.hpp"

namespace qbv {

// "new char[]" without braces leaves the bytes uninitialised, as the buffer wants.
TextSink::TextSink(std::FILE* stream) : stream_(stream), buffer_(new char[kFirstCapacity]) {}

void TextSink::text(std::string_view s) {
    keep(put(reserve(s.size()), s));
}

void TextSink::flush() {
    drain();
    errno = 0;
    if (error_ == 0 && std::fflush(stream_) != 0) {
        record_failure();
    }
}

void TextSink::drain() {
    if (used_ > 0) {
        line_open_ = buffer_[used_ - 1] != '\n';
        write_out(buffer_.get(), used_);
    }
    used_ = 0;
}

void TextSink::make_room() {
    drain();
    if (capacity_ < kCapacity) {
        buffer_.reset(new char[kCapacity]);
        capacity_ = kCapacity;
    }
}

void TextSink::write_out(const char* data, std::size_t size) {
    if (error_ == 0) {
        error_ = platform::write_out(stream_, data, size);
    }
}

void TextSink::record_failure() {
    error_ = platform::output_error();
}

}  // namespace qbv
