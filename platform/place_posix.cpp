// Where a name leads on Linux and other POSIX systems: the walk by descriptor, a name at a time.
#include "platform/place.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/statfs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix.hpp"
#include "platform/shared.hpp"

namespace qbv::platform {

namespace {

// Links followed from a name before the chain counts as a loop, as the system counts them.
constexpr int kMaxLinkHops = 40;

// A folder that others may write to but whose entries only their owners may remove: /tmp, a
// shared group folder. The kernel trusts neither links nor files of a third user there.
bool is_shared_folder(const struct stat& folder) {
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) != 0 &&
           (folder.st_mode & (S_IWOTH | S_IWGRP)) != 0;
}

// Whether the entry, in a folder looked at as folder, is one the shared-folder rules refuse: it
// belongs to neither this user nor the folder's owner.
bool belongs_to_a_third_user(const struct stat& entry, const struct stat& folder) {
    return is_shared_folder(folder) && entry.st_uid != geteuid() && entry.st_uid != folder.st_uid;
}

// Why the shared-folder rules refuse to replace the entry, in a folder looked at as folder: it is
// a third user's, or a file of the folder's owner that the sticky bit lets only them and root
// rename over.
SharedRefusal refusal_in_shared_folder(const struct stat& entry, const struct stat& folder) {
    const uid_t user = geteuid();
    if (belongs_to_a_third_user(entry, folder)) {
        return SharedRefusal::file;
    }
    return S_ISREG(entry.st_mode) && is_shared_folder(folder) && entry.st_uid != user && user != 0
               ? SharedRefusal::owners_file
               : SharedRefusal::none;
}

// The text of the link name in folder, whose length was seen as size_hint; empty if it cannot be
// read.
std::string read_link_at(int folder, const std::string& name, std::size_t size_hint) {
    std::vector<char> text(size_hint + 1);
    for (;;) {
        const ssize_t length = readlinkat(folder, name.c_str(), text.data(), text.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < text.size()) {
            return {text.data(), static_cast<std::size_t>(length)};
        }
        text.resize(text.size() * 2);
    }
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What a file looked at is, as a plain open of it would find it.
FileKind kind_of(const struct stat& entry) {
    return S_ISREG(entry.st_mode)    ? FileKind::regular
           : S_ISDIR(entry.st_mode)  ? FileKind::directory
           : S_ISFIFO(entry.st_mode) ? FileKind::pipe
                                     : FileKind::other;
}

// A descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            (void)::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

// Whether the folder is part of /proc, whose links (a process's descriptors, its current folder)
// lead where the system knows, which their text may not say: "pipe:[...]", a name that ends in
// " (deleted)".
bool is_on_proc(int folder) {
#ifdef __linux__
    struct statfs system {};
    return fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
#else
    (void)folder;
    return false;
#endif
}

}  // namespace

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The walk's end, where the name's folder is found: what is there (held as a place, and looked
// at through that descriptor, so that it is the very file a later step compares with), judged
// by the shared-folder rules, and the folder held.
int end_walk(Descriptor& folder, const std::string& walked, const std::string& part, bool present,
             Resolution& resolution) {
    resolution.target = walked + part;
    resolution.kind = FileKind::absent;
    struct stat here {};
    if (fstat(folder.get(), &here) != 0) {
        return error_or_io();
    }
    resolution.landing =
        std::to_string(here.st_dev) + ":" + std::to_string(here.st_ino) + "/" + part;
    if (present) {
        Descriptor file(openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat entry {};
        if (file.get() < 0 || fstat(file.get(), &entry) != 0) {
            return error_or_io();
        }
        resolution.kind = kind_of(entry);
        resolution.device = entry.st_dev;
        resolution.inode = entry.st_ino;
        resolution.file = file.release();
        resolution.refusal = refusal_in_shared_folder(entry, here);
        if (resolution.refusal != SharedRefusal::none) {
            resolution.refused = resolution.target;
            resolution.shared_folder = walked.empty() ? std::string(".") : walked;
        }
    }
    resolution.name = part;
    resolution.folder_name = walked.empty() ? std::string(".") : walked;
    resolution.folder = folder.release();
    return 0;
}

// The root folder, where an absolute name starts, as the system itself starts it.
int open_root() {
    return ::open("/", kFolderFlags);
}

}  // namespace

int resolve(const std::string& path, Resolution& resolution) {
    let_go(resolution);
    resolution = Resolution{};
    const bool absolute = !path.empty() && path[0] == '/';
    Descriptor folder(absolute ? open_root() : ::open(".", kFolderFlags));
    if (folder.get() < 0) {
        return error_or_io();
    }
    std::string walked = absolute ? "/" : "";  // the folder reached, as named on the way
    std::string rest = path;                   // what is left to walk from there
    int links = 0;
    // A folder's link keeps its own name in what was walked once its text is walked: the length
    // of what is then left, and that name.
    std::vector<std::pair<std::size_t, std::string>> folder_links;
    // What the system finds through a link of /proc to a file: the end of its text must be it.
    struct stat through_proc {};
    bool checked_through_proc = false;
    for (;;) {
        const std::size_t start = rest.find_first_not_of('/');
        rest.erase(0, std::min(start, rest.size()));
        while (!folder_links.empty() && rest.size() <= folder_links.back().first) {
            walked = folder_links.back().second;
            folder_links.pop_back();
        }
        if (rest.empty()) {
            // The path ends in a folder ("/", "models/"): it is the target itself.
            return end_walk(folder, walked, ".", true, resolution);
        }
        const std::size_t stop = rest.find('/');
        const std::string part = rest.substr(0, stop);
        rest = stop == std::string::npos ? std::string() : rest.substr(stop);
        const bool last = rest.find_first_not_of('/') == std::string::npos;
        // A last name followed by a slash names a folder, as the system takes it: one that is
        // missing cannot be made as a file, and a file is not one.
        const bool names_a_folder = last && !rest.empty();
        struct stat entry {};
        if (fstatat(folder.get(), part.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                return errno;
            }
            if (!last) {
                // A folder on the way is missing: nothing can be made there, which the creation
                // of the file says.
                resolution.target = walked;
                resolution.target.append(part).append(rest);
                return 0;
            }
            if (checked_through_proc) {
                resolution.target = walked + part;
                return ENXIO;
            }
            if (names_a_folder) {
                return EISDIR;
            }
            if (is_on_proc(folder.get()) && ends_with(walked, "/fd/")) {
                // A process's descriptor that is not open: nothing can be made in its place.
                resolution.target = walked + part;
                return EBADF;
            }
            return end_walk(folder, walked, part, false, resolution);
        }
        if (S_ISLNK(entry.st_mode)) {
            if (links == kMaxLinkHops) {
                return ELOOP;
            }
            ++links;
            struct stat here {};
            if (fstat(folder.get(), &here) == 0 && belongs_to_a_third_user(entry, here)) {
                resolution.kind = FileKind::other;
                resolution.refusal = SharedRefusal::link;
                resolution.refused = walked + part;
                resolution.shared_folder = walked.empty() ? std::string(".") : walked;
                return 0;
            }
            if (is_on_proc(folder.get())) {
                // Taken where the system itself takes the link, which its text may not say: a
                // folder is walked on from there, a pipe or a device is written straight, and for
                // a file the text must lead to the very same.
                Descriptor end(openat(folder.get(), part.c_str(), O_PATH | O_CLOEXEC));
                struct stat found {};
                if (end.get() >= 0 && fstat(end.get(), &found) == 0) {
                    if (S_ISDIR(found.st_mode)) {
                        walked += part + "/";
                        folder.reset(end.release());
                        if (last) {
                            return end_walk(folder, walked, ".", true, resolution);
                        }
                        continue;
                    }
                    if (!S_ISREG(found.st_mode)) {
                        resolution.target = walked + part;
                        resolution.kind =
                            S_ISFIFO(found.st_mode) ? FileKind::pipe : FileKind::other;
                        return 0;
                    }
                    if (!last) {
                        return ENOTDIR;
                    }
                    through_proc = found;
                    checked_through_proc = true;
                }
            }
            const std::string text =
                read_link_at(folder.get(), part, static_cast<std::size_t>(entry.st_size));
            if (text.empty()) {
                return error_or_io();
            }
            if (!last) {
                folder_links.emplace_back(
                    rest.size() - std::min(rest.find_first_not_of('/'), rest.size()),
                    walked + part + "/");
            }
            if (text[0] == '/') {
                folder.reset(open_root());
                if (folder.get() < 0) {
                    return error_or_io();
                }
                walked = "/";
            }
            rest.insert(0, text);
            continue;
        }
        if (last) {
            if (checked_through_proc && !same_inode(entry, through_proc)) {
                resolution.target = walked + part;
                return ENXIO;
            }
            if (names_a_folder && !S_ISDIR(entry.st_mode)) {
                return ENOTDIR;
            }
            return end_walk(folder, walked, part, true, resolution);
        }
        if (!S_ISDIR(entry.st_mode)) {
            return ENOTDIR;
        }
        Descriptor next(openat(folder.get(), part.c_str(), kFolderFlags | O_NOFOLLOW));
        if (next.get() < 0) {
            return errno;
        }
        folder.reset(next.release());
        walked += part + "/";
    }
}

void let_go(Resolution& resolution) {
    for (std::intptr_t* held : {&resolution.folder, &resolution.file}) {
        if (*held >= 0) {
            (void)::close(static_cast<int>(*held));
            *held = -1;
        }
    }
}

bool folder_removed(const Resolution& where) {
    struct stat folder {};
    return where.folder >= 0 && fstat(static_cast<int>(where.folder), &folder) == 0 &&
           folder.st_nlink == 0;
}

std::size_t longest_name(const Resolution& where) {
    const long longest =
        where.folder < 0 ? -1 : fpathconf(static_cast<int>(where.folder), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : static_cast<std::size_t>(NAME_MAX);
}

int check_folder_writable(const Resolution& where) {
    return where.folder < 0 || faccessat(static_cast<int>(where.folder), ".", W_OK, 0) == 0 ? 0
                                                                                            : errno;
}

int check_writable(const Resolution& where) {
    return faccessat(static_cast<int>(where.folder), where.name.c_str(), W_OK, 0) == 0 ? 0 : errno;
}

int open_device(const Resolution& where, std::FILE*& stream) {
    errno = 0;
    stream = nullptr;
    // Without waiting for a reader, which a pipe nobody reads would have the open do for ever;
    // then writing as usual, waiting for the reader to take each piece.
    constexpr int kFlags = O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = where.folder >= 0 ? openat(static_cast<int>(where.folder), where.name.c_str(),
                                              kFlags | O_NOFOLLOW)
                                     : ::open(where.target.c_str(), kFlags);
    if (fd < 0) {
        return error_or_io();
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        (stream = fdopen(fd, "w")) == nullptr) {
        const int error_number = error_or_io();
        (void)::close(fd);
        return error_number;
    }
    return 0;
}

}  // namespace qbv::platform
