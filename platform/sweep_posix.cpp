// The leftovers of killed runs on Linux, found before the replace and removed after it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/shared.hpp"

namespace qbv::platform {

namespace {
// Whether a file looked at as found may be one of this user's leftovers.
bool may_be_own_leftover(const struct stat& found) {
    return S_ISREG(found.st_mode) && found.st_uid == geteuid() && found.st_nlink == 1;
}

// Opens for reading the file that the entry name in folder was seen to be, never anything put in
// its place since (a pipe, a device, a link); none if it is no longer that file.
Descriptor open_seen_file(int folder, const char* name, const struct stat& seen) {
    // First as a place that opens nothing; once known to be the file seen, reopened through /proc.
    const Descriptor path_only(openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!path_only.held()) {
        return Descriptor();
    }
    Descriptor fd;
    struct stat at_place {};
    if (fstat(path_only.get(), &at_place) != 0 || !same_inode(at_place, seen) ||
        !may_be_own_leftover(at_place)) {
        return fd;
    }
    fd.reset(
        ::open(proc_name(path_only.get()).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // Without /proc, by its entry as it was seen a moment ago: no link followed, no pipe's writer
    // waited for, no terminal taken, and closed at once if it is not the file.
    if (!fd.held() && errno == ENOENT) {
        fd.reset(openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    }
    struct stat opened {};
    if (fd.held() && (fstat(fd.get(), &opened) != 0 || !same_inode(opened, seen))) {
        fd.reset();
    }
    return fd;
}

// Whether a standard stream of this process is open on found (answers, a trace or a log that
// happens to carry a hidden name).
bool is_a_standard_stream(const struct stat& found) {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream {};
        if (fstat(fd, &stream) == 0 && same_inode(stream, found)) {
            return true;
        }
    }
    return false;
}
}  // namespace

std::vector<Leftover> find_leftovers(const Place& place) {
    std::vector<Leftover> found;
    // Listed through a descriptor of its own: the one held is a place, which cannot be read.
    Descriptor listed(place.folder.held()
                          ? openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                          : -1);
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(
        listed.held() ? fdopendir(listed.get()) : nullptr, closedir);
    if (!folder) {
        return found;
    }
    const int fd = listed.release();  // the listing's from now on, closed with it
    // NOLINTNEXTLINE(concurrency-mt-unsafe): one thread reads this folder
    while (const dirent* entry = readdir(folder.get())) {
        struct stat seen {};
        if (is_hidden_name_of(entry->d_name, place.name) &&
            fstatat(fd, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) == 0 &&
            may_be_own_leftover(seen) && !is_a_standard_stream(seen)) {
            found.push_back({entry->d_name, seen.st_dev, seen.st_ino});
        }
    }
    return found;
}

void remove_leftovers(const Place& place, const std::vector<Leftover>& leftovers) {
    const int folder = place.folder.get();
    for (const Leftover& leftover : leftovers) {
        struct stat seen {};
        if (fstatat(folder, leftover.name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
            seen.st_dev != leftover.volume || seen.st_ino != leftover.id ||
            !may_be_own_leftover(seen)) {
            continue;
        }
        const Descriptor fd = open_seen_file(folder, leftover.name.c_str(), seen);
        // A live run's file cannot be locked; one that can was left by a run that died.
        struct stat named {};
        if (fd.held() && flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
            fstatat(folder, leftover.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            same_inode(named, seen) && may_be_own_leftover(named)) {
            (void)unlinkat(folder, leftover.name.c_str(), 0);
        }
    }
}

}  // namespace qbv::platform
