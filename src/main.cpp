#include "driver/run.hpp"
#include "driver/system.hpp"

int main(int argc, char** argv) {
    return statsstats::runStatsstats(statsstats::commandLineArguments(argc, argv), stdout, stderr);
}
