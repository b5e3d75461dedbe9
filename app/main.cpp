// qbv: builds an idealised crown ether, optionally around a central metal ion, from the answers
// on the console and writes every atom's coordinates to 001.xyz.
#include <cstdio>
#include <exception>

#include "app/run.hpp"

int main() {
    try {
        qbv::run(stdin, stdout, "001.xyz");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qbv: %s\n", e.what());
        return 1;
    }
}
