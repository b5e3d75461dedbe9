// Where a test build makes the program's system calls fail, one call at a time, to show that each
// failure leaves the earlier model and nothing else. The program itself never fails one on purpose.
#pragma once

#include <functional>

namespace qbv::platform {

// The calls that keep a model safe, each of which a test can make fail where the system makes it:
// the unfinished file's creation, the creation of a file without a name in particular (POSIX;
// EOPNOTSUPP stands for a file system without nameless files), its permissions, the link that
// names a nameless file (POSIX), the rename and the close; the swap of two names in one step
// (POSIX renameat2), where EINVAL or ENOSYS stand for a system without it; and the system's
// random bits of a hidden name (POSIX), whose failure falls back to the C++ library's source.
enum class Call { create, nameless, mode, link, rename, close, entropy, swap };

// The errno that the call is to fail with, or 0 to let it run. Always 0 in the program itself; in
// the test build, what inject_failure() set, or else the environment variable QBV_FAIL
// ("<call>:<errno>", such as "rename:5") of the test executable qbv_faulty.
int injected_failure(Call call);

// Test build only (faults.cpp; the program has none): makes call fail with error_number from now on
// (0: no longer).
void inject_failure(Call call, int error_number);

// Test build only: runs action each time the call is about to be made, where its failure is asked
// for, until an empty action is given, so that a test can act between the steps that keep a model
// safe.
void before_call(Call call, std::function<void()> action);

}  // namespace qbv::platform
