#include "driver/run.hpp"
#include "platform/arguments.hpp"

int main(int argc, char** argv) {
    return statsstats::runStatsstats(statsstats::platform::commandLineArguments(argc, argv), stdout,
                                     stderr);
}
