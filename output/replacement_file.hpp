// The file a new model is written into: a fresh hidden file beside the one it replaces, renamed
// over it only once it is whole, so that a run that does not finish leaves the earlier model.
#pragma once

#include <cstdio>
#include <string>

namespace qbv {

class ReplacementFile {
public:
    // Prepares to replace the file at path. When path is a symbolic link, the file it leads to
    // is replaced and the link stays. A device or pipe at path is written straight, as it cannot
    // be replaced. Throws Failure when path is a folder or the file cannot be created.
    explicit ReplacementFile(std::string path);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Unless committed: closes the stream and removes the unfinished file; the earlier file,
    // if any, is left exactly as it was.
    ~ReplacementFile();

    // The text-mode stream to write the new contents to.
    std::FILE* stream() const { return stream_; }
    // The name as given, which messages show.
    const std::string& path() const { return path_; }

    // Closes the stream and puts the new file in the place of the old one. Throws Failure, and
    // removes the unfinished file, when either step fails.
    void commit();

private:
    void discard();

    std::string path_;       // as given, for messages
    std::string target_;     // the name replaced: path_, or where its links lead
    std::string temporary_;  // the unfinished file; empty when writing straight to a device
    std::FILE* stream_ = nullptr;
};

}  // namespace qbv
