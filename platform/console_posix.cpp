// The console on Linux: the standard streams, the signals that end a run and their handler, and a
// terminal, which outlives the program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/shared.hpp"

namespace qbv::platform {

namespace {
// What the handler reads, written before the signals are caught or with them held back.
struct HandlerState {
    volatile std::sig_atomic_t console_line_open = 0;  // as the console's writer keeps it
    bool console_is_terminal = false;
    bool error_is_terminal = false;
    volatile std::sig_atomic_t out_of_time = 0;  // the handler's time to write is up
    const char* line = nullptr;                  // what it writes on standard error
    sigset_t caught{};  // the ending signals neither ignored nor blocked at start
};

HandlerState g_handler;

// Signals that end a process and come from outside it, not its own fault (and the real-time ones).
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF,
                                  SIGSYS,  SIGPOLL, SIGPWR,  SIGSTKFLT};

// How long the handler tries to write to a console that does not take it (a paused terminal). [s]
constexpr unsigned kSecondsToSayInterrupted = 1;

// The handler's own alarm, the kernel's (another's SIGALRM is an interruption already under way),
// cuts short the write it comes in, and comes again.
void on_time_up(int /*number*/, siginfo_t* info, void* /*context*/) {
    if (info != nullptr && info->si_code == SI_KERNEL) {
        g_handler.out_of_time = 1;
        (void)alarm(kSecondsToSayInterrupted);
    }
}

// Writes all of data to fd, in as many pieces as it takes; in the handler, until its time is up,
// whatever signal (another's SIGALRM) cuts a write short before then.
int write_all(int fd, const char* data, std::size_t size) {
    while (size > 0 && g_handler.out_of_time == 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return error_or_io();
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Async-signal-safe calls only, as the run may be anywhere; it never returns.
void on_signal(int number, siginfo_t* info, void* /*context*/) {
    HiddenName::remove_all();
    // The alarm's handler, without SA_RESTART so that it cuts a write short, let in here.
    struct sigaction timer {};
    timer.sa_sigaction = on_time_up;
    sigemptyset(&timer.sa_mask);
    timer.sa_flags = SA_SIGINFO;
    (void)sigaction(SIGALRM, &timer, nullptr);
    sigset_t let_in{};
    sigemptyset(&let_in);
    sigaddset(&let_in, SIGALRM);
    (void)sigprocmask(SIG_UNBLOCK, &let_in, nullptr);
    (void)alarm(kSecondsToSayInterrupted);
    // A key typed at the terminal (Ctrl-C, Ctrl-\) has shown ^C on its line.
    const bool typed =
        info != nullptr && info->si_code == SI_KERNEL && (number == SIGINT || number == SIGQUIT);
    if (g_handler.console_is_terminal && (g_handler.console_line_open != 0 || typed)) {
        (void)write_all(STDOUT_FILENO, "\n", 1);
    } else if (typed && g_handler.error_is_terminal) {
        (void)write_all(STDERR_FILENO, "\n", 1);
    }
    (void)write_all(STDERR_FILENO, g_handler.line, std::strlen(g_handler.line));
    // Ended by the signal itself, so that the caller sees 128 + its number.
    (void)alarm(0);
    (void)std::signal(number, SIG_DFL);
    sigaddset(&let_in, number);  // beside the alarm's, let in already
    (void)sigprocmask(SIG_UNBLOCK, &let_in, nullptr);
    (void)std::raise(number);
    // cppcheck-suppress unreachableCode
    constexpr int kSignalStatusBase = 128;  // what a shell says, should the raise not end it
    std::_Exit(kSignalStatusBase + number);
}
}  // namespace

const sigset_t& caught_signals() {
    return g_handler.caught;
}

bool ending_signal_waits() {
    sigset_t waiting{};
    return sigpending(&waiting) == 0 && sigandset(&waiting, &waiting, &g_handler.caught) == 0 &&
           sigisemptyset(&waiting) == 0;
}

void catch_interruptions(const char* line) {
    g_handler.line = line;
    g_handler.console_is_terminal = isatty(STDOUT_FILENO) != 0;
    g_handler.error_is_terminal = isatty(STDERR_FILENO) != 0;
    g_handler.out_of_time = 0;
    sigemptyset(&g_handler.caught);
    sigset_t blocked{};
    (void)sigprocmask(SIG_BLOCK, nullptr, &blocked);
    sigset_t ending{};
    sigemptyset(&ending);
    for (const int number : kEndingSignals) {
        sigaddset(&ending, number);
    }
    // The C library knows the real-time signals' numbers only as the program runs.
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
        sigaddset(&ending, number);
    }
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    action.sa_mask = ending;  // every other ending signal waits, so that the handler runs once
    action.sa_flags = SA_SIGINFO;
    for (int number = 1; number < NSIG; ++number) {
        // Each caught, unless ignored or blocked at start (a background job, nohup, a parent).
        struct sigaction old {};
        if (sigismember(&ending, number) != 1 || sigismember(&blocked, number) == 1 ||
            sigaction(number, &action, &old) != 0) {
            continue;
        }
        if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_IGN) {
            (void)sigaction(number, &old, nullptr);
        } else {
            sigaddset(&g_handler.caught, number);
        }
    }
    (void)std::signal(SIGPIPE, SIG_IGN);
    (void)std::signal(SIGXFSZ, SIG_IGN);
}

void refusal_follows() {}

int open_missing_standard_streams() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // open gives the lowest free number, the closed one itself; the other way round (input for
        // writing), so that the stream still fails as a closed one does.
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF &&
            ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) < 0) {
            return error_or_io();
        }
    }
    return 0;
}

bool is_terminal(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

bool is_pipe(std::FILE* stream) {
    struct stat open_file {};
    return fstat(fileno(stream), &open_file) == 0 &&
           (S_ISFIFO(open_file.st_mode) || S_ISSOCK(open_file.st_mode));
}

bool input_typed_ahead(std::FILE* stream) {
    pollfd typed{fileno(stream), POLLIN, 0};
    return poll(&typed, 1, 0) == 1 && (typed.revents & POLLIN) != 0;
}

bool leads_to_stream(std::FILE* stream, const std::string& path) {
    struct stat open_file {};
    struct stat named_file {};
    return fstat(fileno(stream), &open_file) == 0 &&
           (S_ISREG(open_file.st_mode) || S_ISFIFO(open_file.st_mode)) &&
           ::stat(path.c_str(), &named_file) == 0 && same_inode(open_file, named_file);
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
    if (fd != STDOUT_FILENO || size == 0) {
        return write_all(fd, data, size);
    }
    // The console's line is open while a write is under way, then unless the text ended it.
    g_handler.console_line_open = 1;
    const int error_number = write_all(fd, data, size);
    if (error_number == 0) {
        g_handler.console_line_open = data[size - 1] != '\n' ? 1 : 0;
    }
    return error_number;
}

// A terminal belongs to whoever started the program, and no window closes with it.
ConsoleWindow console_window() {
    return {0, false, false, false};
}

void prepare_wait_for_enter(int /*status*/) {}

void wait_for_enter() {}

}  // namespace qbv::platform
