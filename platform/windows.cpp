// The platform on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <vector>

#include "platform/faults.hpp"
#include "platform/platform.hpp"

namespace qbv::platform {

namespace {

// What Windows reports for a program ended by Ctrl-C.
constexpr unsigned kStatusControlCExit = 0xC000013AU;
// How long the handler of a closing console holds the process open for the run to clean up; the
// system ends the process itself after about five seconds. [ms]
constexpr DWORD kCloseGraceMs = 4000;
// How long a read that ended without an answer waits for a Ctrl-C handler still on its way. [ms]
constexpr DWORD kHandlerGraceMs = 200;
// A scanner, a sync client or a viewer may hold 001.xyz open for a moment: the replace is tried
// again for this long before it counts as failed, a short wait between tries. [ms]
constexpr DWORD kReplaceRetryMs = 1000;
constexpr DWORD kReplaceWaitMs = 20;

// Length of the unique ending of a hidden name, hexadecimal digits. [characters]
constexpr int kHexDigits = 8;
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xfU;
// Hidden names tried before a folder counts as full of them.
constexpr int kNameAttempts = 100;
constexpr std::string_view kHex = "0123456789abcdef";
// Characters one console read takes while waiting for Enter; a longer line comes in pieces.
// [characters]
constexpr DWORD kEnterReadChars = 256;

// Windows' reason for a failed call, as the errno value a message can name.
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

// errno of the C runtime call that has just failed, EIO when it gave none.
int error_or_io() {
    return errno != 0 ? errno : EIO;
}

std::wstring wide(const std::string& text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    (void)MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, result.data(), size);
    result.resize(result.size() - 1);
    return result;
}

std::string folder_prefix(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\:");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string hidden_stem(const std::string& target) {
    const std::string prefix = folder_prefix(target);
    return prefix + "." + target.substr(prefix.size()) + ".";
}

HANDLE handle_of(const UnfinishedFile& file) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle kept as an integer
    return reinterpret_cast<HANDLE>(file.holder);
}

// Marks the file to be deleted when its last handle closes, or lifts that mark.
bool delete_on_close(HANDLE handle, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// The volume and the 128-bit file id that together name one file, or false for no disk file.
// (GetFileInformationByHandle refuses the standard handles Wine hands a program; this does not.)
bool identify(HANDLE handle, FILE_ID_INFO& id) {
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
           GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id) != 0;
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

bool is_terminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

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

int output_error() {
    const int error_number = error_or_io();
    const DWORD system_error = GetLastError();
    if (error_number == EINVAL &&
        (system_error == ERROR_NO_DATA || system_error == ERROR_BROKEN_PIPE ||
         system_error == ERROR_PIPE_NOT_CONNECTED)) {
        return EPIPE;
    }
    return error_number;
}

int write_out(std::FILE* stream, const char* data, std::size_t size) {
    // A console event ends a blocked run from its own thread; the stream's text mode makes the
    // CR LF line ends.
    errno = 0;
    return std::fwrite(data, 1, size, stream) == size ? 0 : output_error();
}

int resolve_links(const std::string& path, std::string& target) {
    target = path;
    return 0;
}

FileKind file_kind(const std::string& name) {
    std::error_code error;
    switch (std::filesystem::status(name, error).type()) {
        case std::filesystem::file_type::not_found:
            return FileKind::absent;
        case std::filesystem::file_type::regular:
            return FileKind::regular;
        case std::filesystem::file_type::directory:
            return FileKind::directory;
        default:
            return FileKind::other;
    }
}

int check_writable(const std::string& name) {
    constexpr int kWriteAccess = 2;  // _access's mode for "may be written"
    return _access(name.c_str(), kWriteAccess) == 0 ? 0 : errno;
}

int open_straight(const std::string& path, std::FILE*& stream) {
    errno = 0;
    stream = std::fopen(path.c_str(), "w");
    return stream != nullptr ? 0 : error_or_io();
}

int create_unfinished(const std::string& target, UnfinishedFile& file) {
    if (const int injected = injected_failure(Call::create)) {
        return injected;
    }
    std::random_device entropy;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kNameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt) {
        file.name = hidden_stem(target);
        unsigned bits = entropy();
        for (int digit = 0; digit < kHexDigits; ++digit, bits >>= kNibbleBits) {
            file.name += kHex[bits & kNibbleMask];
        }
        // Shared for reading alone: no other program, no other run's sweep, may delete or
        // rename it while it is being written.
        handle = CreateFileW(wide(file.name).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            const int error_number = last_errno();
            file.name.clear();
            return error_number;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        file.name.clear();
        return EEXIST;
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle kept as an integer
    file.holder = reinterpret_cast<std::intptr_t>(handle);
    // From here on the file goes with the last handle, however the process ends.
    if (!delete_on_close(handle, true)) {
        const int error_number = last_errno();
        discard(file);
        return error_number;
    }
    file.name.clear();
    // The stream writes through a handle of its own, so that closing it leaves the file held.
    HANDLE stream_handle = nullptr;
    int fd = -1;
    if (DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &stream_handle, 0, FALSE,
                        DUPLICATE_SAME_ACCESS) != 0) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime takes handles as integers
        fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(stream_handle), _O_WRONLY | _O_TEXT);
    }
    file.stream = fd >= 0 ? _fdopen(fd, "wt") : nullptr;
    if (file.stream == nullptr) {
        const int error_number = fd >= 0 ? errno : last_errno();
        if (fd >= 0) {
            (void)_close(fd);
        } else if (stream_handle != nullptr) {
            CloseHandle(stream_handle);
        }
        discard(file);
        return error_number;
    }
    return 0;
}

void sweep_leftovers(const std::string& target) {
    const std::string stem = hidden_stem(target);
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((stem + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string prefix = folder_prefix(target);
    const std::size_t stem_chars = stem.size() - prefix.size();
    do {
        const std::string_view entry = found.cFileName;
        if (entry.size() == stem_chars + kHexDigits &&
            entry.substr(stem_chars).find_first_not_of(kHex) == std::string_view::npos) {
            // A file that a live run still has open cannot be deleted; one that can was left by
            // a run that died.
            (void)DeleteFileA((prefix + found.cFileName).c_str());
        }
    } while (FindNextFileA(search, &found) != 0);
    (void)FindClose(search);
}

int close_stream(UnfinishedFile& file) {
    errno = 0;
    const int status = std::fclose(file.stream);
    file.stream = nullptr;
    if (const int injected = injected_failure(Call::close)) {
        return injected;
    }
    return status == 0 ? 0 : error_or_io();
}

int give_mode(UnfinishedFile& /*file*/, const std::string& /*target*/) {
    // A new file on Windows carries no permissions of its own: those of its folder apply.
    return injected_failure(Call::mode);
}

int give_name(UnfinishedFile& file, const std::string& /*target*/) {
    if (const int injected = injected_failure(Call::link)) {
        return injected;
    }
    if (!delete_on_close(handle_of(file), false)) {
        return last_errno();
    }
    file.kept = true;
    return 0;
}

int replace(UnfinishedFile& file, const std::string& target) {
    if (const int injected = injected_failure(Call::rename)) {
        return injected;
    }
    const ULONGLONG started = GetTickCount64();
    DWORD system_error = rename_by_handle(handle_of(file), target);
    while (held_elsewhere(system_error) && GetTickCount64() - started < kReplaceRetryMs) {
        Sleep(kReplaceWaitMs);
        system_error = rename_by_handle(handle_of(file), target);
    }
    if (system_error != ERROR_SUCCESS) {
        return errno_of(system_error);
    }
    // The file is the target now: it stays, whatever happens to the handle.
    file.kept = false;
    return 0;
}

void release(UnfinishedFile& file) {
    if (file.holder != -1) {
        CloseHandle(handle_of(file));
        file.holder = -1;
    }
}

void discard(UnfinishedFile& file) {
    if (file.stream != nullptr) {
        (void)std::fclose(file.stream);
        file.stream = nullptr;
    }
    if (file.holder != -1) {
        // Closing the last handle deletes the file, once it is marked again where it was not.
        if (file.kept) {
            (void)delete_on_close(handle_of(file), true);
        }
        release(file);
    }
    if (!file.name.empty()) {
        (void)DeleteFileA(file.name.c_str());
        file.name.clear();
    }
}

namespace {

// Set by the handler once it has called the run's handler; none until the handler is installed.
HANDLE g_handled = nullptr;
InterruptionHandler g_on_interruption = nullptr;

BOOL WINAPI on_console_event(DWORD event) {
    g_on_interruption(static_cast<int>(event + 1));
    (void)SetEvent(g_handled);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // Returning would end the process at once; the run ends it as soon as it has cleaned up.
        Sleep(kCloseGraceMs);
    }
    return TRUE;
}

}  // namespace

void catch_interruptions(InterruptionHandler on_interruption) {
    g_on_interruption = on_interruption;
    g_handled = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    (void)SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool interruption_ends_blocked_read() {
    return false;
}

void end_at_once_as_interrupted(int /*number*/) {
    // TerminateProcess, not ExitProcess: the C runtime's exit would wait for the lock that the
    // blocked read holds on standard input.
    (void)TerminateProcess(GetCurrentProcess(), kStatusControlCExit);
    ExitProcess(kStatusControlCExit);
}

void wait_for_interruption_handler() {
    if (g_handled != nullptr) {
        (void)WaitForSingleObject(g_handled, kHandlerGraceMs);
    }
}

void end_as_interrupted(int /*number*/) {
    ExitProcess(kStatusControlCExit);
}

namespace {

// A handle that the console itself serves: a redirected stream (a file, a pipe, NUL) has no
// console mode.
bool on_console(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

// A window that Windows created for the program alone (a double-click in Explorer) lists one
// process, and closes the moment that process ends.
ConsoleWindow console_window() {
    // Two entries tell one process from several; the call returns the full count either way, and
    // 0 when it fails.
    std::array<DWORD, 2> ids{};
    const DWORD processes = GetConsoleProcessList(ids.data(), static_cast<DWORD>(ids.size()));
    return {processes, on_console(STD_INPUT_HANDLE), on_console(STD_OUTPUT_HANDLE),
            on_console(STD_ERROR_HANDLE)};
}

namespace {

// The exit status of the run that waits for Enter, for the handler that ends the wait.
volatile LONG g_pause_status = 0;

// Ctrl-C, Ctrl-Break and closing the window end the wait as Enter would: the run is over, and
// its status is the one it ends with. Called before the run's own handler, which was installed
// first.
BOOL WINAPI end_the_wait(DWORD /*event*/) {
    // At once, as the run's own handler ends a run at a prompt: every stream has been flushed
    // before the prompt, and the main thread is inside the console read.
    const auto status = static_cast<UINT>(g_pause_status);
    (void)TerminateProcess(GetCurrentProcess(), status);
    ExitProcess(status);
}

}  // namespace

void wait_for_enter(int status) {
    g_pause_status = status;
    (void)SetConsoleCtrlHandler(end_the_wait, TRUE);
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // Keys pressed while the model was being built are not the answer to this prompt.
    (void)FlushConsoleInputBuffer(input);
    // The console's line input returns once Enter is pressed (Ctrl-Z, then Enter, included); a
    // read that fails or returns nothing (a closed console) ends the wait too.
    std::array<char, kEnterReadChars> line{};
    DWORD got = 0;
    while (ReadConsoleA(input, line.data(), static_cast<DWORD>(line.size()), &got, nullptr) != 0 &&
           got > 0) {
        for (DWORD i = 0; i < got; ++i) {
            if (line[i] == '\n' || line[i] == '\r') {
                return;
            }
        }
    }
}

}  // namespace qbv::platform
