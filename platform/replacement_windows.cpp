// The replacement's steps on Windows: the unfinished file made under a hidden name, marked to go
// with its last handle, and renamed over the target by that handle.
#include "platform/replacement.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/faults.hpp"
#include "platform/interruptions_windows.hpp"
#include "platform/shared.hpp"
#include "platform/windows.hpp"

namespace qbv::platform {

namespace {

HANDLE handle_of(std::intptr_t handle) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle kept as an integer
    return reinterpret_cast<HANDLE>(handle);
}

bool held_elsewhere(DWORD system_error) {
    return system_error == ERROR_SHARING_VIOLATION || system_error == ERROR_ACCESS_DENIED ||
           system_error == ERROR_LOCK_VIOLATION;
}

// Puts the file held by handle in the place of target, as one step of the file system.
DWORD rename_by_handle(HANDLE handle, const std::string& target) {
    const std::wstring name = wide(target);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    return SetFileInformationByHandle(handle, FileRenameInfo, info,
                                      static_cast<DWORD>(buffer.size())) != 0
               ? ERROR_SUCCESS
               : GetLastError();
}

}  // namespace

namespace {

// A new file under a hidden name, marked to go when its last handle closes, or
// INVALID_HANDLE_VALUE with the reason in error_number.
HANDLE create_marked(const std::string& target, std::string& name, int& error_number) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = new_hidden_name(target);
        // The handler waits while the file has a name but no mark yet.
        const Locked locked;
        // Shared for reading alone: no other program, no other run's sweep, may delete or
        // rename it while it is being written.
        const HANDLE handle =
            CreateFileW(wide(name).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) {
                continue;
            }
            error_number = last_errno();
            return INVALID_HANDLE_VALUE;
        }
        // From here on the file goes with the last handle, however the process ends.
        if (!delete_on_close(handle, true)) {
            error_number = last_errno();
            CloseHandle(handle);
            (void)DeleteFileW(wide(name).c_str());
            return INVALID_HANDLE_VALUE;
        }
        return handle;
    }
    error_number = EEXIST;
    return INVALID_HANDLE_VALUE;
}

}  // namespace

int Replacement::create_unfinished() {
    const std::string& target = where_.target;
    if (const int injected = injected_failure(Call::create)) {
        return injected;
    }
    std::string name;
    int error_number = 0;
    const HANDLE handle = create_marked(target, name, error_number);
    if (handle == INVALID_HANDLE_VALUE) {
        return error_number;
    }
    name_ = name;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle kept as an integer
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    // The stream writes through a handle of its own, so that closing it leaves the file held.
    HANDLE stream_handle = nullptr;
    int fd = -1;
    if (DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &stream_handle, 0, FALSE,
                        DUPLICATE_SAME_ACCESS) != 0) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime takes handles as integers
        fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(stream_handle), _O_WRONLY | _O_TEXT);
    }
    stream_ = fd >= 0 ? _fdopen(fd, "wt") : nullptr;
    if (stream_ == nullptr) {
        error_number = fd >= 0 ? errno : last_errno();
        if (fd >= 0) {
            (void)_close(fd);
        } else if (stream_handle != nullptr) {
            CloseHandle(stream_handle);
        }
        discard();
        return error_number;
    }
    return 0;
}

int Replacement::give_mode() const {
    // A new file on Windows carries no permissions of its own: those of its folder apply.
    return injected_failure(Call::mode);
}

namespace {

// A scanner, a sync client or a viewer may hold 001.xyz open for a moment: the replace is tried
// again for this long before it counts as failed, a short wait between tries. [ms]
constexpr DWORD kReplaceRetryMs = 1000;
constexpr DWORD kReplaceWaitMs = 20;

// Why another program keeps target from being replaced now (it has the file open without
// letting it be deleted: a scanner, a sync client, a viewer), or ERROR_SUCCESS. Asked without
// touching the unfinished file, whose delete mark then stays while the replace waits.
DWORD held_by_another(const std::string& target) {
    const HANDLE probe = CreateFileW(wide(target).c_str(), DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD system_error = GetLastError();
        return held_elsewhere(system_error) ? system_error : ERROR_SUCCESS;
    }
    CloseHandle(probe);
    return ERROR_SUCCESS;
}

// One try at the replace: while another program holds the target, the file is left as it is;
// otherwise the delete mark is lifted only for the rename itself, with the handler held off, and
// set again when the rename fails. ERROR_SUCCESS once the file is the target.
DWORD try_replace(HANDLE handle, const std::string& target) {
    if (const DWORD held = held_by_another(target)) {
        return held;
    }
    const Locked locked;
    if (!delete_on_close(handle, false)) {
        return GetLastError();
    }
    const DWORD system_error = rename_by_handle(handle, target);
    if (system_error != ERROR_SUCCESS) {
        (void)delete_on_close(handle, true);
    }
    return system_error;
}

}  // namespace

Outcome Replacement::put_in_place() {
    const std::string& target = where_.target;
    if (const int injected = injected_failure(Call::rename)) {
        return {Step::rename, injected};
    }
    const ULONGLONG started = GetTickCount64();
    DWORD system_error = try_replace(handle_of(handle_), target);
    while (held_elsewhere(system_error) && GetTickCount64() - started < kReplaceRetryMs) {
        // The handler may end the run here: the file is marked, and goes with the process.
        Sleep(kReplaceWaitMs);
        system_error = try_replace(handle_of(handle_), target);
    }
    if (system_error != ERROR_SUCCESS) {
        return {Step::rename, errno_of(system_error)};
    }
    // The hidden name is gone: it is the target now.
    name_.clear();
    return {};
}

void Replacement::release() {
    if (handle_ != -1) {
        CloseHandle(handle_of(handle_));
        handle_ = -1;
    }
}

void Replacement::remove_hidden_name() {
    // The file is marked from its creation to its rename: closing its last handle deletes it.
    name_.clear();
}

}  // namespace qbv::platform
