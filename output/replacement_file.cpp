#include "output/replacement_file.hpp"

#include <cerrno>
#include <utility>

#include "output/failure.hpp"

namespace qbv {

namespace {

// Whether a file that is already there may be replaced, as a plain create would allow it: not a
// folder, and writable by this process.
void check_replaceable(const std::string& path, const std::string& target,
                       platform::FileKind kind) {
    if (kind == platform::FileKind::directory) {
        throw cannot("create", path, EISDIR);
    }
    if (kind == platform::FileKind::regular) {
        if (const int error_number = platform::check_writable(target)) {
            throw cannot("create", path, error_number);
        }
    }
}

}  // namespace

ReplacementFile::ReplacementFile(std::string path) : path_(std::move(path)) {
    if (const int error_number = platform::resolve_links(path_, target_)) {
        throw cannot("create", path_, error_number);
    }
    const platform::FileKind kind = platform::file_kind(target_);
    check_replaceable(path_, target_, kind);
    if (kind == platform::FileKind::other) {
        // A device, a pipe or a socket: there is nothing to replace, only to write to.
        if (const int error_number = platform::open_straight(path_, straight_)) {
            throw cannot("create", path_, error_number);
        }
        return;
    }
    if (const int error_number = platform::create_unfinished(target_, file_)) {
        throw cannot("create a temporary file beside", path_, error_number);
    }
    platform::sweep_leftovers(target_);
}

ReplacementFile::~ReplacementFile() {
    if (straight_ != nullptr) {
        (void)std::fclose(straight_);
    }
    platform::discard(file_);
}

void ReplacementFile::commit() {
    if (straight_ != nullptr) {
        errno = 0;
        const int status = std::fclose(std::exchange(straight_, nullptr));
        if (status != 0) {
            throw cannot("write", path_, platform::output_error());
        }
        return;
    }
    // A failure leaves the unfinished file to the destructor, which throws it away.
    if (const int error_number = platform::close_stream(file_)) {
        throw cannot("write", path_, error_number);
    }
    check_target_unchanged();
    for (const auto step : {platform::give_mode, platform::give_name, platform::replace}) {
        // cppcheck-suppress useStlAlgorithm ; the failing step's own error is the message
        if (const int error_number = step(file_, target_)) {
            throw cannot("replace", path_, error_number);
        }
    }
    platform::release(file_);
}

// What is replaced is decided now, not when the file was opened: the name may have become a
// folder, a read-only file, or a link (or no longer one) while the run waited for its answers.
void ReplacementFile::check_target_unchanged() {
    std::string target;
    if (const int error_number = platform::resolve_links(path_, target)) {
        throw cannot("create", path_, error_number);
    }
    const platform::FileKind kind = platform::file_kind(target);
    check_replaceable(path_, target, kind);
    if (target != target_ || kind == platform::FileKind::other) {
        throw Failure(quoted_path(path_) + " changed while qbv was running, and was left as it is");
    }
}

}  // namespace qbv
