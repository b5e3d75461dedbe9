// What the Windows files of the platform share (windows.cpp).
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace qbv::platform {

// Windows' reason for a failed call, as the errno value a message can name.
int errno_of(DWORD system_error);
// The reason for the call that has just failed, as errno_of gives it.
int last_errno();
// text, in the system's code page, as the wide characters Windows' calls take.
std::wstring wide(const std::string& text);

// Marks the file to be deleted when its last handle closes, or lifts that mark.
bool delete_on_close(HANDLE handle, bool deleted);

// The volume and the 128-bit file id that together name one file, or false for no disk file.
bool identify(HANDLE handle, FILE_ID_INFO& id);
// Whether two identities name one file.
bool same_identity(const FILE_ID_INFO& a, const FILE_ID_INFO& b);

// Writes text to handle as it is, with no C runtime stream in between; whatever it fails with.
void write_all(HANDLE handle, const char* text, std::size_t size);

// A handle that the console itself serves: a redirected stream (a file, a pipe, NUL) has no
// console mode.
bool on_console(DWORD which);

}  // namespace qbv::platform
