// The file a new model is written into: a new file beside the one it replaces, with no name (or
// a hidden one) until it is whole, then put in its place in one step, so that a run that does
// not finish, however it ends, leaves the earlier model and nothing else.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "failure/failure.hpp"
#include "platform/platform.hpp"

namespace qbv {

// The new file could not be made beside the one it replaces, as the folder does not let this
// process make files in it: the face may add where such folders are on its system, and what to do.
class FolderClosed : public Failure {
public:
    using Failure::Failure;
};

// Why the model for path could not be made, when the folder it lands in is one this process may
// not make files in: the folder and the reason. "" when it may, or path is written straight.
std::string unwritable_folder(const std::string& path);

// Throws the Failure that a model for path would end in whatever the answers, before they are
// asked: the name it leads to leaves no room for the hidden name of a model beside it.
void refuse_a_name_too_long(const std::string& path);

// A device or a pipe that a model is written to as it comes: there is nothing there to replace.
class DeviceFile {
public:
    DeviceFile() = default;
    DeviceFile(const DeviceFile&) = delete;
    DeviceFile& operator=(const DeviceFile&) = delete;
    // Unless committed: closed, whatever it still holds.
    ~DeviceFile();

    // Opens the device or pipe that where found at path (the name as given, which messages
    // show). Throws Failure for a pipe that nobody reads, or when it cannot be opened.
    void open(const std::string& path, const platform::Resolution& where);
    bool is_open() const { return stream_ != nullptr; }
    // The text-mode stream to write to.
    std::FILE* stream() const { return stream_; }
    // Closes it, all it holds written out. Throws Failure when the write or the close fails.
    void commit(const std::string& path);

private:
    std::FILE* stream_ = nullptr;
};

class ReplacementFile {
public:
    // Prepares to replace the file at path. When path is a symbolic link, the file it leads to
    // is replaced and the link stays. A device or pipe at path is written straight, as it cannot
    // be replaced. Throws Failure when path is a folder, a file that may not be written, a chain
    // of too many links, a link or file of a third user in a shared folder, a pipe that nobody
    // reads, or when the new file cannot be created.
    explicit ReplacementFile(std::string path);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Unless committed: throws the new contents away; the earlier file is left exactly as it was.
    ~ReplacementFile() = default;

    // The text-mode stream to write the new contents to.
    std::FILE* stream() const {
        return device_.is_open() ? device_.stream() : replacement_.stream();
    }
    // The name as given, which messages show.
    const std::string& path() const { return path_; }

    // Closes the stream and puts the new file in the place of the old one, looking at path
    // afresh: its links as they are now, its permissions as they are now. Throws Failure when the
    // file cannot be completed, or when path has since become a folder, a file that may not be
    // written, a pipe, or leads elsewhere than it did; the new contents then go with this object.
    // Once the model is in place, removes what earlier runs that were killed left beside it.
    void commit();

private:
    std::string path_;  // as given, for messages
    platform::Replacement replacement_;
    DeviceFile device_;  // a device or pipe, written straight
};

}  // namespace qbv
