#!/bin/sh
# compare_platforms.sh LINUX_BINARY WINDOWS_BINARY GENERATOR
#
# Runs the Linux build and the Windows build (under Wine) of statsstats on the same logs and
# requires the same report, messages, exit status and table from both, once CR LF is read as LF
# and the clock readings are masked; then statsstats-view (beside each statsstats) on the log
# the table names, whose page must be the same bytes on both but for the time it was made. The
# logs: the example, a log of quantized values whose statistics tie at six digits, logs of
# several shapes from the generator (one with CR LF line ends), a log of odd number spellings,
# one saved as UTF-16 without a byte order mark, which both refuse alike, and one of 18 MB,
# which both read in parts on every core. Each build runs with its platform's stand-in
# post-analysis, which prints the same line on both.
set -eu
linux=$(realpath "$1")
windows=$(realpath "$2")
linux_view=$(dirname "$linux")/statsstats-view
windows_view=$(dirname "$windows")/statsstats-view.exe
generator=$(realpath "$3")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export WINEDEBUG=-all

mkdir "$work/logs"
cp "$root/examples/statslog.csv" "$work/logs/example.csv"
cp "$root/tests/fixtures/summary_log.csv" "$work/logs/summary-fixture.csv"
"$generator" 7 5 3 11 >"$work/logs/three-rates.csv"
"$generator" 60 2 9 12 >"$work/logs/nine-rates.csv"
"$generator" 25 16 2 13 | sed 's/$/\r/' >"$work/logs/crlf.csv"
"$generator" 640 16 2 14 >"$work/logs/read-in-parts.csv"

# One data line: the named columns set (number=value ...), every other column 0.
line() {
    awk -v columns="$*" 'BEGIN {
        for (c = 1; c <= 196; c++) v[c] = "0"
        n = split(columns, parts, " ")
        for (i = 1; i <= n; i++) { split(parts[i], kv, "="); v[kv[1]] = kv[2] }
        out = v[1]
        for (c = 2; c <= 196; c++) out = out "," v[c]
        print out
    }'
}

# Twenty values of which eight are base + 1.5625, four base and eight base - 1.5625: their
# kurtosis is exactly 1.128125, a tie that only a correctly rounded square root settles the
# same way everywhere. In the columns of the mean, the PSD peak and the 99 % frequencies.
{
    echo "header"
    i=0
    for value in 1001.5625 1000 998.4375 1001.5625 998.4375 1001.5625 1000 998.4375 \
        1001.5625 998.4375 1001.5625 1000 998.4375 1001.5625 998.4375 1001.5625 1000 \
        998.4375 1001.5625 998.4375; do
        i=$((i + 1))
        line "1=run$i.dat 2=1 4=51200 13=0 17=Strain 18=$value 171=$value 193=$value"
    done
} >"$work/logs/quantized.csv"

# A log saved as UTF-16 without a byte order mark: refused on both, with the same message.
iconv -f UTF-8 -t UTF-16LE "$work/logs/three-rates.csv" >"$work/logs/utf16-without-mark.csv"

# Number spellings at the edges of what the reader takes, and lines it skips.
{
    echo "header"
    for value in 1e39 -1e39 -0 .5 5. 1.5d3 2D-2 0x1p3 inf nan 1e-46 "+3" "   7" \
        1.00000005960464477539062501 123456789012345678901234567890 3.4028236e38; do
        line "1=f.dat 2=2 4=1000.0 13=1 17=Volts 14=$value 15=$value 16=$value 18=$value \
            19=$value 20=$value 21=$value 22=$value 23=$value 38=$value 171=$value 193=$value"
    done
    echo "short,line"
    line "1=g.dat 2=2 4=1000 13=0 186=1 187=2 188=-1"
} >"$work/logs/odd-numbers.csv"

# Runs BINARY (with RUNNER) on LOG in a fresh folder holding the stand-in post-analysis, and
# keeps what it wrote, CR LF read as LF and the times masked, under OUT; then VIEW on the table
# there, its page kept as it is but for the time it was made, and the page's path masked in what
# it says.
run() {
    runner=$1 binary=$2 hook=$3 log=$4 out=$5 view=$6
    mkdir -p "$out/run"
    cp "$log" "$out/run/log.csv"
    cp "$hook" "$out/run/ruvo-postanalysis.bat"
    chmod +x "$out/run/ruvo-postanalysis.bat"
    status=0
    (cd "$out/run" && PATH="$out/run:$PATH" $runner "$binary" log.csv >../stdout 2>../stderr) ||
        status=$?
    echo "$status" >"$out/status"
    for file in stdout stderr run/statsstatslog.csv; do
        [ -f "$out/$file" ] || continue
        sed -e 's/\r$//' \
            -e 's/^\(starttime\|endtime\|elapsed seconds\|elapsed minutes\):\t.*/\1:\t#/' \
            "$out/$file" >"$out/$(basename "$file").text"
    done
    [ -f "$out/run/statsstatslog.csv" ] || return 0
    status=0
    (cd "$out/run" && $runner "$view" >../view-stdout 2>../view-stderr) || status=$?
    echo "$status" >"$out/view-status"
    sed -e 's/\r$//' -e 's/^wrote .*statsstatslog\.html: /wrote PAGE: /' -e 's/\.exe//g' \
        "$out/view-stdout" >"$out/view-stdout.text"
    sed -e 's/\r$//' -e 's/\.exe//g' "$out/view-stderr" >"$out/view-stderr.text"
    if [ -f "$out/run/statsstatslog.html" ]; then
        sed -e 's|<time datetime="[^"]*">[^<]*</time>|<time>#</time>|' \
            "$out/run/statsstatslog.html" >"$out/statsstatslog.html.page"
    fi
}

failed=0
for log in "$work"/logs/*.csv; do
    name=$(basename "$log" .csv)
    run "" "$linux" "$root/examples/ruvo-postanalysis.bat" "$log" "$work/linux/$name" \
        "$linux_view"
    run wine "$windows" "$root/examples/windows/ruvo-postanalysis.bat" "$log" "$work/windows/$name" \
        "$windows_view"
    for file in status stdout.text stderr.text statsstatslog.csv.text view-status \
        view-stdout.text view-stderr.text statsstatslog.html.page; do
        [ -f "$work/linux/$name/$file" ] || [ -f "$work/windows/$name/$file" ] || continue
        if ! cmp -s "$work/linux/$name/$file" "$work/windows/$name/$file"; then
            echo "compare_platforms: $name: $file differs between Linux and Windows:" >&2
            diff "$work/linux/$name/$file" "$work/windows/$name/$file" | head -20 >&2 || true
            failed=1
        fi
    done
    status=$(cat "$work/linux/$name/status")
    if [ -f "$work/linux/$name/statsstatslog.csv.text" ]; then
        page=$(wc -c <"$work/linux/$name/statsstatslog.html.page")
        rows=$(($(wc -l <"$work/linux/$name/statsstatslog.csv.text") - 1))
        echo "compare_platforms: $name: the same on both ($rows rows, status $status;" \
            "page: $page bytes, status $(cat "$work/linux/$name/view-status"))"
    else
        echo "compare_platforms: $name: the same on both (no table, status $status; no page)"
    fi
done
exit $failed
