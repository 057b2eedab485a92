/*
 * Starts statsstats-view and returns its run's exit status.
 */
#include "driver/view_run.hpp"

int main(int argc, char** argv) {
    return statsstats::runStatsstatsView(argc, argv);
}
