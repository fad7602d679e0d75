#!/usr/bin/env bash
# The installed game and its Debian package: installs the build into a temporary prefix, checks the files a
# distribution expects (copyright, changelog, manual page, metainfo, icons at every size, desktop entry) and
# validates them, plays a level from the installed tree with the source tree out of reach, checks that a
# folder without content ends with one message and exit code 4, then builds the package, checks its files,
# fields and dependencies, runs lintian on it where lintian is installed, and plays from its unpacked tree.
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
id=org.fossilfares.FossilFares
sizes="16 32 48 64 128 256 512"
# Files a distribution expects, relative to the prefix (and to /usr in the package).
expected="games/fossilfares share/applications/$id.desktop share/metainfo/$id.metainfo.xml
share/man/man6/fossilfares.6.gz share/doc/fossilfares/copyright share/doc/fossilfares/changelog.gz
share/games/fossilfares/vehicles.json share/games/fossilfares/levels/Level0.json share/games/fossilfares/ui/theme.json"
for s in $sizes; do expected="$expected share/icons/hicolor/${s}x${s}/apps/$id.png"; done
for f in $expected; do
  [ -e "$prefix/$f" ] || fail "the install tree has no $f"
done
grep -qx 'Exec=fossilfares' "$prefix/share/applications/$id.desktop" || fail "desktop entry does not start fossilfares"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "desktop entry does not name the icon $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not launch the desktop entry"
# Every icon is a PNG of its own size (width and height are the big-endian words at bytes 16 and 20).
for s in $sizes; do
  icon="$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the $s px icon is not a PNG"
  [ "$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')" = "${s}x${s}" ] ||
    fail "the $s px icon is $(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')"
done
[ -e "$prefix/games/fossilfares.content-dir" ] && fail "the installed executable points into the build tree"
# Compressed as Debian wants: the most, without a time stamp.
for f in share/man/man6/fossilfares.6.gz share/doc/fossilfares/changelog.gz; do
  [ "$(od -An -tu1 -j4 -N4 "$prefix/$f" | tr -s ' ')" = " 0 0 0 0" ] || fail "$f has a time stamp"
done
# The newest changelog entry and the metainfo's release are the program's version.
version="$("$prefix/games/fossilfares" --version)"
[ "$(zcat "$prefix/share/doc/fossilfares/changelog.gz" | head -n 1 | sed 's/^fossilfares (\([^)]*\)).*/\1/')" = "${version#fossilfares }" ] ||
  fail "the changelog's newest entry is not $version"
grep -q "<release version=\"${version#fossilfares }\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo has no release $version"
zgrep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$prefix/share/doc/fossilfares/copyright" ||
  fail "the copyright file is not in the machine-readable format"
# Every exit code in the manual page.
man_text="$(zcat "$prefix/share/man/man6/fossilfares.6.gz")"
for code in 0 1 2 3 4 5 6; do
  printf '%s\n' "$man_text" | grep -A1 -x '\.TP' | grep -qx "\.B $code" || fail "the manual page does not document exit code $code"
done
# The validators, where they are installed (scripts/install-deps.sh installs them).
if command -v desktop-file-validate >/dev/null; then
  out="$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1)" || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" >"$work/as" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/as")"
fi
if command -v man >/dev/null; then
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man6/fossilfares.6.gz" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man --warnings: $warnings"
fi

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
out="$(run_hidden "$prefix/games/fossilfares" --headless --autopilot 1 --seed 4 --data-dir "$work/data" 2>"$work/err")" ||
  fail "the installed game failed: $(cat "$work/err")"
echo "$out" | grep -q '^level 0 complete' || fail "the installed game did not complete a level: $out"
first="$(head -n 1 "$work/data/fossilfares.log")"
case "$first" in
  *"content $prefix/share/games/fossilfares (in the install prefix)"*) ;;
  *) fail "first log line does not name the installed content: $first" ;;
esac

# No content anywhere: one message naming where it looked, exit code 4.
mkdir "$work/alone"
cp "$prefix/games/fossilfares" "$work/alone/"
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
for f in $expected; do
  grep -qx "/usr/$f" "$work/files" || fail "the package lacks /usr/$f"
done
if grep -v -e '^/usr/games/fossilfares$' -e '^/usr/share/games/fossilfares/' -e "^/usr/share/applications/$id.desktop\$" \
  -e "^/usr/share/metainfo/$id.metainfo.xml\$" -e "^/usr/share/icons/hicolor/[0-9]*x[0-9]*/apps/$id.png\$" \
  -e '^/usr/share/man/man6/fossilfares.6.gz$' -e '^/usr/share/doc/fossilfares/\(copyright\|changelog.gz\)$' "$work/files"; then
  fail "the package holds files beyond the game's"
fi
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section is not games"
maintainer="$(dpkg-deb -f "$deb" Maintainer)"
case "$maintainer" in
  *@localhost* | "" | *"<"*"<"*) fail "the package's maintainer is \"$maintainer\"" ;;
  *" <"*@*.*">") ;;
  *) fail "the package's maintainer is not Name <address>: \"$maintainer\"" ;;
esac
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3 ] || fail "the package has no extended description"
recommends=$(dpkg-deb -f "$deb" Recommends)
case ", $recommends," in *", libgl1-mesa-dri,"*) ;; *) fail "Mesa's drivers are not recommended: $recommends" ;; esac
case "$recommends" in *fonts-wqy-microhei*) ;; *) fail "no font for Chinese and Japanese is recommended: $recommends" ;; esac
case "$recommends" in *fonts-noto-core*) ;; *) fail "no font for Arabic is recommended: $recommends" ;; esac
depends="$(dpkg-deb -f "$deb" Depends)"
echo "$depends" | grep -q libgl1-mesa-dri && fail "the package depends on libgl1-mesa-dri instead of recommending it"
for d in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libbullet3 libegl1 fonts-dejavu-core \
  libfontconfig1 libfribidi0; do
  echo "$depends" | grep -q "$d" || fail "the package does not depend on $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = fossilfares ] || fail "package name"
[ "$version" = "fossilfares $(dpkg-deb -f "$deb" Version)" ] || fail "--version says \"$version\", the package $(dpkg-deb -f "$deb" Version)"
if command -v apt-get >/dev/null; then
  apt-get install --simulate --no-install-recommends "$deb" >"$work/apt" 2>&1 || fail "apt cannot install it: $(cat "$work/apt")"
fi
if command -v lintian >/dev/null; then
  # Run as root, lintian drops to nobody, who must be able to read the package.
  chmod 755 "$work" "$work/pkg"
  lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 ||
    fail "lintian: $(cat "$work/lintian")"
fi
dpkg-deb -x "$deb" "$work/root"
out="$(run_hidden "$work/root/usr/games/fossilfares" --headless --autopilot 1 --seed 4 --data-dir "$work/data3" 2>"$work/err")" ||
  fail "the packaged game failed: $(cat "$work/err")"
echo "$out" | grep -q '^level 0 complete' || fail "the packaged game did not complete a level: $out"
echo "install and package: ok ($(wc -l <"$work/files") files; Depends: $depends)"
