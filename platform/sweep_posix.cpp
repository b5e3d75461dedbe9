// The leftovers of killed runs on Linux and other POSIX systems: found before the replace,
// removed after it when no live run holds them.
#include "platform/sweep.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix.hpp"
#include "platform/shared.hpp"

namespace qbv::platform {

namespace {

// Whether a file looked at as found may be one of this user's leftovers.
bool may_be_own_leftover(const struct stat& found) {
    return S_ISREG(found.st_mode) && found.st_uid == geteuid() && found.st_nlink == 1;
}

// Opens for reading the regular file that the entry name in folder was seen to be (this user's,
// of a single link), without opening anything else that may have been put in its place since (a
// pipe, a device, a link); -1 if it is no longer that file.
int open_seen_file(int folder, const char* name, const struct stat& seen) {
    int fd = -1;
    bool by_entry = true;
#ifdef O_PATH
    // First only as a place in the file system, which opens nothing; then, once that place is
    // known to be the file seen, reopened through /proc for reading.
    const int path_only = openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (path_only < 0) {
        return -1;
    }
    struct stat at_place {};
    if (fstat(path_only, &at_place) == 0 && same_inode(at_place, seen) &&
        may_be_own_leftover(at_place)) {
        fd = ::open(proc_name(path_only).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // Only a system without /proc has no such name for a descriptor it has just opened.
        by_entry = fd < 0 && errno == ENOENT;
    } else {
        by_entry = false;
    }
    (void)::close(path_only);
#endif
    // Without /proc, by its entry, as it was seen a moment ago: never following a link, never
    // waiting for a pipe's writer or taking a terminal, and closed at once if it is not the file.
    if (by_entry) {
        fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    struct stat opened {};
    if (fd >= 0 && (fstat(fd, &opened) != 0 || !same_inode(opened, seen))) {
        (void)::close(fd);
        return -1;
    }
    return fd;
}

// Whether found is the file one of this process's standard streams is open on (an answers file,
// a trace or an error file that happens to carry a hidden name).
bool is_a_standard_stream(const struct stat& found) {
    const auto is_open_on_it = [&found](int fd) {
        struct stat stream {};
        return fstat(fd, &stream) == 0 && same_inode(stream, found);
    };
    return is_open_on_it(STDIN_FILENO) || is_open_on_it(STDOUT_FILENO) ||
           is_open_on_it(STDERR_FILENO);
}

}  // namespace

std::vector<Leftover> find_leftovers(const Resolution& where) {
    std::vector<Leftover> found;
    // Listed through a descriptor of its own: the one held is a place only, which cannot be read.
    const int listed = where.folder < 0 ? -1
                                        : openat(static_cast<int>(where.folder), ".",
                                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listed >= 0 ? fdopendir(listed) : nullptr;
    if (folder == nullptr) {
        if (listed >= 0) {
            (void)::close(listed);
        }
        return found;
    }
    // NOLINTNEXTLINE(concurrency-mt-unsafe): one thread reads this folder
    while (const dirent* entry = readdir(folder)) {
        struct stat seen {};
        if (is_hidden_name_of(entry->d_name, where.name) &&
            fstatat(listed, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) == 0 &&
            may_be_own_leftover(seen) && !is_a_standard_stream(seen)) {
            found.push_back({entry->d_name, seen.st_dev, seen.st_ino});
        }
    }
    (void)closedir(folder);
    return found;
}

void remove_leftovers(const Resolution& where, const std::vector<Leftover>& leftovers) {
    const int folder = static_cast<int>(where.folder);
    for (const Leftover& leftover : leftovers) {
        struct stat seen {};
        if (fstatat(folder, leftover.name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
            seen.st_dev != leftover.volume || seen.st_ino != leftover.id ||
            !may_be_own_leftover(seen)) {
            continue;
        }
        const int fd = open_seen_file(folder, leftover.name.c_str(), seen);
        if (fd < 0) {
            continue;
        }
        // A file that a live run holds cannot be locked; one that can was left by a run that
        // died. It is removed only if the name still leads to it, as it did.
        struct stat named {};
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(folder, leftover.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            same_inode(named, seen) && may_be_own_leftover(named)) {
            (void)unlinkat(folder, leftover.name.c_str(), 0);
        }
        (void)::close(fd);
    }
}

}  // namespace qbv::platform
