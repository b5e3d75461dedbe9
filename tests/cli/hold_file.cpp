// Holds a file open the way a virus scanner, a sync client or a viewer does, for a while:
// reading and writing shared, deleting and renaming over it not, so that a replace of the file
// fails with a sharing violation until the handle is closed. With "delete", deleting is shared
// too, as some programs do: the file may be opened for deleting, yet not replaced while it is
// open.
//
//   qbv_hold_file <path> <milliseconds> [delete]
//
// Prints "held" once the file is open, and exits 0 once it has closed it again.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool share_delete = argc == 4 && std::strcmp(argv[3], "delete") == 0;
    if (argc != 3 && !share_delete) {
        std::fputs("usage: qbv_hold_file <path> <milliseconds> [delete]\n", stderr);
        return 2;
    }
    const DWORD sharing =
        FILE_SHARE_READ | FILE_SHARE_WRITE | (share_delete ? FILE_SHARE_DELETE : 0);
    const HANDLE file = CreateFileA(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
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
