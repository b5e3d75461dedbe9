// The platform on Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/statfs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/faults.hpp"
#include "platform/platform.hpp"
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
// The letters and digits of the unique ending of a hidden name, as mkstemp picks them.
constexpr std::string_view kNameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Length of that ending, as mkstemp's template has it. [characters]
constexpr std::size_t kUniqueChars = 6;
// Links followed from a name before the chain counts as a loop, as the system counts them.
constexpr int kMaxLinkHops = 40;

bool is_hidden_name_of(std::string_view entry, std::string_view base) {
    const std::size_t stem = 1 + base.size() + 1 + kMark.size();
    return entry.size() == stem + kUniqueChars && entry[0] == '.' &&
           entry.substr(1, base.size()) == base && entry[1 + base.size()] == '.' &&
           entry.substr(2 + base.size(), kMark.size()) == kMark &&
           entry.substr(stem).find_first_not_of(kNameLetters) == std::string_view::npos;
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    (void)umask(mask);
    return kNewFileMode & ~mask;
}

bool same_inode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A folder that others may write to but whose entries only their owners may remove: /tmp, a
// shared group folder. The kernel trusts neither links nor files of a third user there.
bool is_shared_folder(const struct stat& folder) {
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) != 0 &&
           (folder.st_mode & (S_IWOTH | S_IWGRP)) != 0;
}

// Whether the entry, in a folder looked at as folder, is one the shared-folder rules refuse: it
// belongs to neither this user nor the folder's owner.
bool belongs_to_a_third_user(const struct stat& entry, const struct stat& folder) {
    return is_shared_folder(folder) && entry.st_uid != geteuid() && entry.st_uid != folder.st_uid;
}

// Whether the shared-folder rules refuse to replace the entry, in a folder looked at as folder:
// a third user's, or a file that only its owner, the folder's owner and root may rename over.
bool refused_in_shared_folder(const struct stat& entry, const struct stat& folder) {
    const uid_t user = geteuid();
    return belongs_to_a_third_user(entry, folder) ||
           (S_ISREG(entry.st_mode) && is_shared_folder(folder) && entry.st_uid != user &&
            user != 0 && user != folder.st_uid);
}

// The text of the link name in folder, whose length was seen as size_hint; empty if it cannot be
// read.
std::string read_link_at(int folder, const std::string& name, std::size_t size_hint) {
    std::vector<char> text(size_hint + 1);
    for (;;) {
        const ssize_t length = readlinkat(folder, name.c_str(), text.data(), text.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < text.size()) {
            return {text.data(), static_cast<std::size_t>(length)};
        }
        text.resize(text.size() * 2);
    }
}

// A descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            (void)::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

// Whether the folder is part of /proc, whose links (a process's descriptors, its current folder)
// lead where the system knows, which their text may not say: "pipe:[...]", a name that ends in
// " (deleted)".
bool is_on_proc(int folder) {
#ifdef __linux__
    struct statfs system {};
    return fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
#else
    (void)folder;
    return false;
#endif
}

std::string proc_name(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// State the interruption handler reads; written with the caught signals held back where it
// matters, so that the handler never sees it half made.
struct Interruption {
    // The unfinished file's hidden name, for the handler to remove, while has_name is set. A
    // fixed buffer: the handler may not allocate. [bytes]
    char name[PATH_MAX] = {};
    int folder = -1;  // the folder that name is in
    volatile std::sig_atomic_t has_name = 0;
    // Set once the model is in place: the handler then leaves the run to finish.
    volatile std::sig_atomic_t finished = 0;
    // Whether the last byte written to standard output ended a line, and whether it is a terminal.
    volatile std::sig_atomic_t console_line_open = 0;
    bool console_is_terminal = false;
    bool error_is_terminal = false;  // whether standard error is a terminal
    // Set once the handler's time to write its message is up: it writes no more.
    volatile std::sig_atomic_t out_of_time = 0;
    const char* line = nullptr;  // what the handler writes on standard error
    // The signals this run catches: those of ending_signals() not ignored when it started.
    sigset_t caught{};
};

Interruption g_interruption;

// Signals that end a process by default and come from outside it (a user, a shell, a timer, a
// resource limit, a sandbox refusing a system call, another program's real-time signal), rather
// than from a fault of its own: each ends a run as Ctrl-C does.
constexpr int kEndingSignals[] = {
    SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGALRM, SIGUSR1,
    SIGUSR2,   SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Every ending signal: those above and the real-time ones, whose numbers the C library knows
// only as the program runs.
sigset_t ending_signals() {
    sigset_t ending{};
    sigemptyset(&ending);
    for (const int number : kEndingSignals) {
        sigaddset(&ending, number);
    }
#ifdef SIGRTMIN
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
        sigaddset(&ending, number);
    }
#endif
    return ending;
}

// Holds the caught signals back for its lifetime: one that comes meanwhile is handled when it
// ends, once the steps it guards are all done or all undone. A signal ignored from the start is
// not held: held back, it would wait as if it were to be handled.
class SignalsHeld {
public:
    SignalsHeld() { (void)sigprocmask(SIG_BLOCK, &g_interruption.caught, &before_); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { (void)sigprocmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_{};
};

// Whether a caught signal has come while they are held back.
bool ending_signal_waits() {
    sigset_t waiting{};
    if (sigpending(&waiting) != 0) {
        return false;
    }
    for (int number = 1; number < NSIG; ++number) {
        if (sigismember(&waiting, number) == 1 &&
            sigismember(&g_interruption.caught, number) == 1) {
            return true;
        }
    }
    return false;
}

// The name in folder the handler removes from now on; false when it is too long to be kept (the
// system would refuse such a name anyway).
bool name_for_interruption(int folder, const std::string& name) {
    if (name.size() >= sizeof g_interruption.name) {
        return false;
    }
    g_interruption.has_name = 0;
    std::memcpy(g_interruption.name, name.c_str(), name.size() + 1);
    g_interruption.folder = folder;
    g_interruption.has_name = 1;
    return true;
}

void forget_name_for_interruption() {
    g_interruption.has_name = 0;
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

std::string unique_ending() {
    static std::random_device entropy;
    std::string ending;
    for (std::size_t i = 0; i < kUniqueChars; ++i) {
        ending += kNameLetters[entropy() % kNameLetters.size()];
    }
    return ending;
}

// A file under a new hidden name in folder beside target (a name in it), held locked, or -1 with
// errno set. Should a sweeping run remove it before the lock is taken, another is made.
int create_named(int folder, const std::string& target, std::string& name) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = hidden_stem(target) + unique_ending();
        int fd = -1;
        {
            // The name exists from the moment it is made: an interruption must know it by then.
            const SignalsHeld held;
            fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        kUnfinishedMode);
            if (fd >= 0 && !name_for_interruption(folder, name)) {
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
        forget_name_for_interruption();
        (void)::close(fd);
    }
    name.clear();
    errno = EEXIST;
    return -1;
}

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
    const int place = openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (place < 0) {
        return -1;
    }
    struct stat at_place {};
    if (fstat(place, &at_place) == 0 && same_inode(at_place, seen) &&
        may_be_own_leftover(at_place)) {
        fd = ::open(proc_name(place).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // Only a system without /proc has no such name for a descriptor it has just opened.
        by_entry = fd < 0 && errno == ENOENT;
    } else {
        by_entry = false;
    }
    (void)::close(place);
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
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream {};
        if (fstat(fd, &stream) == 0 && same_inode(stream, found)) {
            return true;
        }
    }
    return false;
}

}  // namespace

int open_missing_standard_streams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // The lowest free number, which open gives, is the closed one itself: those below it
        // are open by now. Opened the other way round (standard input for writing, the others
        // for reading), so that the stream still fails as a closed one does, with EBADF, and
        // the run says so where it would have.
        if (::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) < 0) {
            return error_or_io();
        }
    }
    return 0;
}

bool is_terminal(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

bool same_file(std::FILE* stream, const std::string& path) {
    struct stat open_file {};
    struct stat named_file {};
    return fstat(fileno(stream), &open_file) == 0 && S_ISREG(open_file.st_mode) &&
           ::stat(path.c_str(), &named_file) == 0 && same_inode(open_file, named_file);
}

bool reads_from(std::FILE* input, const std::string& path) {
    struct stat read_file {};
    struct stat named_file {};
    return fstat(fileno(input), &read_file) == 0 &&
           (S_ISREG(read_file.st_mode) || S_ISFIFO(read_file.st_mode)) &&
           ::stat(path.c_str(), &named_file) == 0 && same_inode(read_file, named_file);
}

int output_error() {
    return error_or_io();
}

int write_out(std::FILE* stream, const char* data, std::size_t size) {
    errno = 0;
    if (std::fflush(stream) != 0) {
        return error_or_io();
    }
    const int fd = fileno(stream);
    while (size > 0) {
        // A write the signal comes in has shown some of the text, most likely part of a line.
        if (fd == STDOUT_FILENO) {
            g_interruption.console_line_open = 1;
        }
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            return error_or_io();
        }
        if (fd == STDOUT_FILENO && written > 0) {
            g_interruption.console_line_open = data[written - 1] != '\n' ? 1 : 0;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The walk's end, where the name's folder is found: what is there, judged by the shared-folder
// rules, and the folder held.
int end_walk(Descriptor& folder, const std::string& walked, const std::string& part,
             const struct stat* entry, Resolution& resolution) {
    resolution.target = walked + part;
    resolution.kind = FileKind::absent;
    struct stat here {};
    if (fstat(folder.get(), &here) != 0) {
        return error_or_io();
    }
    resolution.place = std::to_string(here.st_dev) + ":" + std::to_string(here.st_ino) + "/" + part;
    if (entry != nullptr) {
        resolution.kind = S_ISREG(entry->st_mode)    ? FileKind::regular
                          : S_ISDIR(entry->st_mode)  ? FileKind::directory
                          : S_ISFIFO(entry->st_mode) ? FileKind::pipe
                                                     : FileKind::other;
        if (refused_in_shared_folder(*entry, here)) {
            resolution.refusal = SharedRefusal::file;
            resolution.refused = resolution.target;
            resolution.shared_folder = walked.empty() ? std::string(".") : walked;
        }
    }
    resolution.name = part;
    resolution.folder_name = walked.empty() ? std::string(".") : walked;
    resolution.folder = folder.release();
    return 0;
}

// The root folder, reached by climbing from the current one, or -1 with errno set: a user-mode
// emulator (qemu-user) takes the name "/" for the root of the system image it runs.
int open_root() {
    Descriptor at(::open(".", kFolderFlags));
    while (at.get() >= 0) {
        Descriptor up(openat(at.get(), "..", kFolderFlags));
        struct stat here {};
        struct stat above {};
        if (up.get() < 0 || fstat(at.get(), &here) != 0 || fstat(up.get(), &above) != 0) {
            return -1;
        }
        if (same_inode(here, above)) {
            return up.release();
        }
        at.reset(up.release());
    }
    return -1;
}

}  // namespace

int resolve(const std::string& path, Resolution& resolution) {
    let_go(resolution);
    resolution = Resolution{};
    const bool absolute = !path.empty() && path[0] == '/';
    Descriptor folder(absolute ? open_root() : ::open(".", kFolderFlags));
    if (folder.get() < 0) {
        return error_or_io();
    }
    std::string walked = absolute ? "/" : "";  // the folder reached, as named on the way
    std::string rest = path;                   // what is left to walk from there
    int links = 0;
    // A folder's link keeps its own name in what was walked once its text is walked: the length
    // of what is then left, and that name.
    std::vector<std::pair<std::size_t, std::string>> folder_links;
    // What the system finds through a link of /proc to a file: the end of its text must be it.
    struct stat through_proc {};
    bool checked_through_proc = false;
    for (;;) {
        const std::size_t start = rest.find_first_not_of('/');
        rest.erase(0, std::min(start, rest.size()));
        while (!folder_links.empty() && rest.size() <= folder_links.back().first) {
            walked = folder_links.back().second;
            folder_links.pop_back();
        }
        if (rest.empty()) {
            // The path ends in a folder ("/", "models/"): it is the target itself.
            struct stat here {};
            if (fstat(folder.get(), &here) != 0) {
                return error_or_io();
            }
            return end_walk(folder, walked, ".", &here, resolution);
        }
        const std::size_t stop = rest.find('/');
        const std::string part = rest.substr(0, stop);
        rest = stop == std::string::npos ? std::string() : rest.substr(stop);
        const bool last = rest.find_first_not_of('/') == std::string::npos;
        struct stat entry {};
        if (fstatat(folder.get(), part.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                return errno;
            }
            if (!last) {
                // A folder on the way is missing: nothing can be made there, which the creation
                // of the file says.
                resolution.target = walked;
                resolution.target.append(part).append(rest);
                return 0;
            }
            if (checked_through_proc) {
                resolution.target = walked + part;
                return ENXIO;
            }
            return end_walk(folder, walked, part, nullptr, resolution);
        }
        if (S_ISLNK(entry.st_mode)) {
            if (links == kMaxLinkHops) {
                return ELOOP;
            }
            ++links;
            struct stat here {};
            if (fstat(folder.get(), &here) == 0 && belongs_to_a_third_user(entry, here)) {
                resolution.kind = FileKind::other;
                resolution.refusal = SharedRefusal::link;
                resolution.refused = walked + part;
                resolution.shared_folder = walked.empty() ? std::string(".") : walked;
                return 0;
            }
            if (is_on_proc(folder.get())) {
                // Taken where the system itself takes the link, which its text may not say: a
                // folder is walked on from there, a pipe or a device is written straight, and for
                // a file the text must lead to the very same.
                Descriptor end(openat(folder.get(), part.c_str(), O_PATH | O_CLOEXEC));
                struct stat found {};
                if (end.get() >= 0 && fstat(end.get(), &found) == 0) {
                    if (S_ISDIR(found.st_mode)) {
                        walked += part + "/";
                        folder.reset(end.release());
                        if (last) {
                            return end_walk(folder, walked, ".", &found, resolution);
                        }
                        continue;
                    }
                    if (!S_ISREG(found.st_mode)) {
                        resolution.target = walked + part;
                        resolution.kind =
                            S_ISFIFO(found.st_mode) ? FileKind::pipe : FileKind::other;
                        return 0;
                    }
                    if (!last) {
                        return ENOTDIR;
                    }
                    through_proc = found;
                    checked_through_proc = true;
                }
            }
            const std::string text =
                read_link_at(folder.get(), part, static_cast<std::size_t>(entry.st_size));
            if (text.empty()) {
                return error_or_io();
            }
            if (!last) {
                folder_links.emplace_back(
                    rest.size() - std::min(rest.find_first_not_of('/'), rest.size()),
                    walked + part + "/");
            }
            if (text[0] == '/') {
                folder.reset(open_root());
                if (folder.get() < 0) {
                    return error_or_io();
                }
                walked = "/";
            }
            rest.insert(0, text);
            continue;
        }
        if (last) {
            if (checked_through_proc && !same_inode(entry, through_proc)) {
                resolution.target = walked + part;
                return ENXIO;
            }
            return end_walk(folder, walked, part, &entry, resolution);
        }
        if (!S_ISDIR(entry.st_mode)) {
            return ENOTDIR;
        }
        Descriptor next(openat(folder.get(), part.c_str(), kFolderFlags | O_NOFOLLOW));
        if (next.get() < 0) {
            return errno;
        }
        folder.reset(next.release());
        walked += part + "/";
    }
}

void let_go(Resolution& resolution) {
    if (resolution.folder >= 0) {
        (void)::close(static_cast<int>(resolution.folder));
        resolution.folder = -1;
    }
}

int check_folder_writable(const Resolution& where) {
    return where.folder < 0 || faccessat(static_cast<int>(where.folder), ".", W_OK, 0) == 0 ? 0
                                                                                            : errno;
}

int check_writable(const Resolution& where) {
    return faccessat(static_cast<int>(where.folder), where.name.c_str(), W_OK, 0) == 0 ? 0 : errno;
}

int open_straight(const Resolution& where, std::FILE*& stream) {
    errno = 0;
    stream = nullptr;
    // Without waiting for a reader, which a pipe nobody reads would have the open do for ever;
    // then writing as usual, waiting for the reader to take each piece.
    constexpr int kFlags = O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = where.folder >= 0 ? openat(static_cast<int>(where.folder), where.name.c_str(),
                                              kFlags | O_NOFOLLOW)
                                     : ::open(where.target.c_str(), kFlags);
    if (fd < 0) {
        return error_or_io();
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        (stream = fdopen(fd, "w")) == nullptr) {
        const int error_number = error_or_io();
        (void)::close(fd);
        return error_number;
    }
    return 0;
}

int create_unfinished(const Resolution& where, UnfinishedFile& file) {
    const int injected = injected_failure(Call::create);
    // EOPNOTSUPP stands for a file system without nameless files: the named file is made instead.
    if (injected != 0 && injected != EOPNOTSUPP) {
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
    int fd = injected == 0 ? create_nameless(folder) : -1;
    if (fd < 0 && injected == 0 && !refuses_nameless(errno)) {
        const int error_number = error_or_io();
        release(file);
        return error_number;
    }
    if (fd >= 0) {
        (void)flock(fd, LOCK_EX);
    } else if ((fd = create_named(folder, where.name, file.name)) < 0) {
        const int error_number = error_or_io();
        release(file);
        return error_number;
    }
    file.holder = fd;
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
    return fchmod(static_cast<int>(file.holder), mode) == 0 ? 0 : errno;
}

int put_in_place(UnfinishedFile& file, const Resolution& where) {
    // Named and renamed with the ending signals held back, so that the handler never runs
    // between the two: one before the rename finds the hidden name known and removes it; one
    // during the rename itself waits for it and finds the run finished.
    const SignalsHeld held;
    if (const int injected = injected_failure(Call::link)) {
        return injected;
    }
    const int folder = static_cast<int>(file.folder);
    // A file created without a name is given one now, in the folder it was made in.
    if (file.name.empty()) {
        const std::string from = proc_name(static_cast<int>(file.holder));
        for (int attempt = 0; file.name.empty(); ++attempt) {
            const std::string name = hidden_stem(where.name) + unique_ending();
            if (attempt == kNameAttempts) {
                return EEXIST;
            }
            if (name.size() >= sizeof g_interruption.name) {
                return ENAMETOOLONG;
            }
            if (linkat(AT_FDCWD, from.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                file.name = name;
                (void)name_for_interruption(folder, name);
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
    forget_name_for_interruption();
    finish_run();
    return 0;
}

void release(UnfinishedFile& file) {
    for (std::intptr_t* held : {&file.holder, &file.folder}) {
        if (*held >= 0) {
            (void)::close(static_cast<int>(*held));
            *held = -1;
        }
    }
}

void discard(UnfinishedFile& file) {
    if (file.stream != nullptr) {
        (void)std::fclose(file.stream);
        file.stream = nullptr;
    }
    if (!file.name.empty()) {
        const SignalsHeld held;
        (void)unlinkat(static_cast<int>(file.folder), file.name.c_str(), 0);
        file.name.clear();
        forget_name_for_interruption();
    }
    release(file);
}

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

namespace {

// How long the handler may take to write its message, on a console that may not take it (a pipe
// nobody reads, a terminal paused with Ctrl-S): then it is given up, and the process ends as it
// would have. [s]
constexpr unsigned kSecondsToSayInterrupted = 1;

// The handler's own alarm: it cuts short the write it comes in, and comes again should a write
// have begun just as it came.
void on_time_up(int /*number*/) {
    g_interruption.out_of_time = 1;
    (void)alarm(kSecondsToSayInterrupted);
}

// From now on the handler's writes end once their time is up. The alarm has a handler of its
// own, without SA_RESTART, so that it interrupts a write instead of resuming it, and is let in
// while the handler runs with every caught signal held back.
void limit_time_to_write() {
    struct sigaction action {};
    action.sa_handler = on_time_up;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    (void)sigaction(SIGALRM, &action, nullptr);
    sigset_t alarm_only{};
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    (void)sigprocmask(SIG_UNBLOCK, &alarm_only, nullptr);
    (void)alarm(kSecondsToSayInterrupted);
}

void write_all(int fd, const char* text, std::size_t size) {
    while (size > 0 && g_interruption.out_of_time == 0) {
        const ssize_t written = ::write(fd, text, size);
        if (written <= 0) {
            return;
        }
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Ends the process as one ended by the signal number, by the signal itself, so that the caller
// sees 128 + its number.
[[noreturn]] void end_as_interrupted(int number) {
    (void)alarm(0);
    (void)std::signal(number, SIG_DFL);
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, number);
    (void)sigprocmask(SIG_UNBLOCK, &only, nullptr);
    (void)std::raise(number);
    // Only reached if the default action does not end the process: say the same as a shell.
    constexpr int kSignalStatusBase = 128;
    std::_Exit(kSignalStatusBase + number);
}

// Whether the signal is one a key typed at the terminal sent (Ctrl-C, Ctrl-\): the terminal has
// then shown it (as ^C) after whatever its line held, and the line is open.
bool typed_at_the_terminal(int number, const siginfo_t* info) {
#ifdef SI_KERNEL
    return info != nullptr && info->si_code == SI_KERNEL && (number == SIGINT || number == SIGQUIT);
#else
    (void)number;
    (void)info;
    return false;
#endif
}

// Async-signal-safe calls only: the run may be anywhere, in the C library included.
void on_signal(int number, siginfo_t* info, void* /*context*/) {
    if (g_interruption.finished != 0) {
        return;
    }
    if (g_interruption.has_name != 0) {
        (void)unlinkat(g_interruption.folder, g_interruption.name, 0);
    }
    limit_time_to_write();
    // The message starts a line of its own on the terminal, where that line is open.
    const bool typed = typed_at_the_terminal(number, info);
    if (g_interruption.console_is_terminal && (g_interruption.console_line_open != 0 || typed)) {
        write_all(STDOUT_FILENO, "\n", 1);
    } else if (typed && g_interruption.error_is_terminal) {
        write_all(STDERR_FILENO, "\n", 1);
    }
    write_all(STDERR_FILENO, g_interruption.line, std::strlen(g_interruption.line));
    end_as_interrupted(number);
}

void catch_signal(int number, const sigset_t& ending) {
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    // Every other ending signal waits while the handler runs, so that it runs once.
    action.sa_mask = ending;
    // Once the run has finished, a read or write the signal came in goes on as if it had not.
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    struct sigaction old {};
    if (sigaction(number, &action, &old) != 0) {
        return;
    }
    if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_IGN) {
        // Ignored from the start, as in a background job or under nohup: it stays ignored.
        (void)sigaction(number, &old, nullptr);
        return;
    }
    sigaddset(&g_interruption.caught, number);
}

}  // namespace

void catch_interruptions(const char* line) {
    g_interruption.line = line;
    g_interruption.finished = 0;
    g_interruption.console_is_terminal = isatty(STDOUT_FILENO) != 0;
    g_interruption.error_is_terminal = isatty(STDERR_FILENO) != 0;
    g_interruption.out_of_time = 0;
    sigemptyset(&g_interruption.caught);
    const sigset_t ending = ending_signals();
    for (int number = 1; number < NSIG; ++number) {
        if (sigismember(&ending, number) == 1) {
            catch_signal(number, ending);
        }
    }
    (void)std::signal(SIGPIPE, SIG_IGN);
    (void)std::signal(SIGXFSZ, SIG_IGN);
}

void finish_run() {
    g_interruption.finished = 1;
}

// A POSIX terminal belongs to the shell or terminal emulator that started the program and stays
// open after it: there is never a window that closes with the program.
ConsoleWindow console_window() {
    return {0, false, false, false};
}

void prepare_wait_for_enter(int /*status*/) {}

void wait_for_enter() {}

void refusal_follows() {}

}  // namespace qbv::platform
