// The leftovers of killed runs on Windows, found before the replace and deleted after it.
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <array>

#include "platform/shared.hpp"

namespace qbv::platform {

namespace {
// Room for the user's security identifier, which is at most 68 bytes. [bytes]
constexpr DWORD kTokenUserBytes = 256;

// Whether the file held by handle belongs to the user this process runs as.
bool owned_by_this_user(HANDLE handle) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const std::unique_ptr<void, decltype(&LocalFree)> freed(descriptor, LocalFree);
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) == 0) {
        return false;
    }
    const Handle held(token);
    std::array<unsigned char, kTokenUserBytes> user{};
    DWORD size = 0;
    return GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()),
                               &size) != 0 &&
           EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) != 0;
}

// Whether the file held is the one named, not one a link of that name led to: where the system
// follows a link whatever it is asked, the file's own path ends in another name.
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

constexpr DWORD kNotAPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// Opens the file at name itself (a reparse point as such) with access and sharing as given; none
// unless it is a plain file on a disk, of this user, of a single link, then named in seen.
Handle open_own_plain_file(const std::string& name, DWORD access, DWORD sharing, Leftover& seen) {
    Handle file(CreateFileW(wide(name).c_str(), access | READ_CONTROL | FILE_READ_ATTRIBUTES,
                            sharing, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.held() || GetFileType(file.get()) != FILE_TYPE_DISK ||
        GetFileInformationByHandle(file.get(), &info) == 0 ||
        (info.dwFileAttributes & kNotAPlainFile) != 0 || info.nNumberOfLinks != 1 ||
        !is_itself(file.get(), name) || !owned_by_this_user(file.get())) {
        return Handle();
    }
    seen.volume = info.dwVolumeSerialNumber;
    // The 64-bit number that names the file on its volume.
    seen.id = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return file;
}

// Whether a standard stream of this process is open on the file held (answers, a trace or a log
// that happens to carry a hidden name).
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

std::vector<Leftover> find_leftovers(const Place& place) {
    std::vector<Leftover> found;
    WIN32_FIND_DATAA entry{};
    const HANDLE search = FindFirstFileA((hidden_stem(place.target) + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return found;
    }
    const std::unique_ptr<void, decltype(&FindClose)> searching(search, FindClose);
    const std::string prefix = folder_prefix(place.target);
    const std::string base = place.target.substr(prefix.size());
    do {
        if (!is_hidden_name_of(entry.cFileName, base) ||
            (entry.dwFileAttributes & kNotAPlainFile) != 0) {
            continue;
        }
        // Only looked at: shared with everyone, it disturbs no other program.
        Leftover leftover{prefix + entry.cFileName};
        const Handle file = open_own_plain_file(
            leftover.name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, leftover);
        if (file.held() && !is_a_standard_stream(file.get())) {
            found.push_back(leftover);
        }
    } while (FindNextFileA(search, &entry) != 0);
    return found;
}

void remove_leftovers(const Place& /*place*/, const std::vector<Leftover>& leftovers) {
    for (const Leftover& leftover : leftovers) {
        // With no sharing, which a file any program has open refuses; judged and deleted by it.
        Leftover now;
        const Handle file = open_own_plain_file(leftover.name, DELETE, 0, now);
        if (file.held() && now.volume == leftover.volume && now.id == leftover.id) {
            (void)delete_on_close(file.get(), true);
        }
    }
}

}  // namespace qbv::platform
