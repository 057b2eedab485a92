#!/bin/sh
# Checks the include graph of src/: each folder includes only the folders below it, main only the
# driver, and the pure folders neither the system's headers nor the standard library's threads,
# files and entropy (<random>: random_device reads the system's) (those belong to platform/ and
# the driver).
#
#   statslog  <-  grouping  <-  summary  <-  driver  ->  platform
#   statistics <--------------'
set -eu
cd "$(dirname "$0")/../src"
status=0
allowed() {  # FOLDER: the project folders its files may include
    case $1 in
    statslog) echo "statslog" ;;
    statistics) echo "statistics" ;;
    grouping) echo "grouping statslog" ;;
    summary) echo "summary grouping statistics statslog" ;;
    platform) echo "platform" ;;
    driver) echo "driver platform summary grouping statistics statslog" ;;
    main) echo "driver" ;;
    esac
}
# The folder each project include names, however it is spelled ("../x/y.hpp", "#  include").
includes() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(\.\.\/\)*\([^/"]*\)\/.*/\2/p' "$1"
}
check() {  # FILE FOLDER
    for included in $(includes "$1"); do
        case " $(allowed "$2") " in
        *" $included "*) ;;
        *) echo "$1 includes $included/"; status=1 ;;
        esac
    done
}
for folder in statslog statistics grouping summary platform driver; do
    for file in "$folder"/*; do check "$file" "$folder"; done
done
check main.cpp main
if grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd|fcntl|signal|spawn|windows|io|shellapi|sys/[a-z]+|csignal|thread|mutex|atomic|future|condition_variable|barrier|latch|semaphore|stop_token|filesystem|fstream|random)(\.h)?>' \
    statslog/* statistics/* grouping/* summary/*; then
    echo "a header of the system, of threads, of files or of its entropy outside platform/ and the driver"
    status=1
fi
if grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd|fcntl|signal|spawn|windows|io|shellapi|sys/[a-z]+|csignal)(\.h)?>' \
    driver/* main.cpp; then
    echo "a system header outside platform/"
    status=1
fi
[ "$status" = 0 ] && echo "layout: every include points down the graph"
exit "$status"
