#include "output/replacement_file.hpp"

#include <cerrno>
#include <string>
#include <utility>

#include "failure/failure.hpp"

namespace qbv {

namespace {

using platform::Refusal;
using platform::Step;

// Why the folder does not let qbv make files, for a message that names the file.
std::string folder_refusal(const Refusal& refusal) {
    return "the folder " + quoted_path(refusal.folder) + " does not let qbv make files (" +
           reason(refusal.error) + "); run qbv in a folder you may write to";
}

// The Failure that says why a model for path was refused, worded from the refusal alone.
Failure failure(const std::string& path, const Refusal& refusal) {
    const std::string cannot_create = "cannot create " + quoted_path(path) + ": ";
    const std::string in_shared_folder = " in the shared folder " + quoted_path(refusal.folder);
    const std::string left = " while qbv was running, and was left as it is";
    switch (refusal.step) {
        case Step::none:
        case Step::walk:
        case Step::target:
            // The system's own reason, as a plain create of path would give it.
            break;
        case Step::no_file_name:
            return Failure(cannot_create + "it leads to " + quoted_path(refusal.name) +
                           ", which is no file name qbv can replace");
        case Step::closed_descriptor:
            return Failure(cannot_create + "it leads to " + quoted_path(refusal.name) +
                           ", a descriptor that is not open");
        case Step::shared_link:
            return Failure(cannot_create + "the symbolic link " + quoted_path(refusal.name) +
                           in_shared_folder +
                           " belongs to another user; qbv follows a link "
                           "there only when it is yours or the folder owner's");
        case Step::shared_file:
            return Failure(cannot_create + quoted_path(refusal.name) + in_shared_folder +
                           " belongs to another user; qbv replaces a file there only when it is "
                           "yours or the folder owner's");
        case Step::owners_file:
            return Failure(cannot_create + quoted_path(refusal.name) + in_shared_folder +
                           " belongs to the folder's owner, whose files there only they and root "
                           "may replace");
        case Step::no_reader:
            return Failure("cannot write " + quoted_path(path) +
                           ": it is a pipe that nobody reads; start its reader first");
        case Step::length:
            return Failure(cannot_create + "it leads to " + quoted_path(refusal.name) +
                           ", a name of " + std::to_string(refusal.name_bytes) +
                           " bytes, too long for the hidden name beside it that qbv writes the "
                           "model under; at most " +
                           std::to_string(refusal.longest) + " bytes");
        case Step::folder:
            return Failure(cannot_create + folder_refusal(refusal));
        case Step::create:
            return cannot("create a temporary file beside", path, refusal.error);
        case Step::write:
            return cannot("write", path, refusal.error);
        case Step::became_pipe:
            return Failure(quoted_path(path) + " became a pipe" + left);
        case Step::became_device:
            return Failure(quoted_path(path) + " became a device" + left);
        case Step::changed:
            return Failure(quoted_path(path) + " changed" + left);
        case Step::mode:
        case Step::rename:
            return cannot("replace", path, refusal.error);
    }
    return cannot("create", path, refusal.error);
}

// Throws the Failure of the refusal, unless it refuses nothing.
void refuse_unless_done(const std::string& path, const Refusal& refusal) {
    if (refusal.step == Step::create && refusal.error == EACCES) {
        // The folder itself lets no file be made: the face may say where such folders are.
        throw FolderClosed(failure(path, refusal).what());
    }
    if (refusal) {
        throw failure(path, refusal);
    }
}

}  // namespace

ReplacementFile::ReplacementFile(std::string path) : path_(std::move(path)), file_(path_) {
    refuse_unless_done(path_, file_.refusal_before_asking());
}

std::string ReplacementFile::folder_note() const {
    const Refusal refusal = file_.folder_refusal();
    return refusal ? folder_refusal(refusal) : std::string();
}

std::FILE* ReplacementFile::open() {
    refuse_unless_done(path_, file_.open());
    return file_.stream();
}

void ReplacementFile::commit() {
    // A failure leaves the unfinished file to the destructor, which throws it away.
    refuse_unless_done(path_, file_.commit());
}

}  // namespace qbv
