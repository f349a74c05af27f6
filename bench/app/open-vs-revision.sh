#!/usr/bin/env bash
# Opens the same file of a million records in the window of this checkout and
# in the window of an earlier revision, alternately, and prints the median time
# from File > Open to the first breakout of each and their ratio: what the
# record list's work in the background costs the first breakout.
#
#   bench/app/open-vs-revision.sh REVISION [RUNS]
#
# The earlier revision is built once, in build-bench-revision/ (from a work
# tree of the repository); this checkout's build/ must be built already.
set -euo pipefail
cd "$(dirname "$0")/../.."

revision=${1:?usage: bench/app/open-vs-revision.sh REVISION [RUNS]}
runs=${2:-7}
export QT_QPA_PLATFORM=offscreen

base=$PWD/build-bench-revision
if [ ! -d "$base/src" ]; then
    git worktree add --detach "$base/src" "$revision" >/dev/null
else
    git -C "$base/src" checkout --quiet --detach "$revision"
fi
cmake -S "$base/src" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$base/build" --target window_bench >/dev/null

now=build/bench/app/window_bench
then=$base/build/bench/app/window_bench
file=/tmp/quillon-window-bench.txt
"$now" --long-line-mib 0 --keep >/dev/null 2>&1 # writes the file

open_ms() { # binary: the time to the first breakout, in ms
    "$1" --file "$file" --records 0 --long-line-mib 0 2>/dev/null |
        sed -n 's/^open to first breakout: \([0-9]*\) ms.*/\1/p'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

now_times=() then_times=()
for ((i = 0; i < runs; i++)); do
    then_times+=("$(open_ms "$then")")
    now_times+=("$(open_ms "$now")")
done
rm -f "$file"
now_median=$(printf '%s\n' "${now_times[@]}" | median)
then_median=$(printf '%s\n' "${then_times[@]}" | median)
echo "open to first breakout, median of $runs runs each, taken in turn:"
echo "  $(git rev-parse --short HEAD) (this checkout): $now_median ms   [${now_times[*]}]"
echo "  $(git -C "$base/src" rev-parse --short HEAD) ($revision): $then_median ms   [${then_times[*]}]"
awk -v a="$now_median" -v b="$then_median" 'BEGIN { printf "  ratio: %.2f (target <= 1.10)\n", a / b }'
