#include "output/coordinate_file.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "output/failure.hpp"

namespace qbv {

namespace {

// Opens the file as the run always has: write, text mode; a missing file is created, an
// existing one emptied.
std::FILE* create(const std::string& path) {
    errno = 0;
    std::FILE* stream = std::fopen(path.c_str(), "w");
    if (stream == nullptr) {
        throw Failure("cannot create " + quoted_path(path) + ": " + reason(errno));
    }
    return stream;
}

// Removes the incomplete file. Only a regular file, or the link it was written through, goes:
// a device or pipe that the name stood for is left alone.
void discard(const std::string& path) {
    std::error_code error;
    const auto type = std::filesystem::symlink_status(path, error).type();
    if (!error && (type == std::filesystem::file_type::regular ||
                   type == std::filesystem::file_type::symlink)) {
        std::filesystem::remove(path, error);
    }
}

}  // namespace

void write_record(TextSink& sink, const AtomRecord& record) {
    constexpr std::string_view kSeparator = " \t";
    constexpr std::string_view kLineEnd = " \n";
    char* out = sink.reserve(kMaxRecordChars);
    out = put(out, record.symbol);
    out = put(out, kSeparator);
    out = format_fixed(out, record.position.x);
    out = put(out, kSeparator);
    out = format_fixed(out, record.position.y);
    out = put(out, kSeparator);
    out = format_fixed(out, record.position.z);
    sink.commit(put(out, kLineEnd));
}

CoordinateFile::CoordinateFile(std::string path)
    : path_(std::move(path)), stream_(create(path_)), sink_(stream_) {}

CoordinateFile::~CoordinateFile() {
    if (stream_ != nullptr) {
        // The file is being discarded: whether its close succeeds no longer matters.
        (void)std::fclose(stream_);
        discard(path_);
    }
}

void CoordinateFile::write(const AtomRecord& record) {
    write_record(sink_, record);
    if (sink_.failed()) {
        fail_write(sink_.error());
    }
}

void CoordinateFile::close() {
    sink_.flush();
    if (sink_.failed()) {
        fail_write(sink_.error());
    }
    std::FILE* stream = std::exchange(stream_, nullptr);
    errno = 0;
    if (std::fclose(stream) != 0) {
        const int error_number = errno != 0 ? errno : EIO;
        discard(path_);
        throw Failure("cannot write " + quoted_path(path_) + ": " + reason(error_number));
    }
}

void CoordinateFile::fail_write(int error_number) {
    // The destructor, run while the failure unwinds, closes and removes the file.
    throw Failure("cannot write " + quoted_path(path_) + ": " + reason(error_number));
}

}  // namespace qbv
