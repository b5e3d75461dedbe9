// Where a name leads on Windows: the name itself, a link taken as the file it is.
#include "platform/place.hpp"

#include <io.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/shared.hpp"

namespace qbv::platform {

int resolve(const std::string& path, Resolution& resolution) {
    resolution = Resolution{};
    resolution.target = path;
    resolution.landing = path;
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

bool folder_removed(const Resolution& /*where*/) {
    return false;
}

std::size_t longest_name(const Resolution& /*where*/) {
    return static_cast<std::size_t>(-1);
}

int check_folder_writable(const Resolution& /*where*/) {
    return 0;
}

int check_writable(const Resolution& where) {
    const std::string& name = where.target;
    // Mode 2 of _access: may be written.
    return _access(name.c_str(), 2) == 0 ? 0 : errno;
}

int open_device(const Resolution& where, std::FILE*& stream) {
    const std::string& path = where.target;
    errno = 0;
    stream = std::fopen(path.c_str(), "w");
    return stream != nullptr ? 0 : error_or_io();
}

}  // namespace qbv::platform
