// Where a name leads on Windows (the name itself), and the unfinished file: made under a hidden
// name, marked to go with its last handle, and renamed over the target by that handle.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/faults.hpp"
#include "platform/shared.hpp"

namespace qbv::platform {

void HandleSystem::close(Value handle) {
    (void)CloseHandle(handle);
}

int errno_of(DWORD system_error) {
    constexpr std::pair<DWORD, int> kErrnos[] = {
        {ERROR_ACCESS_DENIED, EACCES},  {ERROR_SHARING_VIOLATION, EACCES},
        {ERROR_LOCK_VIOLATION, EACCES}, {ERROR_WRITE_PROTECT, EACCES},
        {ERROR_DISK_FULL, ENOSPC},      {ERROR_HANDLE_DISK_FULL, ENOSPC},
        {ERROR_FILE_EXISTS, EEXIST},    {ERROR_ALREADY_EXISTS, EEXIST},
        {ERROR_FILE_NOT_FOUND, ENOENT}, {ERROR_PATH_NOT_FOUND, ENOENT}};
    for (const auto& [known, error_number] : kErrnos) {
        if (known == system_error) {
            return error_number;
        }
    }
    return EIO;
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

Refusal walk(const std::string& path, Place& place) {
    using std::filesystem::file_type;
    place = Place{path};
    std::error_code error;
    const file_type type = std::filesystem::status(path, error).type();
    place.kind = type == file_type::not_found   ? FileKind::absent
                 : type == file_type::regular   ? FileKind::regular
                 : type == file_type::directory ? FileKind::directory
                                                : FileKind::other;
    return {};
}

Refusal shared_rule(const Place& /*place*/) {
    return {};
}

Refusal room_for_a_hidden_name(const Place& /*place*/) {
    return {};
}

Refusal folder_writable(const Place& /*place*/) {
    return {};
}

Refusal moved_since(const Place& /*now*/, const Place& /*before*/) {
    return {};
}

int check_writable(const Place& place) {
    return _access(place.target.c_str(), 2) == 0 ? 0 : errno;  // mode 2: may be written
}

Refusal open_straight(const Place& place, std::FILE*& stream) {
    errno = 0;
    stream = std::fopen(place.target.c_str(), "w");
    return stream != nullptr ? Refusal{} : Refusal{Step::target, error_or_io()};
}

namespace {
bool held_elsewhere(DWORD system_error) {
    return system_error == ERROR_SHARING_VIOLATION || system_error == ERROR_ACCESS_DENIED ||
           system_error == ERROR_LOCK_VIOLATION;
}

// A scanner, a sync client or a viewer may hold 001.xyz open for a moment: the replace is tried
// again for this long, a short wait between tries. [ms]
constexpr DWORD kReplaceRetryMs = 1000;
constexpr DWORD kReplaceWaitMs = 20;

// One try at the replace: the delete mark lifted only for the rename itself, the handler held off,
// and set again should the rename fail. ERROR_SUCCESS once the file is the target.
DWORD try_replace(HANDLE handle, const std::string& target) {
    const std::wstring name = wide(target);
    {
        // Whether another program keeps target from being replaced now (it has it open without
        // letting it be deleted): asked without touching the unfinished file, whose mark stays.
        const Handle probe(CreateFileW(
            name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        const DWORD held = probe.held() ? ERROR_SUCCESS : GetLastError();
        if (held_elsewhere(held)) {
            return held;
        }
    }
    // Put in target's place by the handle, as one step of the file system.
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    const Locked locked = lock_out_the_handler();
    if (!delete_on_close(handle, false)) {
        return GetLastError();
    }
    if (SetFileInformationByHandle(handle, FileRenameInfo, info,
                                   static_cast<DWORD>(buffer.size())) != 0) {
        return ERROR_SUCCESS;
    }
    const DWORD system_error = GetLastError();
    (void)delete_on_close(handle, true);
    return system_error;
}
}  // namespace

int create_unfinished(const Place& place, UnfinishedFile& made, std::FILE*& stream) {
    // A new file under a hidden name beside the target, marked to go when its last handle closes
    // (the handler waits while it has a name but no mark). Shared for reading alone: no other
    // program, no other run's sweep, may delete or rename it.
    Handle file;
    for (int attempt = 0; !file.held(); ++attempt) {
        if (attempt == kNameAttempts) {
            return EEXIST;
        }
        const std::wstring name = wide(new_hidden_name(place.target));
        const Locked locked = lock_out_the_handler();
        file.reset(CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.held() && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            return errno_of(GetLastError());
        }
        if (file.held() && !delete_on_close(file.get(), true)) {
            const int error_number = errno_of(GetLastError());
            file.reset();
            (void)DeleteFileW(name.c_str());
            return error_number;
        }
    }
    HANDLE copy = nullptr;
    Handle duplicate(DuplicateHandle(GetCurrentProcess(), file.get(), GetCurrentProcess(), &copy, 0,
                                     FALSE, DUPLICATE_SAME_ACCESS) != 0
                         ? copy
                         : nullptr);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime takes handles as integers
    const int fd = duplicate.held()
                       ? _open_osfhandle(reinterpret_cast<std::intptr_t>(copy), _O_WRONLY | _O_TEXT)
                       : -1;
    if (fd < 0) {
        return errno_of(GetLastError());
    }
    (void)duplicate.release();  // the C runtime's from now on
    stream = _fdopen(fd, "wt");
    if (stream == nullptr) {
        const int error_number = errno;
        (void)_close(fd);
        return error_number;
    }
    made.reset(new Unfinished{std::move(file)});
    return 0;
}

// A new file on Windows carries no permissions of its own: those of its folder apply.
int give_mode(const Unfinished& /*file*/, const Place& /*now*/) {
    return injected_failure(Call::mode);
}

Refusal put_in_place(Unfinished& file, const Place& now) {
    if (const int injected = injected_failure(Call::rename)) {
        return {Step::rename, injected};
    }
    const ULONGLONG started = GetTickCount64();
    DWORD system_error = try_replace(file.file.get(), now.target);
    while (held_elsewhere(system_error) && GetTickCount64() - started < kReplaceRetryMs) {
        Sleep(kReplaceWaitMs);  // the handler may end the run here: the file goes with it
        system_error = try_replace(file.file.get(), now.target);
    }
    return system_error == ERROR_SUCCESS ? Refusal{}
                                         : Refusal{Step::rename, errno_of(system_error)};
}

}  // namespace qbv::platform
