// The program itself: no system call is ever made to fail.
#include "platform/faults.hpp"

namespace qbv::platform {

int injected_failure(Call /*call*/) {
    return 0;
}

}  // namespace qbv::platform
