// The platform on Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

#include "platform/faults.hpp"
#include "platform/platform.hpp"

namespace qbv::platform {

namespace {

// Permission bits a plain create gives a new file: read and write for all, less the umask.
constexpr mode_t kNewFileMode = 0666;
// All permission bits, set-id and sticky bits included, as a replaced file keeps them.
constexpr mode_t kModeBits = 07777;
// What the unfinished file allows while it is written: its owner alone.
constexpr mode_t kUnfinishedMode = 0600;
// The letters and digits of the unique ending of a hidden name, as mkstemp picks them.
constexpr std::string_view kNameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Length of that ending, as mkstemp's template has it. [characters]
constexpr std::size_t kUniqueChars = 6;
// Hidden names tried before a folder counts as full of them.
constexpr int kNameAttempts = 100;

int error_or_io() {
    return errno != 0 ? errno : EIO;
}

// What comes before the name's last component: "" or a folder ending in '/'.
std::string folder_prefix(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string folder_of(const std::string& name) {
    const std::string prefix = folder_prefix(name);
    return prefix.empty() ? std::string(".") : prefix;
}

std::string base_of(const std::string& name) {
    return name.substr(folder_prefix(name).size());
}

// ".001.xyz." beside a target 001.xyz: the start of every hidden name of its unfinished files.
std::string hidden_stem(const std::string& target) {
    return folder_prefix(target) + "." + base_of(target) + ".";
}

bool is_hidden_name_of(std::string_view entry, std::string_view base) {
    const std::size_t stem = base.size() + 2;
    return entry.size() == stem + kUniqueChars && entry[0] == '.' &&
           entry.substr(1, base.size()) == base && entry[stem - 1] == '.' &&
           entry.substr(stem).find_first_not_of(kNameLetters) == std::string_view::npos;
}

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

std::string proc_name(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// A nameless file can only be given a name through /proc; without it, it would be lost.
bool can_be_named(int fd) {
    char target[1];
    return readlink(proc_name(fd).c_str(), target, sizeof target) >= 0;
}

// A nameless file in the target's folder, or -1 with errno set.
int create_nameless(const std::string& target) {
#ifdef O_TMPFILE
    const int fd =
        ::open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kUnfinishedMode);
    if (fd >= 0 && !can_be_named(fd)) {
        (void)::close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
#else
    (void)target;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

bool same_inode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file under a new hidden name beside target, held locked, or -1 with errno set. Should a
// sweeping run remove it before the lock is taken, another is made.
int create_named(const std::string& target, std::string& name) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = hidden_stem(target) + std::string(kUniqueChars, 'X');
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            return -1;
        }
        struct stat held {};
        struct stat named {};
        (void)flock(fd, LOCK_EX);
        if (fstat(fd, &held) == 0 && ::stat(name.c_str(), &named) == 0 && same_inode(held, named)) {
            return fd;
        }
        (void)::close(fd);
    }
    errno = EEXIST;
    return -1;
}

std::string unique_ending() {
    static std::random_device entropy;
    std::string ending;
    for (std::size_t i = 0; i < kUniqueChars; ++i) {
        ending += kNameLetters[entropy() % kNameLetters.size()];
    }
    return ending;
}

std::string read_link(const std::string& name, std::size_t size_hint) {
    std::vector<char> text(size_hint + 1);
    for (;;) {
        const ssize_t length = readlink(name.c_str(), text.data(), text.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < text.size()) {
            return {text.data(), static_cast<std::size_t>(length)};
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace

bool is_terminal(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

bool same_file(std::FILE* stream, const std::string& path) {
    struct stat open_file {};
    struct stat named_file {};
    return fstat(fileno(stream), &open_file) == 0 && S_ISREG(open_file.st_mode) &&
           ::stat(path.c_str(), &named_file) == 0 && same_inode(open_file, named_file);
}

int output_error() {
    return error_or_io();
}

namespace {

// Set by the signal handlers, for the loops of this layer that must stop at an interruption.
volatile std::sig_atomic_t g_interrupted = 0;

}  // namespace

int write_out(std::FILE* stream, const char* data, std::size_t size) {
    errno = 0;
    if (std::fflush(stream) != 0) {
        return error_or_io();
    }
    const int fd = fileno(stream);
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            return error_or_io();
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        // The C library would write the rest and block again, the interruption already spent.
        if (size > 0 && g_interrupted != 0) {
            return EINTR;
        }
    }
    return 0;
}

int resolve_links(const std::string& path, std::string& target) {
    std::string name = path;
    for (int hop = 0;; ++hop) {
        struct stat link {};
        if (lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            target = name;
            return 0;
        }
        if (hop == kMaxLinkHops) {
            return ELOOP;
        }
        const std::string to = read_link(name, static_cast<std::size_t>(link.st_size));
        if (to.empty()) {
            target = name;
            return 0;
        }
        name = to[0] == '/' ? to : folder_prefix(name).append(to);
    }
}

FileKind file_kind(const std::string& name) {
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        return errno == ENOENT ? FileKind::absent : FileKind::other;
    }
    if (S_ISREG(status.st_mode)) {
        return FileKind::regular;
    }
    return S_ISDIR(status.st_mode) ? FileKind::directory : FileKind::other;
}

int check_writable(const std::string& name) {
    return access(name.c_str(), W_OK) == 0 ? 0 : errno;
}

int open_straight(const std::string& path, std::FILE*& stream) {
    errno = 0;
    stream = std::fopen(path.c_str(), "w");
    return stream != nullptr ? 0 : error_or_io();
}

int create_unfinished(const std::string& target, UnfinishedFile& file) {
    const int injected = injected_failure(Call::create);
    // EOPNOTSUPP stands for a file system without nameless files: the named file is made instead.
    if (injected != 0 && injected != EOPNOTSUPP) {
        return injected;
    }
    int fd = injected == 0 ? create_nameless(target) : -1;
    if (fd < 0 && injected == 0 && !refuses_nameless(errno)) {
        return error_or_io();
    }
    file.nameless = fd >= 0;
    if (fd >= 0) {
        (void)flock(fd, LOCK_EX);
    } else if ((fd = create_named(target, file.name)) < 0) {
        return error_or_io();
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

void sweep_leftovers(const std::string& target) {
    DIR* folder = opendir(folder_of(target).c_str());
    if (folder == nullptr) {
        return;
    }
    const int folder_fd = dirfd(folder);
    const std::string base = base_of(target);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): one thread reads this folder
    while (const dirent* entry = readdir(folder)) {
        if (!is_hidden_name_of(entry->d_name, base)) {
            continue;
        }
        const int fd =
            openat(folder_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // A file that a live run holds cannot be locked; one that can was left by a run that died.
        struct stat held {};
        struct stat named {};
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(folder_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            same_inode(held, named)) {
            (void)unlinkat(folder_fd, entry->d_name, 0);
        }
        (void)::close(fd);
    }
    (void)closedir(folder);
}

int close_stream(UnfinishedFile& file) {
    errno = 0;
    const int status = std::fclose(file.stream);
    file.stream = nullptr;
    const int injected = injected_failure(Call::close);
    if (injected != 0) {
        return injected;
    }
    return status == 0 ? 0 : error_or_io();
}

int give_mode(UnfinishedFile& file, const std::string& target) {
    if (const int injected = injected_failure(Call::mode)) {
        return injected;
    }
    struct stat old {};
    const mode_t mode =
        ::stat(target.c_str(), &old) == 0 ? (old.st_mode & kModeBits) : new_file_mode();
    return fchmod(static_cast<int>(file.holder), mode) == 0 ? 0 : errno;
}

int give_name(UnfinishedFile& file, const std::string& target) {
    if (const int injected = injected_failure(Call::link)) {
        return injected;
    }
    if (!file.nameless) {
        return 0;
    }
    const std::string from = proc_name(static_cast<int>(file.holder));
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = hidden_stem(target) + unique_ending();
        if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            file.name = name;
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

int replace(UnfinishedFile& file, const std::string& target) {
    if (const int injected = injected_failure(Call::rename)) {
        return injected;
    }
    if (std::rename(file.name.c_str(), target.c_str()) != 0) {
        return error_or_io();
    }
    // The hidden name is gone: it is the target now.
    file.name.clear();
    return 0;
}

void release(UnfinishedFile& file) {
    if (file.holder >= 0) {
        (void)::close(static_cast<int>(file.holder));
        file.holder = -1;
    }
}

void discard(UnfinishedFile& file) {
    if (file.stream != nullptr) {
        (void)std::fclose(file.stream);
        file.stream = nullptr;
    }
    if (!file.name.empty()) {
        (void)::unlink(file.name.c_str());
        file.name.clear();
    }
    release(file);
}

namespace {

// Signals that end a process by default and come from outside it (a user, a shell, a timer, a
// resource limit), rather than from a fault of its own: each ends a run as Ctrl-C does.
constexpr int kEndingSignals[] = {
    SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF,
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

InterruptionHandler g_on_interruption = nullptr;

void on_signal(int number) {
    g_interrupted = 1;
    g_on_interruption(number);
}

void catch_signal(int number) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read blocked at a prompt, or a write blocked on a full pipe, returns.
    action.sa_flags = 0;
    struct sigaction old {};
    if (sigaction(number, &action, &old) == 0 && old.sa_handler == SIG_IGN) {
        // Ignored from the start, as in a background job or under nohup: it stays ignored.
        (void)sigaction(number, &old, nullptr);
    }
}

}  // namespace

void catch_interruptions(InterruptionHandler on_interruption) {
    g_on_interruption = on_interruption;
    for (const int number : kEndingSignals) {
        catch_signal(number);
    }
    (void)std::signal(SIGPIPE, SIG_IGN);
    (void)std::signal(SIGXFSZ, SIG_IGN);
}

bool interruption_ends_blocked_read() {
    return true;
}

void end_at_once_as_interrupted(int number) {
    end_as_interrupted(number);
}

void wait_for_interruption_handler() {}

void end_as_interrupted(int number) {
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

// A POSIX terminal belongs to the shell or terminal emulator that started the program and stays
// open after it: there is never a window that closes with the program.
ConsoleWindow console_window() {
    return {0, false, false, false};
}

void wait_for_enter(int /*status*/) {}

}  // namespace qbv::platform
