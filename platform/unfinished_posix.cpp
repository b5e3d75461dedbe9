// The unfinished file on Linux: nameless where the file system allows it, else under a hidden name
// the handler knows; named and put in place with the ending signals held back.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/faults.hpp"
#include "platform/shared.hpp"

namespace qbv::platform {

namespace {
// The first owner in the handler's list of hidden names.
HiddenName* g_first_name = nullptr;

// What a replaced file's replacement keeps: not the set-user-ID and set-group-ID bits, which
// would make a file of someone's choosing run with another's rights.
constexpr mode_t kKeptModeBits = 01777;
constexpr mode_t kUnfinishedMode = 0600;   // its owner's alone, while it is written
constexpr mode_t kPermissionBits = 07777;  // who may do what with a file, beside its kind

// A file under a new hidden name beside target, locked, its name owned by hidden; or none with
// errno set. Should another run's sweep remove it before the lock is taken, another.
Descriptor create_named(int folder, const std::string& target, HiddenName& hidden) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = new_hidden_name(target);
        Descriptor fd;
        {
            const SignalsHeld held;  // an interruption knows the name from the moment it exists
            fd.reset(openat(folder, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kUnfinishedMode));
            if (fd.held()) {
                hidden.own(folder, std::move(name));
            }
        }
        if (!fd.held()) {
            if (errno == EEXIST) {
                continue;
            }
            return fd;
        }
        struct stat held {};
        struct stat named {};
        (void)flock(fd.get(), LOCK_EX);
        if (fstat(fd.get(), &held) == 0 &&
            fstatat(folder, hidden.name().c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            same_inode(held, named)) {
            return fd;
        }
        hidden.withdraw();
    }
    errno = EEXIST;
    return Descriptor();
}

// Puts the file named from in the place of what the second walk found: swapped, what comes out
// must be that file, then removed, or it goes back at once; with nothing there, the place is taken
// only while free. Without the swap (EINVAL, ENOSYS), a plain rename, over whatever is there then.
Refusal swap_in(int folder, std::string& from, const Place& what) {
    const char* to = what.name.c_str();
    const bool nothing_there = what.kind == FileKind::absent;
    // A test build's failure stands for the swap's own, and is judged as it is.
    errno = injected_failure(Call::swap);
    if (errno == 0 && renameat2(folder, from.c_str(), folder, to,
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
            from.clear();  // never swapped back: what the hidden name holds is not this run's
        }
        return Step::changed;
    }
    if (errno == EEXIST || errno == ENOENT) {
        return Step::changed;  // something was put in the free place, or what was there has gone
    }
    if ((errno != EINVAL && errno != ENOSYS) || renameat(folder, from.c_str(), folder, to) != 0) {
        return {Step::rename, error_or_io()};
    }
    return {};
}
}  // namespace

void HiddenName::own(int folder, std::string name) {
    name_ = std::move(name);
    folder_ = folder;
    next_ = g_first_name;
    g_first_name = this;
}

void HiddenName::withdraw() {
    if (owned()) {
        const SignalsHeld held;
        HiddenName** link = &g_first_name;
        while (*link != this) {
            link = &(*link)->next_;
        }
        *link = next_;
        name_.clear();
    }
}

void HiddenName::remove() {
    if (owned()) {
        const SignalsHeld held;
        (void)unlinkat(folder_, name_.c_str(), 0);
        withdraw();
    }
}

void HiddenName::remove_all() {
    for (const HiddenName* owner = g_first_name; owner != nullptr; owner = owner->next_) {
        (void)unlinkat(owner->folder_, owner->name_.c_str(), 0);
    }
}

int create_unfinished(const Place& place, UnfinishedFile& made, std::FILE*& stream) {
    if (!place.folder.held()) {
        return ENOENT;
    }
    UnfinishedFile file(new Unfinished);
    file->folder.reset(fcntl(place.folder.get(), F_DUPFD_CLOEXEC, 0));
    if (!file->folder.held()) {
        return error_or_io();
    }
    const int folder = file->folder.get();
    // A test build's failure stands for the nameless creation's own, and is judged as it is.
    errno = injected_failure(Call::nameless);
    Descriptor fd(
        errno == 0 ? openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kUnfinishedMode) : -1);
    // Nameless, unless /proc, through which alone it can be named, does not show it (EOPNOTSUPP).
    char target[1];
    if (fd.held() && readlink(proc_name(fd.get()).c_str(), target, sizeof target) < 0) {
        fd.reset();
        errno = EOPNOTSUPP;
    }
    // No nameless files (EOPNOTSUPP; a kernel without O_TMPFILE: EISDIR, EINVAL): a hidden name.
    if (!fd.held() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        fd = create_named(folder, place.name, file->hidden);
    } else if (fd.held()) {
        (void)flock(fd.get(), LOCK_EX);
    }
    if (!fd.held()) {
        return error_or_io();
    }
    // A file system without modes shows more than the mode it was made with, as no umask could.
    struct stat made_so {};
    file->keeps_modes = fstat(fd.get(), &made_so) != 0 ||
                        (made_so.st_mode & kPermissionBits & ~kUnfinishedMode) == 0;
    Descriptor stream_fd(fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    file->file = std::move(fd);
    stream = stream_fd.held() ? fdopen(stream_fd.get(), "w") : nullptr;
    if (stream == nullptr) {
        return error_or_io();
    }
    (void)stream_fd.release();
    made = std::move(file);
    return 0;
}

int give_mode(const Unfinished& file, const Place& now) {
    if (!file.keeps_modes) {
        return 0;
    }
    // A test build's failure stands for fchmod's own, and is judged as it is.
    const int injected = injected_failure(Call::mode);
    // From the file the second walk holds, not its name: the swap finds what was put there since.
    struct stat old {};
    if (now.file.held() && fstat(now.file.get(), &old) != 0) {
        return error_or_io();
    }
    constexpr mode_t kNewFileMode = 0666;  // what a plain create gives, less the umask
    const mode_t mask = umask(0);
    (void)umask(mask);
    const mode_t mode = now.file.held() ? old.st_mode & kKeptModeBits : kNewFileMode & ~mask;
    const int error_number =
        injected != 0 ? injected : (fchmod(file.file.get(), mode) == 0 ? 0 : errno);
    // As a file system without modes refuses.
    const bool keeps_none =
        error_number == EPERM || error_number == ENOSYS || error_number == EOPNOTSUPP;
    return keeps_none ? 0 : error_number;
}

Refusal put_in_place(Unfinished& file, const Place& now) {
    // Held back, a signal finds the hidden name known before the swap, or the new model in place.
    const SignalsHeld held;
    const int folder = file.folder.get();
    // A file made without a name is given one now, in the folder it was made in.
    if (!file.hidden.owned()) {
        if (const int injected = injected_failure(Call::link)) {
            return {Step::rename, injected};
        }
        const std::string from = proc_name(file.file.get());
        for (int attempt = 0; !file.hidden.owned(); ++attempt) {
            std::string name = new_hidden_name(now.name);
            if (attempt == kNameAttempts) {
                return {Step::rename, EEXIST};
            }
            if (linkat(AT_FDCWD, from.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                file.hidden.own(folder, std::move(name));
            } else if (errno != EEXIST) {
                return {Step::rename, errno};
            }
        }
    }
    if (const int injected = injected_failure(Call::rename)) {
        return {Step::rename, injected};
    }
    if (ending_signal_waits()) {  // one that came while it was named is let in before the swap
        return {Step::rename, EINTR};
    }
    std::string from = file.hidden.name();
    Refusal placed = swap_in(folder, from, now);
    if (!placed || from.empty()) {
        file.hidden.withdraw();  // the hidden name is the target now, or holds what is not ours
    }
    return placed;
}

}  // namespace qbv::platform
