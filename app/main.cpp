// qbv: builds an idealised crown ether, optionally around a central metal ion, from the answers
// on the console and writes every atom's coordinates to 001.xyz.
#include <cstdio>

#include "app/interruption.hpp"
#include "app/run.hpp"
#include "app/window_pause.hpp"

int main() {
    qbv::catch_interruptions();
    const int status = qbv::run_program(stdin, stdout, stderr, "001.xyz");
    if (status != 0 && qbv::interrupted()) {
        qbv::end_as_interrupted();
    }
    // A window that closes with the program stays until its reader has seen how the run ended.
    qbv::pause_if_window_closes_with_program(stdout, status);
    return status;
}
