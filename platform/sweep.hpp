// The leftovers of killed runs beside a target: found before the replace, removed after it
// (sweep_posix.cpp, sweep_windows.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/place.hpp"

namespace qbv::platform {

// A file of qbv's own hidden name, as it was seen: one that an earlier run of this user left when
// it was killed between naming and renaming its model (or on a file system without nameless
// files).
struct Leftover {
    std::string name;          // POSIX: its name in the folder; Windows: the name with its folder
    std::uint64_t volume = 0;  // the file system it is on
    std::uint64_t id = 0;      // the file itself, on that file system
};

// Looks beside target for leftovers, before the new model replaces the earlier one, so that a
// second name of the earlier model still shows as one: only files with qbv's own hidden name,
// regular (no link followed, nothing else opened), of this user, with a single link, and not
// one of this process's standard streams.
std::vector<Leftover> find_leftovers(const Resolution& where);

// Removes, once the new model is in place, each leftover found beside the target of where whose
// name still leads to the very file seen, still of a single link, that no live run holds (POSIX:
// its lock; Windows: it can be opened with no sharing).
void remove_leftovers(const Resolution& where, const std::vector<Leftover>& leftovers);

}  // namespace qbv::platform
