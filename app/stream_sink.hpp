// A C stream of the system's as a byte sink: standard output, standard error, or the model's file.
#pragma once

#include <cstdio>

#include "output/byte_sink.hpp"

namespace qbv {

class StreamSink : public ByteSink {
public:
    explicit StreamSink(std::FILE* stream) : stream_(stream) {}

    // After what the stream itself still holds; what reaches standard output is remembered, so
    // that an interruption's message can start a line of its own.
    int write(const char* data, std::size_t size) override;
    // Flushes the stream itself.
    int flush() override;

    std::FILE* stream() const { return stream_; }

private:
    std::FILE* stream_;
};

}  // namespace qbv
