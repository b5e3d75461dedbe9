#include "output/same_file.hpp"

#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace qbv {

#ifdef _WIN32

namespace {

// The volume and the 128-bit file id that together name one file, or false for no disk file.
// (GetFileInformationByHandle refuses the standard handles Wine hands a program; this does not.)
bool identify(HANDLE handle, FILE_ID_INFO& id) {
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
           GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) != 0;
}

}  // namespace

bool same_file(std::FILE* stream, const std::string& path) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime hands out handles as integers
    const auto stream_handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    FILE_ID_INFO open_file{};
    if (!identify(stream_handle, open_file)) {
        return false;
    }
    // Opened for no access at all, only to be identified; FILE_FLAG_BACKUP_SEMANTICS lets a
    // folder be opened too.
    const HANDLE named =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    FILE_ID_INFO named_file{};
    const bool known = identify(named, named_file);
    if (named != INVALID_HANDLE_VALUE) {
        CloseHandle(named);
    }
    // Wine reports volume 0 for a handle the program inherited; only a known volume can differ.
    const bool same_volume = open_file.VolumeSerialNumber == named_file.VolumeSerialNumber ||
                             open_file.VolumeSerialNumber == 0 ||
                             named_file.VolumeSerialNumber == 0;
    return known && same_volume &&
           std::memcmp(&open_file.FileId, &named_file.FileId, sizeof open_file.FileId) == 0;
}

#else

bool same_file(std::FILE* stream, const std::string& path) {
    struct stat open_file {};
    struct stat named_file {};
    return fstat(fileno(stream), &open_file) == 0 && S_ISREG(open_file.st_mode) &&
           ::stat(path.c_str(), &named_file) == 0 && open_file.st_dev == named_file.st_dev &&
           open_file.st_ino == named_file.st_ino;
}

#endif

}  // namespace qbv
