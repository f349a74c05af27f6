#!/usr/bin/env bash
# Times quillon-check against `wc -l` on the same file in one run: a
# generated file of a million records mixing all thirteen layouts, fixed and
# delimited, about one in twenty faulty (the file of check-vs-gawk.sh). Prints
# the best and the median wall time of several runs, the processor time, the
# peak memory, the ratio to `wc -l` and, for --json, the output rate. Another
# build's checker (an earlier revision, say) can run beside it.
#   bench/segments/check-vs-wc.sh [BUILD_DIR] [RECORDS] [RUNS] [OTHER_CHECKER]
# With RECORDS at 9000000 or so the file is about a gigabyte: the peak memory
# then shows that it stays flat.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
records=${2:-1000000}
runs=${3:-7}
other=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/segments/quillon-make-records" --count "$records" --faulty 5 >"$work/records.txt"
check=$build/tools/quillon-check/quillon-check

python3 - "$work/records.txt" "$runs" "$check" "$other" <<'PY'
import os, statistics, subprocess, sys, time

records, runs, check, other = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
size = os.path.getsize(records)
print(f"input: {size / 1e6:.1f} MB, {runs} runs each, output to /dev/null")

def output_bytes(command):
    with subprocess.Popen(command, stdout=subprocess.PIPE) as process:
        total = 0
        while chunk := process.stdout.read(1 << 20):
            total += len(chunk)
    return total

def measure(command):
    # /usr/bin/time reports the peak memory of the command alone (a child of
    # this script would carry the script's own into its figure).
    walls, cpus, peaks = [], [], []
    peak_file = os.path.join(os.path.dirname(records), "peak")
    for _ in range(runs):
        pid = os.fork()
        if pid == 0:
            null = os.open(os.devnull, os.O_WRONLY)
            os.dup2(null, 1)
            os.execv("/usr/bin/time", ["time", "-f", "%M", "-o", peak_file] + command)
        start = time.perf_counter()
        _, _, usage = os.wait4(pid, 0)
        walls.append(time.perf_counter() - start)
        cpus.append(usage.ru_utime + usage.ru_stime)
        peaks.append(int(open(peak_file).read().split()[-1]) / 1024)
    return min(walls), statistics.median(walls), min(cpus), max(peaks)

rows = [("wc -l", ["wc", "-l", records], None)]
for label, program in (("quillon-check", check), ("other", other)):
    if program:
        rows.append((f"{label}", [program, records], None))
        rows.append((f"{label} --json", [program, "--json", records], output_bytes([program, "--json", records])))

baseline = None
print(f"{'':24s} {'best s':>8s} {'median s':>9s} {'cpu s':>7s} {'peak MiB':>9s} {'x wc -l':>8s} {'GB/s out':>9s}")
for label, command, out in rows:
    best, median, cpu, peak = measure(command)
    baseline = baseline or best
    rate = f"{out / best / 1e9:9.2f}" if out else f"{'':9s}"
    print(f"{label:24s} {best:8.3f} {median:9.3f} {cpu:7.3f} {peak:9.1f} {best / baseline:8.1f} {rate}")
    if out:
        print(f"{'':24s} ({out / 1e9:.2f} GB of JSON Lines; {out / median / 1e9:.2f} GB/s at the median)")
PY
