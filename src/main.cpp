/*
 * Hands the command line to runStatsstats, whose result is the process's exit status.
 */
#include "driver/run.hpp"

int main(int argc, char** argv) {
    return statsstats::runStatsstats(argc, argv);
}
