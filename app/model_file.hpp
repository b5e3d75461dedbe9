// The model's file on the disk, as the console program writes it: a new file beside the one it
// replaces, put in its place only when complete (output/replacement_file.hpp), so that a run that
// stops part-way leaves the earlier model as it was and no half-written one anywhere.
#pragma once

#include <cstddef>

#include "app/stream_sink.hpp"
#include "output/byte_sink.hpp"
#include "output/replacement_file.hpp"

namespace qbv {

class ModelFile : public ByteSink {
public:
    // Makes the new file where file, walked before the first question, leads. Throws Failure when
    // it cannot be made. file outlives this, and throws the unfinished file away unless committed.
    explicit ModelFile(ReplacementFile& file) : file_(file), out_(file.open()) {}

    int write(const char* data, std::size_t size) override { return out_.write(data, size); }
    int flush() override { return out_.flush(); }

    // Completes the file and puts it in the place of the earlier one. Throws Failure when the
    // file cannot be completed or put in place.
    void commit() { file_.commit(); }

private:
    ReplacementFile& file_;
    StreamSink out_;
};

}  // namespace qbv
