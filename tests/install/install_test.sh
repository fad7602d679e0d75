#!/usr/bin/env bash
# The installed game and its Debian package: installs the build into a temporary prefix, plays a level from
# the installed tree with the source tree out of reach, checks that a folder without content ends with one
# message and exit code 4, then builds the package and checks its files and dependencies and plays from its
# unpacked tree.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1"
build="$2"
work="$(mktemp -d /tmp/ff-install-test-XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/fossilfares share/applications/fossilfares.desktop share/icons/hicolor/256x256/apps/fossilfares.png \
  share/fossilfares/vehicles.json share/fossilfares/levels/Level0.json share/fossilfares/ui/theme.json; do
  [ -e "$prefix/$f" ] || fail "the install tree has no $f"
done
grep -qx 'Exec=fossilfares' "$prefix/share/applications/fossilfares.desktop" || fail "desktop entry does not start fossilfares"
grep -qx 'Icon=fossilfares' "$prefix/share/applications/fossilfares.desktop" || fail "desktop entry names no icon"
[ "$(head -c 8 "$prefix/share/icons/hicolor/256x256/apps/fossilfares.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the icon is not a PNG"
[ -e "$prefix/bin/fossilfares.content-dir" ] && fail "the installed executable points into the build tree"

# Moving the prefix must not matter; the source tree (and the build tree inside it) is hidden behind an empty
# folder where this machine allows a private mount, so nothing can be read from it.
mv "$prefix" "$work/moved"
prefix="$work/moved"
mkdir "$work/empty"
run_hidden() {
  if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
    unshare --mount sh -c 'mount --bind "$0" "$1" && shift && exec "$@"' "$work/empty" "$src" "$@"
  else
    "$@"
  fi
}
out="$(run_hidden "$prefix/bin/fossilfares" --headless --autopilot 1 --seed 4 --data-dir "$work/data" 2>"$work/err")" ||
  fail "the installed game failed: $(cat "$work/err")"
echo "$out" | grep -q '^level 0 complete' || fail "the installed game did not complete a level: $out"
first="$(head -n 1 "$work/data/fossilfares.log")"
case "$first" in
  *"content $prefix/share/fossilfares (in the install prefix)"*) ;;
  *) fail "first log line does not name the installed content: $first" ;;
esac

# No content anywhere: one message naming where it looked, exit code 4.
mkdir "$work/alone"
cp "$prefix/bin/fossilfares" "$work/alone/"
set +e
run_hidden "$work/alone/fossilfares" --headless --frames 5 --data-dir "$work/data2" >/dev/null 2>"$work/err"
code=$?
set -e
[ "$code" -eq 4 ] || fail "exit code $code instead of 4 without content"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "more than one line without content: $(cat "$work/err")"
grep -q "no game content found; looked in $work/alone/data (next to the executable)" "$work/err" ||
  fail "the message does not name the folder: $(cat "$work/err")"

# The Debian package: its files, its dependencies, and a game that runs from its unpacked tree.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null)
deb="$(ls "$work"/pkg/fossilfares_*.deb)"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/files"
for f in /usr/bin/fossilfares /usr/share/applications/fossilfares.desktop \
  /usr/share/icons/hicolor/256x256/apps/fossilfares.png /usr/share/fossilfares/vehicles.json \
  /usr/share/fossilfares/levels/Level0.json /usr/share/fossilfares/ui/theme.json; do
  grep -qx "$f" "$work/files" || fail "the package lacks $f"
done
if grep -v -e '^/usr/bin/fossilfares$' -e '^/usr/share/fossilfares/' -e '^/usr/share/applications/fossilfares.desktop$' \
  -e '^/usr/share/icons/hicolor/256x256/apps/fossilfares.png$' "$work/files"; then
  fail "the package holds files beyond the game's"
fi
depends="$(dpkg-deb -f "$deb" Depends)"
for d in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libbullet3 libegl1 fonts-dejavu-core; do
  echo "$depends" | grep -q "$d" || fail "the package does not depend on $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = fossilfares ] || fail "package name"
version="$("$prefix/bin/fossilfares" --version)"
[ "$version" = "fossilfares $(dpkg-deb -f "$deb" Version)" ] || fail "--version says \"$version\", the package $(dpkg-deb -f "$deb" Version)"
if command -v apt-get >/dev/null; then
  apt-get install --simulate --no-install-recommends "$deb" >"$work/apt" 2>&1 || fail "apt cannot install it: $(cat "$work/apt")"
fi
dpkg-deb -x "$deb" "$work/root"
out="$(run_hidden "$work/root/usr/bin/fossilfares" --headless --autopilot 1 --seed 4 --data-dir "$work/data3" 2>"$work/err")" ||
  fail "the packaged game failed: $(cat "$work/err")"
echo "$out" | grep -q '^level 0 complete' || fail "the packaged game did not complete a level: $out"
echo "install and package: ok ($(wc -l <"$work/files") files; Depends: $depends)"
