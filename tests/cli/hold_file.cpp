// Holds a file open the way a virus scanner, a sync client or a viewer does, for a while:
// reading and writing shared, deleting and renaming over it not, so that a replace of the file
// fails with a sharing violation until the handle is closed.
//
//   qbv_hold_file <path> <milliseconds>
//
// Prints "held" once the file is open, and exits 0 once it has closed it again.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: qbv_hold_file <path> <milliseconds>\n", stderr);
        return 2;
    }
    const HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "qbv_hold_file: cannot open '%s': error %lu\n", argv[1],
                     GetLastError());
        return 1;
    }
    std::puts("held");
    (void)std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
    return CloseHandle(file) != 0 ? 0 : 1;
}
