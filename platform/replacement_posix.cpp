// The replacement's steps on Linux and other POSIX systems: the unfinished file made without a
// name where the file system allows it, named and renamed over the target with the ending signals
// held back.
#include "platform/replacement.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/faults.hpp"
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
// The bits of a file's mode that say who may do what with it, beside its kind.
constexpr mode_t kPermissionBits = 07777;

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

// Whether fchmod failed because the file system keeps no permissions to change.
bool keeps_no_modes(int error_number) {
    return error_number == EPERM || error_number == ENOSYS || error_number == EOPNOTSUPP;
}

}  // namespace

int Replacement::create_unfinished() {
    if (const int injected = injected_failure(Call::create)) {
        return injected;
    }
    if (where_.folder < 0) {
        return ENOENT;
    }
    // The file holds the folder it is made in for itself, for as long as it is held.
    folder_ = fcntl(static_cast<int>(where_.folder), F_DUPFD_CLOEXEC, 0);
    if (folder_ < 0) {
        return error_or_io();
    }
    const int folder = static_cast<int>(folder_);
    // A test build's failure stands for the nameless creation's own, and is judged as it is.
    const int nameless_fault = injected_failure(Call::nameless);
    int fd = nameless_fault == 0 ? create_nameless(folder) : -1;
    if (nameless_fault != 0) {
        errno = nameless_fault;
    }
    if (fd < 0 && !refuses_nameless(errno)) {
        const int error_number = error_or_io();
        release();
        return error_number;
    }
    if (fd >= 0) {
        (void)flock(fd, LOCK_EX);
    } else if ((fd = create_named(folder, where_.name, name_, name_slot_)) < 0) {
        const int error_number = error_or_io();
        release();
        return error_number;
    }
    handle_ = fd;
    // A file system without permissions of its own shows more than the owner's read and write
    // that the file was made with, which no umask or default ACL could add.
    struct stat made {};
    keeps_modes_ =
        fstat(fd, &made) != 0 || (made.st_mode & kPermissionBits & ~kUnfinishedMode) == 0;
    // The stream has a descriptor of its own, so that closing it leaves the file held.
    const int stream_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    stream_ = stream_fd >= 0 ? fdopen(stream_fd, "w") : nullptr;
    if (stream_ == nullptr) {
        const int error_number = error_or_io();
        if (stream_fd >= 0) {
            (void)::close(stream_fd);
        }
        discard();
        return error_number;
    }
    return 0;
}

int Replacement::give_mode() const {
    if (!keeps_modes_) {
        return 0;
    }
    // A test build's failure stands for fchmod's own, and is judged as it is.
    const int injected = injected_failure(Call::mode);
    // Read from the file the second walk holds, not from its name: a link or another file put
    // there since gives nothing, and the swap then finds it.
    mode_t mode = new_file_mode();
    if (now_.file >= 0) {
        struct stat old {};
        if (fstat(static_cast<int>(now_.file), &old) != 0) {
            return error_or_io();
        }
        mode = old.st_mode & kKeptModeBits;
    }
    const int error_number =
        injected != 0 ? injected : (fchmod(static_cast<int>(handle_), mode) == 0 ? 0 : errno);
    return keeps_no_modes(error_number) ? 0 : error_number;
}

namespace {

// Puts the file named from in folder in the place of the target that the second walk found
// (what, and who it is). Where the system swaps two names in one step, the swap shows what
// was there: anything but the file the walk found goes back at once, and the place is left
// as it was. What the swap took out is removed: it was the replaced file. Where nothing was
// there, the place is taken only while it is still free. Elsewhere (EINVAL or ENOSYS from the
// file system or the kernel) a plain rename, which replaces whatever is there by then.
Outcome swap_in(int folder, std::string& from, const Resolution& what) {
    const char* to = what.name.c_str();
#if defined(RENAME_EXCHANGE) && defined(RENAME_NOREPLACE)
    const bool nothing_there = what.kind == FileKind::absent;
    // A test build's failure stands for the swap's own, and is judged as it is.
    const int injected = injected_failure(Call::swap);
    if (injected == 0 && renameat2(folder, from.c_str(), folder, to,
                                   nothing_there ? RENAME_NOREPLACE : RENAME_EXCHANGE) == 0) {
        if (nothing_there) {
            return {};
        }
        struct stat out {};
        if (fstatat(folder, from.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0 &&
            out.st_dev == what.device && out.st_ino == what.inode && S_ISREG(out.st_mode)) {
            (void)unlinkat(folder, from.c_str(), 0);
            return {};
        }
        if (renameat2(folder, from.c_str(), folder, to, RENAME_EXCHANGE) != 0) {
            // Never swapped back: what the hidden name holds now is not this run's to remove.
            from.clear();
        }
        return Outcome{Step::changed, 0};
    }
    if (injected != 0) {
        errno = injected;
    }
    if (errno == EEXIST || errno == ENOENT) {
        // Something was put in the free place, or what was there has gone.
        return Outcome{Step::changed, 0};
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return Outcome{Step::rename, error_or_io()};
    }
#endif
    if (renameat(folder, from.c_str(), folder, to) != 0) {
        return Outcome{Step::rename, error_or_io()};
    }
    return {};
}

}  // namespace

Outcome Replacement::put_in_place() {
    // Named and put in place with the ending signals held back, so that the handler never runs
    // between the two: one before the swap finds the hidden name known and removes it; one
    // during the swap itself waits for it and finds the new model in place.
    const SignalsHeld held;
    const int folder = static_cast<int>(folder_);
    // A file created without a name is given one now, in the folder it was made in.
    if (name_.empty()) {
        if (const int injected = injected_failure(Call::link)) {
            return Outcome{Step::rename, injected};
        }
        const std::string from = proc_name(static_cast<int>(handle_));
        for (int attempt = 0; name_.empty(); ++attempt) {
            const std::string name = new_hidden_name(where_.name);
            if (attempt == kNameAttempts) {
                return Outcome{Step::rename, EEXIST};
            }
            if (name.size() >= sizeof g_handler.unfinished[0].name) {
                return Outcome{Step::rename, ENAMETOOLONG};
            }
            if (linkat(AT_FDCWD, from.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                name_ = name;
                name_slot_ = name_for_interruption(folder, name);
            } else if (errno != EEXIST) {
                return Outcome{Step::rename, errno};
            }
        }
    }
    if (const int injected = injected_failure(Call::rename)) {
        return Outcome{Step::rename, injected};
    }
    // One that came while the file was named is let in before the swap, not after it: the
    // handler then finds the earlier model in place and the hidden name known.
    if (ending_signal_waits()) {
        return Outcome{Step::rename, EINTR};
    }
    std::string from = name_;
    const Outcome placed = swap_in(folder, from, now_);
    if (placed.step != Step::none && !from.empty()) {
        return placed;
    }
    // The hidden name is gone: it is the target now (or it holds what is not this run's).
    name_.clear();
    forget_name_for_interruption(name_slot_);
    return placed;
}

void Replacement::release() {
    for (std::intptr_t* held : {&handle_, &folder_}) {
        if (*held >= 0) {
            (void)::close(static_cast<int>(*held));
            *held = -1;
        }
    }
}

void Replacement::remove_hidden_name() {
    if (!name_.empty()) {
        const SignalsHeld held;
        (void)unlinkat(static_cast<int>(folder_), name_.c_str(), 0);
        name_.clear();
        forget_name_for_interruption(name_slot_);
    }
}

}  // namespace qbv::platform
