#!/usr/bin/env bash
# Checks that quillon-check writes, byte for byte, what an earlier revision
# wrote, with the same exit status: on every file in examples/ and on
# generated files of every layout in each encoding (Windows-1252, UTF-8,
# UTF-16 LE and BE) and each line break (LF, CR LF, CR, mixed), with and
# without non-ASCII text, bad bytes, a NUL or a final break; as files, several
# at once and through a pipe that delivers the bytes in pieces cut anywhere;
# plain, --json and --json --only-mismatches.
#   bench/segments/compare-with-revision.sh [BUILD_DIR] [REVISION]
# The revision is built (Release) in a scratch folder under /tmp, kept there
# for the next run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
revision=${2:-d4e10bb}
scratch=/tmp/quillon-revision-$revision
new=$build/tools/quillon-check/quillon-check

if [ ! -d "$scratch/src" ]; then
    git -C "$root" worktree add --detach "$scratch/src" "$revision" >/dev/null
fi
if [ ! -x "$scratch/build/tools/quillon-check/quillon-check" ]; then
    cmake -S "$scratch/src" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$scratch/build" --target quillon-check >/dev/null
fi
old=$scratch/build/tools/quillon-check/quillon-check

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/segments/quillon-make-records" --count 6000 --faulty 8 --seed 21 >"$work/base.txt"

python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
base = open(f"{work}/base.txt", "rb").read().decode("ascii").splitlines()
random.seed(21)

def accented(line):
    # Non-ASCII characters here and there: some outside the BMP, whose two
    # UTF-16 units count as two characters.
    chars = list(line)
    for _ in range(3):
        if len(chars) > 10:
            chars[random.randrange(6, len(chars))] = random.choice("éÿ€‘’ž😀√")
    return "".join(chars)

lines = [accented(l) if i % 4 == 1 else l for i, l in enumerate(base)]
breaks = {"lf": ["\n"], "crlf": ["\r\n"], "cr": ["\r"], "mixed": ["\n", "\r\n", "\r", "\n\r"]}
for name, choices in breaks.items():
    text = "".join(l + random.choice(choices) for l in lines)
    ascii_text = "".join(l + random.choice(choices) for l in base)
    files = {
        "cp1252": text.encode("cp1252", errors="replace"),
        "cp1252-ascii": ascii_text.encode("ascii"),
        "utf8": b"\xef\xbb\xbf" + text.encode("utf-8"),
        "utf16le": b"\xff\xfe" + text.encode("utf-16-le"),
        "utf16be": b"\xfe\xff" + text.encode("utf-16-be"),
    }
    for encoding, data in files.items():
        open(f"{work}/{encoding}-{name}.txt", "wb").write(data)
        open(f"{work}/{encoding}-{name}-nofinal.txt", "wb").write(data.rstrip(b"\r\n\0"))

# The odd ones: bad bytes, a character cut short by the end, a NUL, bytes
# that Windows-1252 leaves open, an odd UTF-16 byte, empty files.
utf8 = b"\xef\xbb\xbf" + "".join(l + "\r\n" for l in lines[:3000]).encode("utf-8")
odd = {
    "utf8-bad-bytes": utf8.replace(b"A", b"\xe2\x82", 50).replace(b"B", b"\xff", 50),
    "utf8-cut-at-end": utf8 + lines[5].encode() + b"\xf0\x9f\x98",
    "utf8-bom-only": b"\xef\xbb\xbf",
    "nul-in-middle": "".join(l + "\n" for l in base[:4000]).encode() + b"ab\0cd\nef\n" + base[1].encode(),
    "cp1252-open-bytes": "".join(l + "\n" for l in base[:3000]).encode().replace(b"C", b"\x81\x8d\x8f\x90\x9d", 40),
    "utf16le-odd-byte": b"\xff\xfe" + "".join(l + "\n" for l in lines[:2000]).encode("utf-16-le") + b"A",
    "empty": b"",
    "breaks-only": b"\r\n\n\r\r\n",
}
for name, data in odd.items():
    open(f"{work}/{name}.txt", "wb").write(data)
PY

# Feeds a file to standard input in pieces of random sizes, cut anywhere.
feed_in_pieces() {
    python3 - "$1" <<'PY'
import os, random, sys, time
data = open(sys.argv[1], "rb").read()
random.seed(len(data))
at = 0
while at < len(data):
    size = random.choice([1, 2, 3, 7, 100, 4096, 70000])
    os.write(1, data[at:at + size])
    at += size
    if random.random() < 0.01:
        time.sleep(0.001)  # let the reader see a short read
PY
}

compared=0
differing=0
compare() { # label, then the arguments for both checkers (the output is compared)
    local label=$1
    shift
    local status_old=0 status_new=0
    "$old" "$@" >"$work/old.out" 2>"$work/old.err" || status_old=$?
    "$new" "$@" >"$work/new.out" 2>"$work/new.err" || status_new=$?
    compared=$((compared + 1))
    if ! cmp -s "$work/old.out" "$work/new.out" || ! cmp -s "$work/old.err" "$work/new.err" ||
        [ "$status_old" != "$status_new" ]; then
        differing=$((differing + 1))
        echo "DIFFERS: $label (status $status_old / $status_new)"
        cmp "$work/old.out" "$work/new.out" | head -n 1 || true
    fi
}
compare_piped() { # label, file, checker arguments
    local label=$1 file=$2
    shift 2
    local status_old=0 status_new=0
    feed_in_pieces "$file" | "$old" "$@" - >"$work/old.out" 2>&1 || status_old=$?
    feed_in_pieces "$file" | "$new" "$@" - >"$work/new.out" 2>&1 || status_new=$?
    compared=$((compared + 1))
    if ! cmp -s "$work/old.out" "$work/new.out" || [ "$status_old" != "$status_new" ]; then
        differing=$((differing + 1))
        echo "DIFFERS: $label through a pipe (status $status_old / $status_new)"
    fi
}

modes=("" "--json" "--json --only-mismatches")
files=("$root"/examples/* "$work"/*.txt)
for file in "${files[@]}"; do
    case $file in */old.out | */new.out | */old.err | */new.err) continue ;; esac
    for mode in "${modes[@]}"; do
        # shellcheck disable=SC2086
        compare "$(basename "$file") $mode" $mode "$file"
    done
    compare_piped "$(basename "$file") --json" "$file" --json
done
for mode in "${modes[@]}"; do
    # shellcheck disable=SC2086
    compare "all files at once $mode" $mode "${files[@]}"
done
compare "a missing file between two" "$root/examples/sample.txt" "$work/missing.txt" "$work/utf8-lf.txt"

echo "compared $compared runs against $revision: $differing differ"
[ "$differing" -eq 0 ]
