#include "output/text_sink.hpp"

namespace qbv {

// "new char[]" without braces leaves the bytes uninitialised, as the buffer wants.
TextSink::TextSink(ByteSink& sink) : sink_(sink), buffer_(new char[kFirstCapacity]) {}

void TextSink::text(std::string_view s) {
    keep(put(reserve(s.size()), s));
}

void TextSink::flush() {
    drain();
    if (error_ == 0) {
        error_ = sink_.flush();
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
        error_ = sink_.write(data, size);
    }
}

}  // namespace qbv
