#include "output/replacement_file.hpp"

#include <cerrno>
#include <utility>
#include <vector>

#include "failure/failure.hpp"

namespace qbv {

namespace {

using platform::FileKind;

// Where path leads now, held in where, or the Failure that says why qbv does not go there.
void look_at(const std::string& path, platform::Resolution& where) {
    if (const int error_number = platform::resolve(path, where)) {
        if (error_number == ENXIO) {
            throw Failure("cannot create " + quoted_path(path) + ": it leads to " +
                          quoted_path(where.target) + ", which is no file name qbv can replace");
        }
        throw cannot("create", path, error_number);
    }
    const std::string in_folder = " in the shared folder " + quoted_path(where.shared_folder) +
                                  " belongs to another user; qbv ";
    switch (where.refusal) {
        case platform::SharedRefusal::link:
            throw Failure("cannot create " + quoted_path(path) + ": the symbolic link " +
                          quoted_path(where.refused) + in_folder +
                          "follows a link there only when it is yours or the folder owner's");
        case platform::SharedRefusal::file:
            throw Failure("cannot create " + quoted_path(path) + ": " + quoted_path(where.refused) +
                          in_folder +
                          "replaces a file there only when it is yours or the folder owner's");
        case platform::SharedRefusal::none:
            break;
    }
}

// Whether a file that is already there may be replaced, as a plain create would allow it: not a
// folder, and writable by this process.
void check_replaceable(const std::string& path, const platform::Resolution& where) {
    if (where.kind == FileKind::directory) {
        throw cannot("create", path, EISDIR);
    }
    if (where.kind == FileKind::regular) {
        if (const int error_number = platform::check_writable(where)) {
            throw cannot("create", path, error_number);
        }
    }
}

// The folder qbv cannot make files in, and the reason, or "" when it can.
std::string folder_refusal(const platform::Resolution& where) {
    const int error_number = platform::check_folder_writable(where);
    return error_number == 0
               ? std::string()
               : "the folder " + quoted_path(where.folder_name) + " does not let qbv make files (" +
                     reason(error_number) + "); run qbv in a folder you may write to";
}

bool is_written_straight(FileKind kind) {
    return kind == FileKind::pipe || kind == FileKind::other;
}

}  // namespace

std::string unwritable_folder(const std::string& path) {
    platform::Resolution where;
    std::string refusal;
    if (platform::resolve(path, where) == 0 && where.kind != FileKind::pipe &&
        where.kind != FileKind::other) {
        refusal = folder_refusal(where);
    }
    platform::let_go(where);
    return refusal;
}

DeviceFile::~DeviceFile() {
    if (stream_ != nullptr) {
        (void)std::fclose(stream_);
    }
}

void DeviceFile::open(const std::string& path, const platform::Resolution& where) {
    if (const int error_number = platform::open_device(where, stream_)) {
        if (error_number == ENXIO && where.kind == FileKind::pipe) {
            throw Failure("cannot write " + quoted_path(path) +
                          ": it is a pipe that nobody reads; start its reader first");
        }
        throw cannot("create", path, error_number);
    }
}

void DeviceFile::commit(const std::string& path) {
    if (const int error_number = platform::close_stream(stream_)) {
        throw cannot("write", path, error_number);
    }
    platform::finish_run();
}

ReplacementFile::ReplacementFile(std::string path) : path_(std::move(path)) {
    try {
        open();
    } catch (...) {
        // A constructor that throws has no destructor to let the folder go.
        platform::let_go(where_);
        throw;
    }
}

void ReplacementFile::open() {
    const platform::Resolution& where = where_;
    look_at(path_, where_);
    if (is_written_straight(where.kind)) {
        // A device, a pipe or a socket: there is nothing to replace, only to write to.
        device_.open(path_, where);
        return;
    }
    check_replaceable(path_, where);
    if (const std::string refusal = folder_refusal(where); !refusal.empty()) {
        throw Failure("cannot create " + quoted_path(path_) + ": " + refusal);
    }
    if (const int error_number = platform::create_unfinished(where, file_)) {
        throw cannot("create a temporary file beside", path_, error_number);
    }
}

ReplacementFile::~ReplacementFile() {
    platform::discard(file_);
    platform::let_go(where_);
}

void ReplacementFile::commit() {
    if (device_.is_open()) {
        device_.commit(path_);
        return;
    }
    // A failure leaves the unfinished file to the destructor, which throws it away.
    if (const int error_number = platform::close_stream(file_)) {
        throw cannot("write", path_, error_number);
    }
    // What is replaced is decided now, not when the file was opened: the name may have become a
    // folder, a read-only file, a pipe, or a link (or no longer one) while the run waited for
    // its answers. The steps then act in the folder held from the start, which the walk now must
    // find at the same place.
    platform::Resolution now;
    struct LetGo {
        platform::Resolution& where;
        ~LetGo() { platform::let_go(where); }
    } const let_go_now{now};
    look_at(path_, now);
    const platform::Resolution& where = now;
    if (is_written_straight(where.kind)) {
        throw Failure(quoted_path(path_) + " became " +
                      (where.kind == FileKind::pipe ? "a pipe" : "a device") +
                      " while qbv was running, and was left as it is");
    }
    check_replaceable(path_, where);
    if (!where.landing.empty() && where.landing != where_.landing) {
        throw Failure(quoted_path(path_) + " changed while qbv was running, and was left as it is");
    }
    const std::vector<platform::Leftover> leftovers = platform::find_leftovers(where_);
    for (const auto step : {platform::give_mode, platform::put_in_place}) {
        // cppcheck-suppress useStlAlgorithm ; the failing step's own error is the message
        if (const int error_number = step(file_, where_)) {
            throw cannot("replace", path_, error_number);
        }
    }
    platform::release(file_);
    platform::remove_leftovers(where_, leftovers);
}

}  // namespace qbv
