#!/bin/sh
# Stand-in for a site's post-analysis. statsstats runs it through /bin/sh after each run, from
# the directory it was run in; a real site puts its own script of this name on PATH.
if [ -f statsstatslog.csv ]; then
    rows=$(($(wc -l < statsstatslog.csv) - 1))
    echo "ruvo-postanalysis: found statsstatslog.csv with $rows rows"
else
    echo "ruvo-postanalysis: no statsstatslog.csv here"
fi
# The page of the log the table names, statsstatslog.html: the one line a site adds to its own
# post-analysis is `statsstats-view`. Here it is the one beside the examples folder, as the
# archive unpacks, or else one found on PATH.
view=$(dirname "$0")/../statsstats-view
[ -x "$view" ] || view=$(command -v statsstats-view || true)
if [ -n "$view" ]; then
    "$view"
fi
