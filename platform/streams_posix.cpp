// The standard streams on Linux and other POSIX systems.
#include "platform/streams.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/interruptions_posix.hpp"
#include "platform/posix.hpp"
#include "platform/shared.hpp"

namespace qbv::platform {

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
    while (size > 0) {
        // A write the signal comes in has shown some of the text, most likely part of a line.
        if (fd == STDOUT_FILENO) {
            g_handler.console_line_open = 1;
        }
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            return error_or_io();
        }
        if (fd == STDOUT_FILENO && written > 0) {
            g_handler.console_line_open = data[written - 1] != '\n' ? 1 : 0;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace qbv::platform
