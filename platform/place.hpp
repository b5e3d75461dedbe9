// Where a name leads: what is there, whether the shared-folder rules refuse it, the folder that
// holds it (held, so that every later step acts there), and writing straight to a device or pipe
// found there (place_posix.cpp, place_windows.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qbv::platform {

// What a name leads to: nothing, a file, a folder, a pipe (FIFO), or a device or socket.
enum class FileKind { absent, regular, directory, pipe, other };

// Why a name in a shared folder (sticky, and writable by others or the group: /tmp) is not used.
// A link is followed there only when it belongs to the runner or to the folder's owner, as the
// kernel's protected_symlinks has it. A file is replaced only when it is the runner's own, or the
// folder owner's and the runner may rename over it (root): a third user's file is never
// replaced, not by root nor by the folder's owner, whom the kernel would let (link, file), and a
// file of the folder's owner is refused for a runner the sticky bit does not let replace it
// (owners_file).
enum class SharedRefusal { none, link, file, owners_file };

// Where a name leads, looked at now.
struct Resolution {
    std::string target;  // the chain's last name: the name itself when it is no link
    // Where a model written for it lands: the identity of the target's folder (its device and
    // inode on POSIX) with the target's own name, so that two chains leading to the same place
    // compare equal whatever their text. Empty when the folder cannot be looked at.
    std::string landing;
    FileKind kind = FileKind::absent;  // what a plain open of the name itself would find
    SharedRefusal refusal = SharedRefusal::none;
    std::string refused;        // the link or file so refused, as named on the way
    std::string shared_folder;  // the shared folder it lies in
    // The folder that holds the target, held from the walk on (POSIX: a descriptor), and the
    // target's own name in it: every later step acts there, and never looks the path up again.
    // -1 where the walk did not reach it (a folder on the way is missing), and on Windows.
    std::intptr_t folder = -1;
    std::string name;
    std::string folder_name;  // that folder as named on the way ("." for the current one)
    // What is at the target, held as a place in the file system that opens nothing (POSIX: an
    // O_PATH descriptor), and who it is: its device and inode, as a later look must find them
    // again. -1 and 0 where nothing is there, and on Windows.
    std::intptr_t file = -1;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Walks path one name at a time as the system does, following each symbolic link met, folders'
// links too (at most 40, the system's own limit, then ELOOP), and applying the shared-folder rules
// to every one of them, and ends holding the folder of the target and what is there. An absolute
// name starts at the root, "/" itself. A last name followed by a slash must be a folder, as for
// the system: EISDIR where nothing is there, ENOTDIR for anything else. ENXIO when the chain ends
// in something that is no file name (a link of /proc such as "pipe:[...]") while a plain open
// would find a file, EBADF where it ends in a descriptor of /proc that is not open
// (/proc/self/fd/9). What resolution held before is let go first. On Windows a link is taken as
// the file it is: the target is path.
int resolve(const std::string& path, Resolution& resolution);

// The folder and the file of a resolution no longer held.
void let_go(Resolution& resolution);

// Whether the folder that where holds has since been removed: nothing can be named in it any
// more. Always false on Windows.
bool folder_removed(const Resolution& where);

// The longest name a file may have in the folder that where holds, in bytes (POSIX: the file
// system's own limit); no limit on Windows, where names are not counted in bytes.
std::size_t longest_name(const Resolution& where);

// 0 when the target of where may be written by this process, else the reason (EACCES, EROFS...).
int check_writable(const Resolution& where);

// 0 when this process may make files in the folder that where holds, else the reason (EACCES,
// EROFS...). Always 0 on Windows, and where the walk did not reach the folder.
int check_folder_writable(const Resolution& where);

// Opens a device or a pipe at path for writing straight to it, in text mode, without waiting for
// a reader: ENXIO for a pipe that nobody reads.
// On POSIX it is opened by its name in the folder that where holds, never following a link put
// there since; a device that the walk met as a link of /proc (/dev/stdout) by that link.
int open_device(const Resolution& where, std::FILE*& stream);

}  // namespace qbv::platform
