// Where a name leads on Linux: the walk by descriptor, a name at a time, and what its end allows.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

#include "platform/shared.hpp"

namespace qbv::platform {

namespace {
// Links followed from a name before the chain counts as a loop, as the system counts them.
constexpr int kMaxLinkHops = 40;
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;  // ENOTDIR for anything else

// A folder others may write to but whose entries only their owners may remove (/tmp), where the
// kernel trusts neither links nor files of a third user.
bool is_shared_folder(const struct stat& folder) {
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) != 0 &&
           (folder.st_mode & (S_IWOTH | S_IWGRP)) != 0;
}

// Whether the entry, in a shared folder looked at as folder, is neither this user's nor its
// owner's.
bool belongs_to_a_third_user(const struct stat& entry, const struct stat& folder) {
    return is_shared_folder(folder) && entry.st_uid != geteuid() && entry.st_uid != folder.st_uid;
}

// Whether the folder is of /proc, whose links lead where the system knows, which their text may not
// say: "pipe:[...]", a name that ends in " (deleted)".
bool is_on_proc(int folder) {
    struct statfs system {};
    return fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

std::string named_folder(const std::string& walked) {
    return walked.empty() ? std::string(".") : walked;
}

// The walk's end in its folder: what is there, held as a place and looked at through it, so that it
// is the very file a later step compares with.
Refusal end_walk(Descriptor& folder, const std::string& walked, const std::string& part,
                 bool present, Place& place) {
    if (present) {
        Descriptor file(openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat entry {};
        if (!file.held() || fstat(file.get(), &entry) != 0) {
            return {Step::walk, error_or_io()};
        }
        place.kind = S_ISREG(entry.st_mode)    ? FileKind::regular
                     : S_ISDIR(entry.st_mode)  ? FileKind::directory
                     : S_ISFIFO(entry.st_mode) ? FileKind::pipe
                                               : FileKind::other;
        place.device = entry.st_dev;
        place.inode = entry.st_ino;
        place.file = std::move(file);
    }
    place.target = walked + part;
    place.folder_name = named_folder(walked);
    place.name = part;
    place.folder = std::move(folder);
    return {};
}

}  // namespace

Refusal walk(const std::string& path, Place& place) {
    place = Place{};
    const bool absolute = !path.empty() && path[0] == '/';
    // An absolute name starts at the root itself, whatever the folders above this one allow.
    Descriptor folder(::open(absolute ? "/" : ".", kFolderFlags));
    if (!folder.held()) {
        return {Step::walk, error_or_io()};
    }
    std::string walked = absolute ? "/" : "";  // the folder reached, as named on the way
    std::string rest = path;                   // what is left to walk from there
    int links = 0;
    // A folder's link is named as itself in what was walked once its text is walked: the length of
    // what is then left, and that name.
    std::vector<std::pair<std::size_t, std::string>> folder_links;
    // What the system finds through a link of /proc to a file: the end of its text must be it.
    std::optional<struct stat> through_proc;
    for (;;) {
        rest.erase(0, rest.find_first_not_of('/'));
        while (!folder_links.empty() && rest.size() <= folder_links.back().first) {
            walked = folder_links.back().second;
            folder_links.pop_back();
        }
        if (rest.empty()) {
            // The path ends in a folder ("/", "models/"): it is the target itself.
            return end_walk(folder, walked, ".", true, place);
        }
        const std::size_t stop = rest.find('/');
        const std::string part = rest.substr(0, stop);
        rest.erase(0, stop);
        const bool last = rest.find_first_not_of('/') == std::string::npos;
        // A last name and a slash name a folder: a missing one is no file, and a file no folder.
        const bool names_a_folder = last && !rest.empty();
        struct stat entry {};
        if (fstatat(folder.get(), part.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                return {Step::walk, errno};
            }
            if (!last) {
                // A folder on the way is missing: nothing can be made there, as creation says.
                place.target = walked.append(part).append(rest);
                return {};
            }
            if (through_proc) {
                return {Step::no_file_name, 0, walked + part};
            }
            if (names_a_folder) {
                return {Step::walk, EISDIR};
            }
            if (is_on_proc(folder.get()) && walked.size() >= 4 &&
                walked.compare(walked.size() - 4, 4, "/fd/") == 0) {
                // A process's descriptor that is not open: nothing can be made in its place.
                return {Step::closed_descriptor, 0, walked + part};
            }
            return end_walk(folder, walked, part, false, place);
        }
        if (S_ISLNK(entry.st_mode)) {
            if (++links > kMaxLinkHops) {
                return {Step::walk, ELOOP};
            }
            struct stat here {};
            if (fstat(folder.get(), &here) == 0 && belongs_to_a_third_user(entry, here)) {
                return {Step::shared_link, 0, walked + part, named_folder(walked)};
            }
            if (is_on_proc(folder.get())) {
                // Taken where the system takes it: a folder is walked on from there, a pipe or a
                // device written straight, and for a file the text must lead to the very same.
                Descriptor end(openat(folder.get(), part.c_str(), O_PATH | O_CLOEXEC));
                struct stat found {};
                if (end.held() && fstat(end.get(), &found) == 0) {
                    if (S_ISDIR(found.st_mode)) {
                        walked += part + "/";
                        folder = std::move(end);
                        continue;  // to its end, "." in it, where it is the last name
                    }
                    if (!S_ISREG(found.st_mode)) {
                        place.target = walked + part;
                        place.kind = S_ISFIFO(found.st_mode) ? FileKind::pipe : FileKind::other;
                        place.device = found.st_dev;
                        place.inode = found.st_ino;
                        return {};
                    }
                    if (!last) {
                        return {Step::walk, ENOTDIR};
                    }
                    through_proc = found;
                }
            }
            // Its text, whole however long (a link of /proc shows a length of 0).
            std::string text(static_cast<std::size_t>(entry.st_size) + 1, '\0');
            ssize_t length = 0;
            while ((length = readlinkat(folder.get(), part.c_str(), &text[0], text.size())) >= 0 &&
                   static_cast<std::size_t>(length) == text.size()) {
                text.resize(text.size() * 2);
            }
            if (length <= 0) {
                return {Step::walk, error_or_io()};
            }
            text.resize(static_cast<std::size_t>(length));
            if (!last) {
                folder_links.emplace_back(
                    rest.size() - std::min(rest.find_first_not_of('/'), rest.size()),
                    walked + part + "/");
            }
            if (text[0] == '/') {
                folder.reset(::open("/", kFolderFlags));
                if (!folder.held()) {
                    return {Step::walk, error_or_io()};
                }
                walked = "/";
            }
            rest.insert(0, text);
            continue;
        }
        if (last) {
            if (through_proc && !same_inode(entry, *through_proc)) {
                return {Step::no_file_name, 0, walked + part};
            }
            if (names_a_folder && !S_ISDIR(entry.st_mode)) {
                return {Step::walk, ENOTDIR};
            }
            return end_walk(folder, walked, part, true, place);
        }
        folder.reset(openat(folder.get(), part.c_str(), kFolderFlags | O_NOFOLLOW));
        if (!folder.held()) {
            return {Step::walk, errno};
        }
        walked += part + "/";
    }
}

void DescriptorSystem::close(int fd) {
    (void)::close(fd);
}

bool same_inode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string proc_name(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

Refusal shared_rule(const Place& place) {
    struct stat entry {};
    struct stat folder {};
    if (!place.file.held() || fstat(place.file.get(), &entry) != 0 ||
        fstat(place.folder.get(), &folder) != 0) {
        return {};
    }
    if (belongs_to_a_third_user(entry, folder)) {
        return {Step::shared_file, 0, place.target, place.folder_name};
    }
    const uid_t user = geteuid();
    if (S_ISREG(entry.st_mode) && is_shared_folder(folder) && entry.st_uid != user && user != 0) {
        return {Step::owners_file, 0, place.target, place.folder_name};
    }
    return {};
}

int check_writable(const Place& place) {
    return faccessat(place.folder.get(), place.name.c_str(), W_OK, 0) == 0 ? 0 : errno;
}

Refusal room_for_a_hidden_name(const Place& place) {
    if (!place.folder.held()) {
        return {};
    }
    const long most = fpathconf(place.folder.get(), _PC_NAME_MAX);  // the file system's, in bytes
    const std::size_t longest_name = most > 0 ? static_cast<std::size_t>(most) : NAME_MAX;
    const std::size_t added = new_hidden_name(place.name).size() - place.name.size();
    Refusal refused(Step::length, ENAMETOOLONG, place.target);
    refused.name_bytes = place.name.size();
    refused.longest = longest_name > added ? longest_name - added : 0;
    return refused.name_bytes > refused.longest ? refused : Refusal{};
}

Refusal folder_writable(const Place& place) {
    if (!place.folder.held() || faccessat(place.folder.get(), ".", W_OK, 0) == 0) {
        return {};
    }
    return {Step::folder, errno, {}, place.folder_name};
}

Refusal moved_since(const Place& now, const Place& before) {
    struct stat reached {};
    struct stat held {};
    if (now.folder.held() && fstat(now.folder.get(), &reached) == 0 &&
        fstat(before.folder.get(), &held) == 0 && same_inode(reached, held) &&
        now.name == before.name) {
        return {};
    }
    // Nothing can be named in a folder that was removed, as the system says; a path that now
    // leads elsewhere, or no longer reaches the folder held, has changed.
    const bool removed = fstat(before.folder.get(), &held) == 0 && held.st_nlink == 0;
    return !now.folder.held() && removed ? Refusal{Step::rename, ENOENT} : Refusal{Step::changed};
}

Refusal open_straight(const Place& place, std::FILE*& stream) {
    errno = 0;
    // Not waiting for a reader (for ever, where nobody reads), then waiting for the reader to take
    // each piece as usual: O_NONBLOCK is the only status flag it is opened with. No O_TRUNC: what
    // is opened may be a file put in the pipe's place since, which must be left as it is.
    constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor fd(place.folder.held()
                      ? openat(place.folder.get(), place.name.c_str(), kFlags | O_NOFOLLOW)
                      : ::open(place.target.c_str(), kFlags));
    struct stat opened {};
    if (!fd.held() || fstat(fd.get(), &opened) != 0) {
        const int error_number = error_or_io();
        const bool no_reader = error_number == ENXIO && place.kind == FileKind::pipe;
        return no_reader ? Refusal{Step::no_reader} : Refusal{Step::target, error_number};
    }
    if (opened.st_dev != place.device || opened.st_ino != place.inode) {
        return Step::changed;  // another file has taken the place of the pipe or device walked to
    }
    if (fcntl(fd.get(), F_SETFL, 0) != 0 || (stream = fdopen(fd.get(), "w")) == nullptr) {
        return {Step::target, error_or_io()};
    }
    (void)fd.release();
    return {};
}

}  // namespace qbv::platform
