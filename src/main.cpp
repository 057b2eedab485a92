#include "driver/run.hpp"
#include "platform/system.hpp"

int main(int argc, char** argv) {
    return statsstats::runStatsstats(statsstats::commandLineArguments(argc, argv), stdout, stderr);
}
