#!/usr/bin/env bash
# Times quillon-check against gawk doing the same job (bench/segments/check.awk)
# on a generated file of a million records mixing all thirteen layouts, fixed
# and delimited, about one in twenty faulty. Prints both times, peak memory and
# the ratio.
#   bench/segments/check-vs-gawk.sh [BUILD_DIR] [RECORDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
records=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/segments/quillon-make-records" --count "$records" --faulty 5 >"$work/records.txt"
"$build/bench/segments/quillon-make-records" --gawk-layouts >"$work/layouts.awk"
size=$(stat -c %s "$work/records.txt")
printf 'input: %d records, %.1f MB\n' "$records" "$(echo "$size / 1000000" | bc -l)"

# Best of three runs; prints "seconds peak-KiB".
measure() {
    local best="" line
    for _ in 1 2 3; do
        line=$( { /usr/bin/time -f '%e %M' "$@" >/dev/null; } 2>&1 | tail -n 1)
        if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN{exit !(a<b)}'; then
            best=$line
        fi
    done
    echo "$best"
}

check=$(measure "$build/tools/quillon-check/quillon-check" "$work/records.txt" || true)
peer=$(measure env LC_ALL=C gawk -f "$work/layouts.awk" -f "$here/check.awk" "$work/records.txt")

read -r check_s check_kb <<<"$check"
read -r peer_s peer_kb <<<"$peer"
printf 'quillon-check: %6.2f s  peak %6.1f MiB\n' "$check_s" "$(echo "$check_kb / 1024" | bc -l)"
printf 'gawk:          %6.2f s  peak %6.1f MiB\n' "$peer_s" "$(echo "$peer_kb / 1024" | bc -l)"
printf 'ratio (gawk / quillon-check): %.1f\n' "$(echo "$peer_s / ($check_s + 0.005)" | bc -l)"
echo "gawk's count:  $(LC_ALL=C gawk -f "$work/layouts.awk" -f "$here/check.awk" "$work/records.txt")"
echo "quillon-check: $("$build/tools/quillon-check/quillon-check" "$work/records.txt" | tail -n 1 | sed 's/^ *//')"
