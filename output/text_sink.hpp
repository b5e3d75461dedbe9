// Buffered text output onto a byte sink, with room to format a whole line in place.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "output/byte_sink.hpp"

namespace qbv {

// Copies s to out and returns the end.
inline char* put(char* out, std::string_view s) {
    std::memcpy(out, s.data(), s.size());
    return out + s.size();
}

// Collects text in a large buffer and hands it to the sink in big writes. The first failed
// write is remembered with its errno, and nothing more is written after it.
class TextSink {
public:
    explicit TextSink(ByteSink& sink);
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;
    ~TextSink() = default;

    // Appends s, of at most kMaxReserve bytes: the console's banner, prompts, line ends and the
    // metal's symbol are all far shorter.
    void text(std::string_view s);

    // Room for size bytes (at most kMaxReserve) at the returned position, where a whole line can
    // be formatted at once; keep(end) then keeps what was written up to end.
    char* reserve(std::size_t size) {
        if (capacity_ - used_ < size) {
            make_room();
        }
        return buffer_.get() + used_;
    }
    void keep(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
    static constexpr std::size_t kMaxReserve = std::size_t{1} << 12;  // [bytes]
    // What the buffer holds before it is written out, once it has been filled: a large ring's
    // file goes out in few, large writes. [bytes]
    static constexpr std::size_t kCapacity = std::size_t{1} << 18;
    // What it holds until then: all a small ring's text, in memory that costs a small run
    // nothing to get, where a buffer the size of kCapacity comes from the system. [bytes]
    static constexpr std::size_t kFirstCapacity = std::size_t{1} << 16;

    // Hands everything collected to the sink and flushes the sink itself.
    void flush();

    // Whether the text so far ends part-way through a line, as after a prompt.
    bool line_open() const { return used_ > 0 ? buffer_[used_ - 1] != '\n' : line_open_; }

    bool failed() const { return error_ != 0; }
    // errno of the first failed write, or 0.
    int error() const { return error_; }

private:
    void drain();
    // Drains the buffer when it is full, and makes it kCapacity from then on.
    void make_room();
    void write_out(const char* data, std::size_t size);

    ByteSink& sink_;
    std::size_t capacity_ = kFirstCapacity;
    std::size_t used_ = 0;
    int error_ = 0;
    bool line_open_ = false;  // of the text handed to the sink
    // On the heap, so that a small stack limit cannot break a run, and left uninitialised: only
    // the first used_ bytes are ever read, so zeroing the buffer would be work for nothing.
    std::unique_ptr<char[]> buffer_;
};

}  // namespace qbv
