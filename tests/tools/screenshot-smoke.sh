#!/usr/bin/env bash
# quillon-screenshot draws a record file without a site: a picture of the
# window's size comes out, and a file that cannot be read fails the tool.
#   screenshot-smoke.sh QUILLON_SCREENSHOT RECORD_FILE
set -euo pipefail
tool=$1
records=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$out

"$tool" --file "$records" --next-bad 1 --out "$out/shot.png"
header=$(head -c 24 "$out/shot.png" | od -An -tx1 | tr -d ' \n')
[ "${header:0:16}" = 89504e470d0a1a0a ] || { echo "not a PNG: $header" >&2; exit 1; }
width=$((16#${header:32:8}))
height=$((16#${header:40:8}))
[ "$width" -ge 800 ] && [ "$height" -ge 500 ] || { echo "picture of ${width}x$height" >&2; exit 1; }

if "$tool" --file "$out/missing.txt" --out "$out/none.png" 2>"$out/err"; then
    echo "a missing file was drawn" >&2
    exit 1
fi
grep -q 'missing.txt' "$out/err" || { cat "$out/err" >&2; exit 1; }
