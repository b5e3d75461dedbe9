// The platform on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/faults.hpp"
#include "platform/platform.hpp"
#include "platform/shared.hpp"

namespace qbv::platform {

namespace {

// What Windows reports for a program ended by Ctrl-C.
constexpr unsigned kStatusControlCExit = 0xC000013AU;
// A scanner, a sync client or a viewer may hold 001.xyz open for a moment: the replace is tried
// again for this long before it counts as failed, a short wait between tries. [ms]
constexpr DWORD kReplaceRetryMs = 1000;
constexpr DWORD kReplaceWaitMs = 20;

// Length of the unique ending of a hidden name, hexadecimal digits. [characters]
constexpr int kHexDigits = 8;
constexpr std::string_view kHex = "0123456789abcdef";
// Room for the user's security identifier, which is at most 68 bytes. [bytes]
constexpr DWORD kTokenUserBytes = 256;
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

std::wstring wide(const std::string& text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    (void)MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, result.data(), size);
    result.resize(result.size() - 1);
    return result;
}

// Exactly so, letter case included: another case is another program's name.
bool is_hidden_name_of(std::string_view entry, std::string_view stem) {
    return entry.size() == stem.size() + kHexDigits && entry.substr(0, stem.size()) == stem &&
           entry.substr(stem.size()).find_first_not_of(kHex) == std::string_view::npos;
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

// Whether two identities name one file. Wine reports volume 0 for a handle the program
// inherited; only a known volume can differ.
bool same_identity(const FILE_ID_INFO& a, const FILE_ID_INFO& b) {
    const bool same_volume = a.VolumeSerialNumber == b.VolumeSerialNumber ||
                             a.VolumeSerialNumber == 0 || b.VolumeSerialNumber == 0;
    return same_volume && std::memcmp(&a.FileId, &b.FileId, sizeof a.FileId) == 0;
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

int open_missing_standard_streams() {
    return 0;
}

bool is_terminal(std::FILE* stream) {
    // _isatty is true for any character device, NUL too; only the console has a console mode.
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime hands out handles as integers
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return _isatty(_fileno(stream)) != 0 && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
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
    return known && same_identity(open_file, named_file);
}

// No name in a folder leads to a pipe on Windows: only the same file counts.
bool reads_from(std::FILE* input, const std::string& path) {
    return same_file(input, path);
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

namespace {

// State the console handler shares with the run. The handler runs on a thread of its own: it
// takes the lock, so that it ends the process only between the steps that keep a model safe,
// never in the middle of one. Nothing here has a destructor: the handler may still look at it
// while the main thread's exit takes the C runtime down.
struct Interruption {
    SRWLOCK lock = SRWLOCK_INIT;
    // The run's end is decided: the model is in place, or the run's refusal is being written.
    // An interruption then changes nothing, and its line never follows the run's last one.
    bool finished = false;
    volatile LONG console_line_open = 0;  // the last byte written to standard output ended no line
    volatile LONG console_writing = 0;    // a write to standard output has begun, not ended
    volatile LONG console_stopped = 0;    // the handler lets no more writes to it begin
    bool output_on_console = false;       // standard output is the console (not a file, NUL)
    const char* line = "";                // what the handler writes on standard error, LF line ends
};

// How long the handler lets a write to standard output that has begun complete before it writes
// its own line regardless (a console paused by a selection, a pipe nobody reads). [ms]
constexpr ULONGLONG kLastWriteMs = 1000;
// The most text handed to the console in one write, so that the handler's wait stays short.
// [bytes]
constexpr std::size_t kConsolePieceBytes = std::size_t{1} << 8;
// How often the handler looks whether that write has completed. [ms]
constexpr DWORD kLastWritePollMs = 1;

Interruption g_interruption;

class Locked {
public:
    Locked() { AcquireSRWLockExclusive(&g_interruption.lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked() { ReleaseSRWLockExclusive(&g_interruption.lock); }
};

// A write to standard output, which begins only while the handler has not stopped them: the
// handler's line is then the last thing shown, never followed by a piece of trace. Each side
// sets its own flag, then looks at the other's.
class ConsoleWrite {
public:
    ConsoleWrite() {
        (void)InterlockedExchange(&g_interruption.console_writing, 1);
        if (g_interruption.console_stopped != 0) {
            (void)InterlockedExchange(&g_interruption.console_writing, 0);
            // The handler is writing the last line and ends the process.
            Sleep(INFINITE);
        }
    }
    ConsoleWrite(const ConsoleWrite&) = delete;
    ConsoleWrite& operator=(const ConsoleWrite&) = delete;
    ~ConsoleWrite() { (void)InterlockedExchange(&g_interruption.console_writing, 0); }
};

int write_to(std::FILE* stream, const char* data, std::size_t size) {
    // The stream's text mode makes the CR LF line ends.
    errno = 0;
    if (std::fwrite(data, 1, size, stream) != size) {
        return output_error();
    }
    return 0;
}

}  // namespace

int write_out(std::FILE* stream, const char* data, std::size_t size) {
    if (stream != stdout) {
        return write_to(stream, data, size);
    }
    // A console shows text slowly: there it goes in pieces, so that the handler waits for one
    // piece at most.
    const std::size_t piece = g_interruption.output_on_console ? kConsolePieceBytes : size;
    for (std::size_t done = 0; done < size || size == 0; done += piece) {
        const std::size_t part = std::min(piece, size - done);
        // What the C runtime keeps of the text is written out too before the handler may write.
        const ConsoleWrite writing;
        if (const int error_number = write_to(stream, data + done, part)) {
            return error_number;
        }
        if (std::fflush(stream) != 0) {
            return output_error();
        }
        if (part == 0) {
            break;
        }
        g_interruption.console_line_open = data[done + part - 1] != '\n' ? 1 : 0;
    }
    return 0;
}

int resolve(const std::string& path, Resolution& resolution) {
    resolution = Resolution{};
    resolution.target = path;
    resolution.place = path;
    std::error_code error;
    switch (std::filesystem::status(path, error).type()) {
        case std::filesystem::file_type::not_found:
            resolution.kind = FileKind::absent;
            break;
        case std::filesystem::file_type::regular:
            resolution.kind = FileKind::regular;
            break;
        case std::filesystem::file_type::directory:
            resolution.kind = FileKind::directory;
            break;
        default:
            resolution.kind = FileKind::other;
            break;
    }
    return 0;
}

void let_go(Resolution& /*resolution*/) {}

int check_folder_writable(const Resolution& /*where*/) {
    return 0;
}

int check_writable(const Resolution& where) {
    const std::string& name = where.target;
    // Mode 2 of _access: may be written.
    return _access(name.c_str(), 2) == 0 ? 0 : errno;
}

int open_straight(const Resolution& where, std::FILE*& stream) {
    const std::string& path = where.target;
    errno = 0;
    stream = std::fopen(path.c_str(), "w");
    return stream != nullptr ? 0 : error_or_io();
}

namespace {

// A new file under a hidden name, marked to go when its last handle closes, or
// INVALID_HANDLE_VALUE with the reason in error_number.
HANDLE create_marked(const std::string& target, std::string& name, int& error_number) {
    std::random_device entropy;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = hidden_stem(target);
        unsigned bits = entropy();
        for (int digit = 0; digit < kHexDigits; ++digit, bits >>= 4) {
            name += kHex[bits & 0xfU];
        }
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

int create_unfinished(const Resolution& where, UnfinishedFile& file) {
    const std::string& target = where.target;
    if (const int injected = injected_failure(Call::create)) {
        return injected;
    }
    std::string name;
    int error_number = 0;
    const HANDLE handle = create_marked(target, name, error_number);
    if (handle == INVALID_HANDLE_VALUE) {
        return error_number;
    }
    file.name = name;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle kept as an integer
    file.holder = reinterpret_cast<std::intptr_t>(handle);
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
        error_number = fd >= 0 ? errno : last_errno();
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

int give_mode(UnfinishedFile& /*file*/, const Resolution& /*where*/) {
    // A new file on Windows carries no permissions of its own: those of its folder apply.
    return injected_failure(Call::mode);
}

namespace {

// One try at the replace: while another program holds the target, the file is left as it is;
// otherwise the delete mark is lifted only for the rename itself, with the handler held off, and
// set again when the rename fails. ERROR_SUCCESS once the file is the target.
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

DWORD try_replace(HANDLE handle, const std::string& target) {
    if (const DWORD held = held_by_another(target)) {
        return held;
    }
    const Locked locked;
    if (!delete_on_close(handle, false)) {
        return GetLastError();
    }
    const DWORD system_error = rename_by_handle(handle, target);
    if (system_error == ERROR_SUCCESS) {
        g_interruption.finished = true;
        return ERROR_SUCCESS;
    }
    (void)delete_on_close(handle, true);
    return system_error;
}

}  // namespace

int put_in_place(UnfinishedFile& file, const Resolution& where) {
    const std::string& target = where.target;
    if (const int injected = injected_failure(Call::link)) {
        return injected;
    }
    if (const int injected = injected_failure(Call::rename)) {
        return injected;
    }
    const ULONGLONG started = GetTickCount64();
    DWORD system_error = try_replace(handle_of(file), target);
    while (held_elsewhere(system_error) && GetTickCount64() - started < kReplaceRetryMs) {
        // The handler may end the run here: the file is marked, and goes with the process.
        Sleep(kReplaceWaitMs);
        system_error = try_replace(handle_of(file), target);
    }
    if (system_error != ERROR_SUCCESS) {
        return errno_of(system_error);
    }
    // The hidden name is gone: it is the target now.
    file.name.clear();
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
    // The file is marked from its creation to its rename: closing its last handle deletes it.
    file.name.clear();
    release(file);
}

namespace {

// Whether the file held by handle belongs to the user this process runs as.
bool owned_by_this_user(HANDLE handle) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    bool same = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) != 0) {
        std::array<unsigned char, kTokenUserBytes> user{};
        DWORD size = 0;
        if (GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()),
                                &size) != 0) {
            same = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) != 0;
        }
        CloseHandle(token);
    }
    (void)LocalFree(descriptor);
    return same;
}

// Whether the file held by handle is the one named, not one a link of that name led to: where a
// link is not opened as itself (Wine follows a Unix symbolic link whatever it is asked), the
// file's own path ends in another name.
bool is_itself(HANDLE handle, const std::string& name) {
    std::array<wchar_t, MAX_PATH + 1> final_path{};
    const DWORD size = GetFinalPathNameByHandleW(handle, final_path.data(),
                                                 static_cast<DWORD>(final_path.size()), 0);
    if (size == 0 || size >= final_path.size()) {
        return false;
    }
    const std::wstring_view path(final_path.data(), size);
    const std::wstring own = wide(name.substr(folder_prefix(name).size()));
    return path.size() > own.size() && path.substr(path.size() - own.size()) == own &&
           path[path.size() - own.size() - 1] == L'\\';
}

// The 64-bit number that names a file on its volume.
std::uint64_t file_index(const BY_HANDLE_FILE_INFORMATION& info) {
    return (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

constexpr DWORD kNotAPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// Opens the file at name itself (a reparse point as such, never what it leads to) with access
// and sharing as given; INVALID_HANDLE_VALUE unless it is a plain file on a disk, of this user,
// with a single link, whose identity is then in volume and id.
HANDLE open_own_plain_file(const std::string& name, DWORD access, DWORD sharing,
                           std::uint64_t& volume, std::uint64_t& id) {
    const HANDLE handle =
        CreateFileW(wide(name).c_str(), access | READ_CONTROL | FILE_READ_ATTRIBUTES, sharing,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return handle;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) != 0 &&
        (info.dwFileAttributes & kNotAPlainFile) == 0 && info.nNumberOfLinks == 1 &&
        is_itself(handle, name) && owned_by_this_user(handle)) {
        volume = info.dwVolumeSerialNumber;
        id = file_index(info);
        return handle;
    }
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
}

// Whether the file held by handle is one that a standard stream of this process is open on (an
// answers file, a trace or an error file that happens to carry a hidden name), by the identity
// that Wine also gives the handles a program inherits.
bool is_a_standard_stream(HANDLE handle) {
    FILE_ID_INFO file{};
    if (!identify(handle, file)) {
        return false;
    }
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        FILE_ID_INFO stream{};
        if (identify(GetStdHandle(which), stream) && same_identity(file, stream)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Leftover> find_leftovers(const Resolution& where) {
    const std::string& target = where.target;
    std::vector<Leftover> found;
    const std::string stem = hidden_stem(target);
    WIN32_FIND_DATAA entry{};
    const HANDLE search = FindFirstFileA((stem + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return found;
    }
    const std::string prefix = folder_prefix(target);
    const std::string base_stem = stem.substr(prefix.size());
    do {
        if (!is_hidden_name_of(entry.cFileName, base_stem) ||
            (entry.dwFileAttributes & kNotAPlainFile) != 0) {
            continue;
        }
        // Only looked at: shared with everyone, it disturbs no other program.
        Leftover leftover{prefix + entry.cFileName};
        const HANDLE handle = open_own_plain_file(
            leftover.name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            leftover.volume, leftover.id);
        if (handle != INVALID_HANDLE_VALUE) {
            if (!is_a_standard_stream(handle)) {
                found.push_back(leftover);
            }
            CloseHandle(handle);
        }
    } while (FindNextFileA(search, &entry) != 0);
    (void)FindClose(search);
    return found;
}

void remove_leftovers(const Resolution& /*where*/, const std::vector<Leftover>& leftovers) {
    for (const Leftover& leftover : leftovers) {
        // With no sharing: a file that a live run, or any program, has open is not opened. It
        // is judged and deleted through this one handle.
        std::uint64_t volume = 0;
        std::uint64_t id = 0;
        const HANDLE handle = open_own_plain_file(leftover.name, DELETE, 0, volume, id);
        if (handle == INVALID_HANDLE_VALUE) {
            continue;
        }
        if (volume == leftover.volume && id == leftover.id) {
            (void)delete_on_close(handle, true);
        }
        CloseHandle(handle);
    }
}

namespace {

void write_all(HANDLE handle, const char* text, std::size_t size) {
    DWORD written = 0;
    (void)WriteFile(handle, text, static_cast<DWORD>(size), &written, nullptr);
}

// text with a CR LF for each LF, as the C runtime's text mode would write it.
void write_text(HANDLE handle, const char* text) {
    for (const char* end = std::strchr(text, '\n'); end != nullptr;
         text = end + 1, end = std::strchr(text, '\n')) {
        write_all(handle, text, static_cast<std::size_t>(end - text));
        write_all(handle, "\r\n", 2);
    }
    write_all(handle, text, std::strlen(text));
}

// Lets no write to standard output begin, and waits for one that has begun, for a while.
void stop_console_output() {
    (void)InterlockedExchange(&g_interruption.console_stopped, 1);
    const ULONGLONG started = GetTickCount64();
    while (g_interruption.console_writing != 0) {
        if (GetTickCount64() - started >= kLastWriteMs) {
            // Held up: some of it may have been shown, most likely part of a line.
            g_interruption.console_line_open = 1;
            return;
        }
        Sleep(kLastWritePollMs);
    }
}

BOOL WINAPI on_console_event(DWORD /*event*/) {
    AcquireSRWLockExclusive(&g_interruption.lock);
    if (g_interruption.finished) {
        ReleaseSRWLockExclusive(&g_interruption.lock);
        return TRUE;
    }
    // The run is held at a safe point, or blocked in a read or write: its unfinished file is
    // marked, and goes with the process. The lock stays taken: the run can neither finish nor
    // start its refusal now. The C runtime's streams may be locked by the run, so the message
    // goes to the handles themselves.
    stop_console_output();
    if (g_interruption.output_on_console && g_interruption.console_line_open != 0) {
        write_all(GetStdHandle(STD_OUTPUT_HANDLE), "\r\n", 2);
    }
    write_text(GetStdHandle(STD_ERROR_HANDLE), g_interruption.line);
    // TerminateProcess, not ExitProcess: the C runtime's exit would wait for the locks the run
    // holds on its streams.
    (void)TerminateProcess(GetCurrentProcess(), kStatusControlCExit);
    ExitProcess(kStatusControlCExit);
}

// A handle that the console itself serves: a redirected stream (a file, a pipe, NUL) has no
// console mode.
bool on_console(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

void catch_interruptions(const char* line) {
    g_interruption.finished = false;
    g_interruption.line = line;
    // Not _isatty, which holds for NUL and any other character device too.
    g_interruption.output_on_console = on_console(STD_OUTPUT_HANDLE);
    (void)SetConsoleCtrlHandler(on_console_event, TRUE);
}

void finish_run() {
    const Locked locked;
    g_interruption.finished = true;
}

void refusal_follows() {
    // Waits for a handler that has begun: it ends the process with its own line.
    const Locked locked;
    g_interruption.finished = true;
}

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
// Set by whichever ends the wait first, the handler or the read: only that one ends the line.
volatile LONG g_wait_ended = 0;

bool end_the_wait_first() {
    return InterlockedExchange(&g_wait_ended, 1) == 0;
}

// The next line on the screen (the shell's prompt, when the window stays) starts a line of its
// own, not at the end of the prompt.
void end_the_prompt_line() {
    write_all(GetStdHandle(STD_OUTPUT_HANDLE), "\r\n", 2);
}

// Ctrl-C, Ctrl-Break and closing the window end the wait as Enter would: the run is over, and
// its status is the one it ends with. Called before the run's own handler, which was installed
// first.
BOOL WINAPI end_the_wait(DWORD /*event*/) {
    if (!end_the_wait_first()) {
        // The read has ended the wait, and the main thread ends the process.
        return TRUE;
    }
    // At once, as the run's own handler ends a run at a prompt: every stream has been flushed
    // before the prompt, and the main thread is inside the console read.
    end_the_prompt_line();
    const auto status = static_cast<UINT>(g_pause_status);
    (void)TerminateProcess(GetCurrentProcess(), status);
    ExitProcess(status);
}

}  // namespace

void prepare_wait_for_enter(int status) {
    g_pause_status = status;
    g_wait_ended = 0;
    (void)SetConsoleCtrlHandler(end_the_wait, TRUE);
    // Keys pressed while the model was being built are not the answer to the prompt that
    // follows; a key pressed once it shows is.
    (void)FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
}

void wait_for_enter() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // The console's line input returns once Enter is pressed (Ctrl-Z, then Enter, included),
    // which the console shows as a line end; a read that fails or returns nothing (Ctrl-C in the
    // read, a closed console) ends the wait too.
    std::array<char, kEnterReadChars> line{};
    DWORD got = 0;
    bool entered = false;
    while (!entered &&
           ReadConsoleA(input, line.data(), static_cast<DWORD>(line.size()), &got, nullptr) != 0 &&
           got > 0) {
        for (DWORD i = 0; i < got; ++i) {
            entered = entered || line[i] == '\n' || line[i] == '\r';
        }
    }
    if (!end_the_wait_first()) {
        // The handler ends the process, with the run's status.
        Sleep(INFINITE);
    }
    if (!entered) {
        end_the_prompt_line();
    }
}

}  // namespace qbv::platform
