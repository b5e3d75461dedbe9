// qbv: builds an idealised crown ether, optionally around a central metal ion, from the answers
// on the console and writes every atom's coordinates to 001.xyz.
#include <cstdio>

#include "app/run.hpp"

int main() {
    return qbv::run_program(stdin, stdout, stderr, "001.xyz");
}
