#!/usr/bin/env bash
# Builds the package from a build folder, validates it, unpacks it into a
# scratch root with dpkg-deb -x and runs it from there as a site would: the
# commands through the usr/bin links, the settings file in a Brixholt.Cfg
# beside the unpacked Brixholt.App, the window offscreen against the site
# stand-in.
#   package_test.sh BUILD_DIR SOURCE_DIR PYTHON CPACK
set -euo pipefail

build=$1 source=$2 python=$3 cpack=$4
# Resolved, as the programs resolve their own location.
scratch=$(realpath "$(mktemp -d)")
site_pid=""
cleanup() {
    [ -z "$site_pid" ] || { eval "exec ${site_in}>&-"; wait "$site_pid" 2>/dev/null || true; }
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

echo "== the package"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" ||
    { cat "$scratch/cpack.log"; fail "cpack did not build the package"; }
debs=("$scratch"/package/quillon_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "cpack wrote no quillon_*.deb"
version=$(dpkg-deb -f "$deb" Version)
size=$(stat -c %s "$deb")
echo "$(basename "$deb"): $size bytes"
((size < 5 * 1024 * 1024)) || fail "the package is $size bytes, over 5 MB"
"$source/packaging/validate-package" "$deb"
# Removing the package must leave the site's settings alone: it owns nothing there.
if dpkg-deb -c "$deb" | grep -q 'Brixholt\.Cfg'; then
    fail "the package holds files under Brixholt.Cfg"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
# Anywhere but beside the installation, so that only the executable's own
# location can lead the programs to the settings file.
elsewhere=$scratch/elsewhere
mkdir -p "$elsewhere"
cd "$elsewhere"

echo "== the menu entry names an installed command and icon"
entry=$root/usr/share/applications/org.brixholt.Quillon.desktop
exec_command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -x "$bin/$exec_command" ] || fail "the entry's command $exec_command is not in usr/bin"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon.svg"

echo "== --version answers the package's version"
for program in quillon quillon-check; do
    answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$program" --version)
    [ "$answer" = "$program $version" ] || fail "$program --version said \"$answer\", not \"$program $version\""
done

echo "== quillon-check checks a file as the build's own does"
status=0
"$bin/quillon-check" --json "$source/examples/sample.txt" >"$scratch/installed.jsonl" || status=$?
[ "$status" -eq 1 ] || fail "quillon-check of the sample (which has bad records) ended with $status, not 1"
"$build/tools/quillon-check/quillon-check" --json "$source/examples/sample.txt" >"$scratch/built.jsonl" || true
cmp -s "$scratch/installed.jsonl" "$scratch/built.jsonl" ||
    fail "the installed quillon-check reports the sample differently from the built one"

echo "== without a settings file the window does not start"
export QT_QPA_PLATFORM=offscreen
# It says why on standard error, then waits in its error box for a click.
"$bin/quillon" >"$scratch/no-site.log" 2>&1 &
window_pid=$!
for _ in $(seq 300); do
    grep -q 'Brixholt.ini not found' "$scratch/no-site.log" && break
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
done
kill "$window_pid" 2>/dev/null || true
wait "$window_pid" 2>/dev/null || true
grep -q 'Brixholt.ini not found' "$scratch/no-site.log" ||
    { cat "$scratch/no-site.log"; fail "quillon without a settings file did not say it was not found"; }

echo "== the site found through the usr/bin links"
coproc SITE { exec "$python" "$source/site/quillon_site.py" --fixture demo.json --log "$scratch/site-events.jsonl"; }
site_pid=$SITE_PID
site_in=${SITE[1]}
site_out=${SITE[0]}
read -r -u "$site_out" word port
[ "$word" = port ] || fail "the site stand-in did not start"
mkdir -p "$root/opt/Brixholt.Cfg"
cat >"$root/opt/Brixholt.Cfg/Brixholt.ini" <<INI
[DataProvider]
ConnStr=Provider=SQLOLEDB.1;Data Source=127.0.0.1,$port;Initial Catalog=RMS;User ID=quillon;Password=Quillon-Site-1
INI

# The site check names the settings file it found from the executable's real place.
status=0
"$bin/quillon-check" --site >"$scratch/site.log" 2>&1 || status=$?
[ "$status" -eq 0 ] && grep -qxF "   in use: $root/opt/Brixholt.Cfg/Brixholt.ini" "$scratch/site.log" ||
    { cat "$scratch/site.log"; fail "quillon-check --site through the link ended with $status"; }

status=0
"$bin/quillon-check" --fetch Victim 2026-000102 >"$scratch/fetch.log" 2>&1 || status=$?
# That report has a record of the wrong length.
[ "$status" -eq 1 ] && grep -q 'Victim' "$scratch/fetch.log" ||
    { cat "$scratch/fetch.log"; fail "quillon-check --fetch through the link ended with $status"; }

# The window is up once it has read its connection from ConnectLib: a start
# that fails ends the program instead. (It holds no session afterwards: the
# records database is connected at the first Execute.) Beside the other tests
# on two cores a window can take long to start, so the wait is long.
events_before=$(wc -l <"$scratch/site-events.jsonl")
"$bin/quillon" >"$scratch/window.log" 2>&1 &
window_pid=$!
window_read_connectlib() {
    tail -n +"$((events_before + 1))" "$scratch/site-events.jsonl" | grep -q 'ConnectLib'
}
for _ in $(seq 900); do
    window_read_connectlib && break
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
done
sleep 1
if ! kill -0 "$window_pid" 2>/dev/null; then
    status=0
    wait "$window_pid" || status=$?
    cat "$scratch/window.log"
    fail "the window ended with $status instead of opening at the site"
fi
kill "$window_pid"
wait "$window_pid" 2>/dev/null || true
window_read_connectlib || { cat "$scratch/window.log"; fail "the window never read ConnectLib"; }

echo "== the post-install registers the FreeTDS driver once"
dpkg-deb -e "$deb" "$scratch/control"
export ODBCSYSINI=$scratch/odbc
mkdir -p "$ODBCSYSINI"
sh "$scratch/control/postinst" configure
grep -q '^\[FreeTDS\]' "$ODBCSYSINI/odbcinst.ini" || fail "no FreeTDS driver after the post-install"
grep -q '^Driver=.*libtdsodbc\.so$' "$ODBCSYSINI/odbcinst.ini" || fail "the FreeTDS driver names no library"
cp "$ODBCSYSINI/odbcinst.ini" "$scratch/registered.ini"
sh "$scratch/control/postinst" configure
cmp -s "$ODBCSYSINI/odbcinst.ini" "$scratch/registered.ini" ||
    fail "a second post-install changed the registered driver"

echo "passed"
