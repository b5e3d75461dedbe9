// The file a new model is written into: a new file beside the one it replaces, with no name (or
// a hidden one) until it is whole, then put in its place in one step, so that a run that does
// not finish, however it ends, leaves the earlier model and nothing else.
#pragma once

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

class ReplacementFile {
public:
    // Walks path and holds where it leads, before any question is asked. When path is a symbolic
    // link, the file it leads to is replaced and the link stays; a device or pipe at path is
    // written straight, as it cannot be replaced. Throws Failure when the name it leads to leaves
    // no room for the hidden name of a model beside it, which no step would then make.
    explicit ReplacementFile(std::string path);

    // Why a model for path could not be made, when the folder it lands in is one this process may
    // not make files in: the folder and the reason. "" when it may, or path is written straight.
    std::string folder_note() const;
    // Makes the new file, or opens the device or pipe, and returns the text-mode stream to write
    // the new contents to. Throws Failure when path is a folder, a file that may not be written, a
    // chain of too many links, a link or file of a third user in a shared folder, a pipe that
    // nobody reads, or when the new file cannot be created.
    std::FILE* open();
    std::FILE* stream() const { return file_.stream(); }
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
    platform::OutputFile file_;
};

}  // namespace qbv
