// What the Windows files of the platform share: errno values, wide names, a file's identity,
// its delete mark, the console's handles, and the random bits of a hidden name.
#include "platform/windows.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "platform/shared.hpp"

namespace qbv::platform {

int errno_of(DWORD system_error) {
    switch (system_error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        default:
            return EIO;
    }
}

int last_errno() {
    return errno_of(GetLastError());
}

std::wstring wide(const std::string& text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    (void)MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, result.data(), size);
    result.resize(result.size() - 1);
    return result;
}

bool delete_on_close(HANDLE handle, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// (GetFileInformationByHandle refuses the standard handles Wine hands a program; this does not.)
bool identify(HANDLE handle, FILE_ID_INFO& id) {
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
           GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) != 0;
}

// Wine reports volume 0 for a handle the program inherited; only a known volume can differ.
bool same_identity(const FILE_ID_INFO& a, const FILE_ID_INFO& b) {
    const bool same_volume = a.VolumeSerialNumber == b.VolumeSerialNumber ||
                             a.VolumeSerialNumber == 0 || b.VolumeSerialNumber == 0;
    return same_volume && std::memcmp(&a.FileId, &b.FileId, sizeof a.FileId) == 0;
}

void write_all(HANDLE handle, const char* text, std::size_t size) {
    DWORD written = 0;
    (void)WriteFile(handle, text, static_cast<DWORD>(size), &written, nullptr);
}

bool on_console(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

std::uint32_t random_bits() {
    static std::random_device entropy;
    return static_cast<std::uint32_t>(entropy());
}

}  // namespace qbv::platform
