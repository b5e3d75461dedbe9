#include "output/replacement_file.hpp"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "output/failure.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qbv {

namespace {

namespace fs = std::filesystem;

// Links followed from the given name before giving up on a chain that may loop; the system's
// own limit for one path is of the same size.
constexpr int kMaxLinkHops = 40;

// The name a chain of symbolic links from path leads to; path itself when it is no link.
fs::path final_name(const fs::path& path) {
    fs::path name = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(name, error))) {
            return name;
        }
        const fs::path link = fs::read_symlink(name, error);
        if (error) {
            return name;
        }
        name = link.is_absolute() ? link : name.parent_path() / link;
    }
    return name;
}

// The hidden name of the unfinished file beside target, without its unique ending.
std::string temporary_stem(const fs::path& target) {
    return (target.parent_path() / ("." + target.filename().string() + ".")).string();
}

[[noreturn]] void refuse_create(const std::string& path, int error_number) {
    throw Failure("cannot create " + quoted_path(path) + ": " + reason(error_number));
}

[[noreturn]] void refuse_temporary(const std::string& path, int error_number) {
    throw Failure("cannot create a temporary file beside " + quoted_path(path) + ": " +
                  reason(error_number));
}

#ifdef _WIN32

// Unique endings tried before giving up on a folder full of leftovers.
constexpr int kNameAttempts = 100;
constexpr int kHexDigits = 8;
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xfU;

// Creates a new file beside target under a name that did not exist, exclusively, in text mode.
std::FILE* create_temporary(const std::string& path, const fs::path& target, std::string& name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device entropy;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = temporary_stem(target);
        unsigned bits = entropy();
        for (int digit = 0; digit < kHexDigits; ++digit, bits >>= kNibbleBits) {
            name += kHex[bits & kNibbleMask];
        }
        const int fd =
            _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            std::FILE* stream = _fdopen(fd, "w");
            if (stream == nullptr) {
                const int error_number = errno;
                (void)_close(fd);
                (void)std::remove(name.c_str());
                refuse_temporary(path, error_number);
            }
            return stream;
        }
        if (errno != EEXIST) {
            refuse_temporary(path, errno);
        }
    }
    refuse_temporary(path, EEXIST);
}

bool writable(const std::string& name) {
    constexpr int kWriteAccess = 2;  // _access's mode for "may be written"
    return _access(name.c_str(), kWriteAccess) == 0;
}

// Windows' reason for a failed move, as the errno value a message can name.
int move_error_number() {
    switch (GetLastError()) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

// Puts from in the place of to, replacing it, as one step of the file system.
int replace(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0
               ? 0
               : move_error_number();
}

#else

// Permission bits a plain create would give a new file: rw for all, less the umask.
constexpr mode_t kNewFileMode = 0666;
// All permission bits, set-id and sticky bits included.
constexpr mode_t kModeBits = 07777;

bool writable(const std::string& name) {
    return access(name.c_str(), W_OK) == 0;
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    (void)umask(mask);
    return kNewFileMode & ~mask;
}

// Creates a new file beside target under a name that did not exist, with the permissions of
// the file it replaces, or those of a plain create when there is none.
std::FILE* create_temporary(const std::string& path, const fs::path& target, std::string& name) {
    struct stat old {};
    const mode_t mode =
        ::stat(target.c_str(), &old) == 0 ? (old.st_mode & kModeBits) : new_file_mode();
    name = temporary_stem(target) + "XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        refuse_temporary(path, errno);
    }
    std::FILE* stream = fchmod(fd, mode) == 0 ? fdopen(fd, "w") : nullptr;
    if (stream == nullptr) {
        const int error_number = errno;
        (void)::close(fd);
        (void)::unlink(name.c_str());
        refuse_temporary(path, error_number);
    }
    return stream;
}

// Puts from in the place of to, replacing it, as one step of the file system.
int replace(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

#endif

}  // namespace

ReplacementFile::ReplacementFile(std::string path) : path_(std::move(path)) {
    const fs::path target = final_name(path_);
    target_ = target.string();
    std::error_code error;
    const fs::file_type type = fs::status(target, error).type();
    if (type == fs::file_type::directory) {
        refuse_create(path_, EISDIR);
    }
    if (type == fs::file_type::regular && !writable(target_)) {
        // A model its owner made read-only stays as it is, as it would for a plain create.
        refuse_create(path_, errno);
    }
    if (type == fs::file_type::regular || type == fs::file_type::not_found) {
        stream_ = create_temporary(path_, target, temporary_);
        return;
    }
    // A device, a pipe or a socket: there is nothing to replace, only to write to.
    errno = 0;
    stream_ = std::fopen(path_.c_str(), "w");
    if (stream_ == nullptr) {
        refuse_create(path_, errno);
    }
}

ReplacementFile::~ReplacementFile() {
    if (stream_ != nullptr) {
        // The new contents are being thrown away: whether the close succeeds no longer matters.
        (void)std::fclose(stream_);
        discard();
    }
}

void ReplacementFile::commit() {
    std::FILE* finished = std::exchange(stream_, nullptr);
    errno = 0;
    if (std::fclose(finished) != 0) {
        const int error_number = errno != 0 ? errno : EIO;
        discard();
        throw Failure("cannot write " + quoted_path(path_) + ": " + reason(error_number));
    }
    if (temporary_.empty()) {
        return;
    }
    const int error_number = replace(temporary_, target_);
    if (error_number != 0) {
        discard();
        throw Failure("cannot replace " + quoted_path(path_) + ": " + reason(error_number));
    }
    temporary_.clear();
}

void ReplacementFile::discard() {
    if (!temporary_.empty()) {
        (void)std::remove(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace qbv
