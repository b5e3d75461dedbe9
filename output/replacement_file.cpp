#include "output/replacement_file.hpp"

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

#include "failure/failure.hpp"

namespace qbv {

namespace {

using platform::FileKind;
using platform::Step;

// Why the folder does not let qbv make files, for a message that names the file.
std::string folder_refusal(const std::string& folder_name, int error_number) {
    return "the folder " + quoted_path(folder_name) + " does not let qbv make files (" +
           reason(error_number) + "); run qbv in a folder you may write to";
}

// The Failure for a model of path that would land at target, whose own name of name_bytes is
// longer than longest, which leaves no room for the hidden name of a model beside it.
Failure name_refusal(const std::string& path, const std::string& target, std::size_t name_bytes,
                     std::size_t longest) {
    return Failure("cannot create " + quoted_path(path) + ": it leads to " + quoted_path(target) +
                   ", a name of " + std::to_string(name_bytes) +
                   " bytes, too long for the hidden name beside it that qbv writes the model "
                   "under; at most " +
                   std::to_string(longest) + " bytes");
}

// The Failure that says why the shared-folder rules keep qbv from path, as place found it.
Failure shared_refusal(const std::string& path, const platform::Resolution& place) {
    const std::string in_folder = " in the shared folder " + quoted_path(place.shared_folder) +
                                  " belongs to another user; qbv ";
    if (place.refusal == platform::SharedRefusal::link) {
        return Failure("cannot create " + quoted_path(path) + ": the symbolic link " +
                       quoted_path(place.refused) + in_folder +
                       "follows a link there only when it is yours or the folder owner's");
    }
    if (place.refusal == platform::SharedRefusal::owners_file) {
        return Failure("cannot create " + quoted_path(path) + ": " + quoted_path(place.refused) +
                       " in the shared folder " + quoted_path(place.shared_folder) +
                       " belongs to the folder's owner, whose files there only they and root "
                       "may replace");
    }
    return Failure("cannot create " + quoted_path(path) + ": " + quoted_path(place.refused) +
                   in_folder + "replaces a file there only when it is yours or the folder owner's");
}

// Throws the Failure that says why the replacement of path ended as outcome, unless every step
// was done.
void refuse_unless_done(const std::string& path, const platform::Replacement& replacement,
                        platform::Outcome outcome) {
    const platform::Resolution& place = replacement.place();
    const int error_number = outcome.error;
    switch (outcome.step) {
        case Step::none:
            return;
        case Step::walk:
            if (error_number == ENXIO) {
                throw Failure("cannot create " + quoted_path(path) + ": it leads to " +
                              quoted_path(place.target) +
                              ", which is no file name qbv can replace");
            }
            if (error_number == EBADF) {
                throw Failure("cannot create " + quoted_path(path) + ": it leads to " +
                              quoted_path(place.target) + ", a descriptor that is not open");
            }
            throw cannot("create", path, error_number);
        case Step::shared:
            throw shared_refusal(path, place);
        case Step::target:
            throw cannot("create", path, error_number);
        case Step::length:
            throw name_refusal(path, place.target, place.name.size(),
                               platform::Replacement::longest_target_name(place));
        case Step::folder:
            throw Failure("cannot create " + quoted_path(path) + ": " +
                          folder_refusal(place.folder_name, error_number));
        case Step::create:
            if (error_number == EACCES) {
                throw FolderClosed(
                    cannot("create a temporary file beside", path, error_number).what());
            }
            throw cannot("create a temporary file beside", path, error_number);
        case Step::write:
            throw cannot("write", path, error_number);
        case Step::became:
            throw Failure(quoted_path(path) + " became " +
                          (place.kind == FileKind::pipe ? "a pipe" : "a device") +
                          " while qbv was running, and was left as it is");
        case Step::changed:
            throw Failure(quoted_path(path) +
                          " changed while qbv was running, and was left as it is");
        case Step::mode:
        case Step::rename:
            throw cannot("replace", path, error_number);
    }
}

}  // namespace

std::string unwritable_folder(const std::string& path) {
    std::string folder_name;
    const int error_number = platform::Replacement::check_folder(path, folder_name);
    return error_number == 0 ? std::string() : folder_refusal(folder_name, error_number);
}

void refuse_a_name_too_long(const std::string& path) {
    std::string target;
    std::size_t name_bytes = 0;
    std::size_t longest = 0;
    if (platform::Replacement::name_too_long(path, target, name_bytes, longest)) {
        throw name_refusal(path, target, name_bytes, longest);
    }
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
}

ReplacementFile::ReplacementFile(std::string path) : path_(std::move(path)) {
    refuse_unless_done(path_, replacement_, replacement_.open(path_));
    if (replacement_.writes_straight()) {
        device_.open(path_, replacement_.place());
    }
}

void ReplacementFile::commit() {
    if (device_.is_open()) {
        device_.commit(path_);
        return;
    }
    // A failure leaves the unfinished file to the destructor, which throws it away.
    refuse_unless_done(path_, replacement_, replacement_.commit());
}

}  // namespace qbv
