// Starts a program the way a launcher that hands it no handle for one standard stream does (a
// service, a scheduled task, a program started from a window without a console): that stream's
// handle is null, the other two are the files named.
//
//   qbv_launch_without <0|1|2> <input> <output> <error> <program>
//
// Exits with the program's exit status, or 2 when the program cannot be started.
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HANDLE open_inherited(const char* path, bool input) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return CreateFileA(path, input ? GENERIC_READ : GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       input ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 || argv[1][0] < '0' || argv[1][0] > '2' || argv[1][1] != '\0') {
        std::fputs("usage: qbv_launch_without <0|1|2> <input> <output> <error> <program>\n",
                   stderr);
        return 2;
    }
    const auto missing = static_cast<std::size_t>(argv[1][0] - '0');
    std::array<HANDLE, 3> streams{};
    for (std::size_t stream = 0; stream < streams.size(); ++stream) {
        if (stream != missing) {
            streams[stream] = open_inherited(argv[2 + stream], stream == 0);
            if (streams[stream] == INVALID_HANDLE_VALUE) {
                std::fprintf(stderr, "qbv_launch_without: cannot open '%s': error %lu\n",
                             argv[2 + stream], GetLastError());
                return 2;
            }
        }
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = streams[0];
    startup.hStdOutput = streams[1];
    startup.hStdError = streams[2];
    PROCESS_INFORMATION process{};
    std::string command = std::string("\"") + argv[5] + "\"";
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process) == 0) {
        std::fprintf(stderr, "qbv_launch_without: cannot start '%s': error %lu\n", argv[5],
                     GetLastError());
        return 2;
    }
    (void)WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    (void)GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
