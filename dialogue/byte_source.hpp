// Where the answers are read from, a byte at a time: a C stream (standard input, a file), or a
// text in memory (a field of the page).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace qbv {

class ByteSource {
public:
    // What next() returns at the end of the input.
    static constexpr int kEnd = -1;

    ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    virtual ~ByteSource() = default;

    // The next byte, 0 to 255, or kEnd. Throws Failure when the input cannot be read or the run
    // is interrupted.
    virtual int next() = 0;

    // Whether the next byte was typed at a terminal before it was awaited, so that reading it
    // waits for nobody: more of a paste, or a line typed before its question was asked. A source
    // that is no terminal's (a file, a pipe, a field of the page) says no.
    virtual bool ready() { return false; }
};

// A C stream, read with fgetc.
class StreamSource : public ByteSource {
public:
    explicit StreamSource(std::FILE* stream) : stream_(stream) {}
    int next() override;
    std::FILE* stream() const { return stream_; }

private:
    std::FILE* stream_;
};

// A text, read to its end.
class TextSource : public ByteSource {
public:
    explicit TextSource(std::string text) : text_(std::move(text)) {}
    int next() override {
        return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : kEnd;
    }

private:
    std::string text_;
    std::size_t at_ = 0;
};

}  // namespace qbv
