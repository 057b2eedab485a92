#!/bin/sh
# Checks the include graph of src/: each folder includes only the folders below it, the pure
# folders include no system header, and only the driver (and main) include the system folder.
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
    esac
}
for folder in statslog statistics grouping summary platform driver; do
    for file in "$folder"/*; do
        for included in $(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' "$file"); do
            case " $(allowed "$folder") " in
            *" $included "*) ;;
            *) echo "$file includes $included/"; status=1 ;;
            esac
        done
    done
done
# The system's own headers belong in platform/ alone.
if grep -n -E '^#include <(unistd|fcntl|signal|spawn|windows|io|shellapi)\.h>|^#include <sys/|^#include <csignal>' \
    statslog/* statistics/* grouping/* summary/* driver/*; then
    echo "a system header outside platform/"
    status=1
fi
[ "$status" = 0 ] && echo "layout: every include points down the graph"
exit "$status"
