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

// Whether the file looked at as found is the leftover as it was seen, and still may be one.
bool is_as_seen(const struct stat& found, const Leftover& leftover) {
    return found.st_dev == leftover.volume && found.st_ino == leftover.id &&
           may_be_own_leftover(found);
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
    Descriptor listed(openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
        const char* name = leftover.name.c_str();
        // Opened for reading as the file seen, never anything put in its place since (a pipe, a
        // device, a link): first as a place that opens nothing, then through /proc.
        const Descriptor path_only(openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat at_place {};
        if (!path_only.held() || fstat(path_only.get(), &at_place) != 0 ||
            !is_as_seen(at_place, leftover)) {
            continue;
        }
        Descriptor fd(::open(proc_name(path_only.get()).c_str(),
                             O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        // Without /proc, by its entry as it was seen a moment ago: no link followed, no pipe's
        // writer waited for, no terminal taken, and let go at once if it is not the file.
        if (!fd.held() && errno == ENOENT) {
            fd.reset(
                openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        }
        // A live run's file cannot be locked; one that can was left by a run that died.
        struct stat opened {};
        struct stat named {};
        if (fd.held() && fstat(fd.get(), &opened) == 0 && same_inode(opened, at_place) &&
            flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
            fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            is_as_seen(named, leftover)) {
            (void)unlinkat(folder, name, 0);
        }
    }
}

}  // namespace qbv::platform
