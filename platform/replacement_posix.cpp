// The unfinished model on Linux and other POSIX systems: made without a name where the file
// system allows it, named and renamed over the target with the ending signals held back.
#include "platform/replacement.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/faults.hpp"
#include "platform/interruptions.hpp"
#include "platform/interruptions_posix.hpp"
#include "platform/posix.hpp"
#include "platform/shared.hpp"

namespace qbv::platform {

namespace {

// Permission bits a plain create gives a new file: read and write for all, less the umask.
constexpr mode_t kNewFileMode = 0666;
// The bits of a replaced file that its replacement keeps: its permissions and the sticky bit. The
// set-user-ID and set-group-ID bits are not carried over: they would make a file of someone's
// choosing run with another's rights.
constexpr mode_t kKeptModeBits = 01777;
// What the unfinished file allows while it is written: its owner alone.
constexpr mode_t kUnfinishedMode = 0600;

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    (void)umask(mask);
    return kNewFileMode & ~mask;
}

// The errors with which a system or file system says it has no nameless files: EOPNOTSUPP from
// the file system, EISDIR or EINVAL from a kernel that does not know O_TMPFILE.
bool refuses_nameless(int error_number) {
    return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL;
}

// A nameless file can only be given a name through /proc; without it, it would be lost.
bool can_be_named(int fd) {
    char target[1];
    return readlink(proc_name(fd).c_str(), target, sizeof target) >= 0;
}

// A nameless file in folder, or -1 with errno set.
int create_nameless(int folder) {
#ifdef O_TMPFILE
    const int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kUnfinishedMode);
    if (fd >= 0 && !can_be_named(fd)) {
        (void)::close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
#else
    (void)folder;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// A file under a new hidden name in folder beside target (a name in it), held locked, its name
// kept for the handler in slot, or -1 with errno set. Should a sweeping run remove it before the
// lock is taken, another is made.
int create_named(int folder, const std::string& target, std::string& name, int& slot) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = new_hidden_name(target);
        int fd = -1;
        {
            // The name exists from the moment it is made: an interruption must know it by then.
            const SignalsHeld held;
            fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        kUnfinishedMode);
            if (fd >= 0 && (slot = name_for_interruption(folder, name)) < 0) {
                (void)unlinkat(folder, name.c_str(), 0);
                (void)::close(fd);
                errno = ENAMETOOLONG;
                fd = -1;
            }
        }
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            name.clear();
            return -1;
        }
        struct stat held {};
        struct stat named {};
        (void)flock(fd, LOCK_EX);
        if (fstat(fd, &held) == 0 &&
            fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            same_inode(held, named)) {
            return fd;
        }
        forget_name_for_interruption(slot);
        (void)::close(fd);
    }
    name.clear();
    errno = EEXIST;
    return -1;
}

}  // namespace

int create_unfinished(const Resolution& where, UnfinishedFile& file) {
    if (const int injected = injected_failure(Call::create)) {
        return injected;
    }
    if (where.folder < 0) {
        return ENOENT;
    }
    // The file holds the folder it is made in for itself, for as long as it is held.
    file.folder = fcntl(static_cast<int>(where.folder), F_DUPFD_CLOEXEC, 0);
    if (file.folder < 0) {
        return error_or_io();
    }
    const int folder = static_cast<int>(file.folder);
    // A test build's failure stands for the nameless creation's own, and is judged as it is.
    const int nameless_fault = injected_failure(Call::nameless);
    int fd = nameless_fault == 0 ? create_nameless(folder) : -1;
    if (nameless_fault != 0) {
        errno = nameless_fault;
    }
    if (fd < 0 && !refuses_nameless(errno)) {
        const int error_number = error_or_io();
        release(file);
        return error_number;
    }
    if (fd >= 0) {
        (void)flock(fd, LOCK_EX);
    } else if ((fd = create_named(folder, where.name, file.name, file.name_slot)) < 0) {
        const int error_number = error_or_io();
        release(file);
        return error_number;
    }
    file.handle = fd;
    // The stream has a descriptor of its own, so that closing it leaves the file held.
    const int stream_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    file.stream = stream_fd >= 0 ? fdopen(stream_fd, "w") : nullptr;
    if (file.stream == nullptr) {
        const int error_number = error_or_io();
        if (stream_fd >= 0) {
            (void)::close(stream_fd);
        }
        discard(file);
        return error_number;
    }
    count_unfinished(file);
    return 0;
}

int give_mode(UnfinishedFile& file, const Resolution& where) {
    if (const int injected = injected_failure(Call::mode)) {
        return injected;
    }
    struct stat old {};
    const mode_t mode = fstatat(static_cast<int>(file.folder), where.name.c_str(), &old, 0) == 0
                            ? (old.st_mode & kKeptModeBits)
                            : new_file_mode();
    return fchmod(static_cast<int>(file.handle), mode) == 0 ? 0 : errno;
}

int put_in_place(UnfinishedFile& file, const Resolution& where) {
    // Named and renamed with the ending signals held back, so that the handler never runs
    // between the two: one before the rename finds the hidden name known and removes it; one
    // during the rename itself waits for it and finds the run finished.
    const SignalsHeld held;
    const int folder = static_cast<int>(file.folder);
    // A file created without a name is given one now, in the folder it was made in.
    if (file.name.empty()) {
        if (const int injected = injected_failure(Call::link)) {
            return injected;
        }
        const std::string from = proc_name(static_cast<int>(file.handle));
        for (int attempt = 0; file.name.empty(); ++attempt) {
            const std::string name = new_hidden_name(where.name);
            if (attempt == kNameAttempts) {
                return EEXIST;
            }
            if (name.size() >= sizeof g_handler.unfinished[0].name) {
                return ENAMETOOLONG;
            }
            if (linkat(AT_FDCWD, from.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                file.name = name;
                file.name_slot = name_for_interruption(folder, name);
            } else if (errno != EEXIST) {
                return errno;
            }
        }
    }
    if (const int injected = injected_failure(Call::rename)) {
        return injected;
    }
    // One that came while the file was named is let in before the rename, not after it: the
    // handler then finds the run unfinished and the hidden name known.
    if (ending_signal_waits()) {
        return EINTR;
    }
    if (renameat(folder, file.name.c_str(), folder, where.name.c_str()) != 0) {
        return error_or_io();
    }
    // The hidden name is gone: it is the target now.
    file.name.clear();
    forget_name_for_interruption(file.name_slot);
    uncount_unfinished(file, true);
    return 0;
}

void release(UnfinishedFile& file) {
    for (std::intptr_t* held : {&file.handle, &file.folder}) {
        if (*held >= 0) {
            (void)::close(static_cast<int>(*held));
            *held = -1;
        }
    }
}

void remove_hidden_name(UnfinishedFile& file) {
    if (!file.name.empty()) {
        const SignalsHeld held;
        (void)unlinkat(static_cast<int>(file.folder), file.name.c_str(), 0);
        file.name.clear();
        forget_name_for_interruption(file.name_slot);
    }
}

}  // namespace qbv::platform
