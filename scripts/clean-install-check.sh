#!/usr/bin/env bash
# Installs the game's Debian package on a clean Debian 12 (bookworm) and plays it there: makes a minimal
# bookworm root with debootstrap on a tmpfs under /var/tmp, installs the package in it with apt-get (which
# brings its dependencies from the archive, without recommended packages), and runs inside it what a player
# would: --version, the desktop entry and icons, the manual page, a day of the whole-game autopilot headless,
# and the menu drawn offscreen into a screenshot (copied out as build/clean-install-menu.png). Before that it
# runs lintian on the package and validates its desktop entry and metainfo on this machine. Needs root, a Debian mirror
# reachable over the network and a few minutes; CI does not run it.
#   sudo bash scripts/clean-install-check.sh           # builds build/ and its package first
#   sudo bash scripts/clean-install-check.sh FILE.deb  # a package built before
# MIRROR=URL picks the archive (default: debootstrap's own); KEEP_ROOT=1 leaves the root mounted to look
# around in (it prints where); ROOT_SIZE sets the tmpfs size (default 3G).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
say() { echo "clean-install-check: $*"; }
fail() {
  echo "clean-install-check: FAIL: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, mount and chroot)"
if ! command -v debootstrap >/dev/null; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

deb="${1:-}"
if [ -z "$deb" ]; then
  [ -f "$root/build/CMakeCache.txt" ] || cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
  cmake --build "$root/build" --target fossilfares
  (cd "$root/build" && cpack -G DEB >/dev/null)
  deb="$(ls -t "$root"/build/fossilfares_*.deb | head -n 1)"
fi
[ -f "$deb" ] || fail "no package at $deb"
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
version="$(dpkg-deb -f "$deb" Version)"
say "package $deb (version $version)"

if ! command -v lintian >/dev/null || ! command -v desktop-file-validate >/dev/null || ! command -v appstreamcli >/dev/null; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends lintian desktop-file-utils appstream >/dev/null
fi
id=org.fossilfares.FossilFares
say "$(lintian --version) on the package"
lintian_dir="$(mktemp -d /tmp/ff-lintian.XXXXXX)"
chmod 755 "$lintian_dir"
cp "$deb" "$lintian_dir/"
chmod 644 "$lintian_dir/$(basename "$deb")"
lintian --fail-on error,warning "$lintian_dir/$(basename "$deb")" || fail "lintian found errors or warnings"
dpkg-deb -x "$deb" "$lintian_dir/root"
desktop-file-validate "$lintian_dir/root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$lintian_dir/root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
rm -rf "$lintian_dir"

# The root lives on a tmpfs of its own, so nothing is left on disk and unmounting it removes everything; the
# bind mounts inside it go first, and nothing is ever deleted through them.
target="$(mktemp -d /var/tmp/ff-clean-root.XXXXXX)"
mount -t tmpfs -o "size=${ROOT_SIZE:-3G},mode=0755" ff-clean-root "$target"
cleanup() {
  if [ "${KEEP_ROOT:-0}" = 1 ]; then
    say "the root is kept at $target (leave with: umount -R $target && rmdir $target)"
    return
  fi
  umount -R "$target" 2>/dev/null || umount -lR "$target" 2>/dev/null || true
  if mountpoint -q "$target"; then
    say "could not unmount $target; unmount it by hand" >&2
  else
    rmdir "$target"
  fi
}
trap cleanup EXIT

say "making a minimal bookworm root in $target"
# shellcheck disable=SC2086 # MIRROR is one word or none
debootstrap --variant=minbase bookworm "$target" ${MIRROR:-} >"$target/.debootstrap.log" 2>&1 ||
  fail "debootstrap failed: $(tail -n 5 "$target/.debootstrap.log")"
mount -t proc proc "$target/proc"
mount --bind /dev "$target/dev"
cp /etc/resolv.conf "$target/etc/resolv.conf"
in_root() { chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root LANG=C.UTF-8 "$@"; }

cp "$deb" "$target/tmp/"
say "installing $(basename "$deb") with apt-get"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" \
  >"$target/tmp/apt.log" 2>&1 || fail "apt-get could not install the package: $(tail -n 20 "$target/tmp/apt.log")"
say "apt-get brought $(grep -c '^Setting up' "$target/tmp/apt.log") packages"

[ "$(in_root sh -c 'command -v fossilfares')" = /usr/games/fossilfares ] || fail "fossilfares is not on the PATH"
got="$(in_root fossilfares --version)"
[ "$got" = "fossilfares $version" ] || fail "--version says \"$got\", the package is $version"
in_root fossilfares --help | grep -q -- '--autopilot-days' || fail "--help does not describe the options"
grep -qx 'Exec=fossilfares' "$target/usr/share/applications/$id.desktop" || fail "no desktop entry"
for s in 16 32 48 64 128 256 512; do
  [ -s "$target/usr/share/icons/hicolor/${s}x${s}/apps/$id.png" ] || fail "no $s px icon"
done

say "man fossilfares"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends man-db >/dev/null 2>&1 ||
  fail "apt-get could not install man-db"
in_root env MANWIDTH=80 man fossilfares >"$target/tmp/man.txt" 2>"$target/tmp/man.err" ||
  fail "man fossilfares failed: $(cat "$target/tmp/man.err")"
grep -q "EXIT STATUS" "$target/tmp/man.txt" || fail "the manual page has no exit codes: $(head -n 20 "$target/tmp/man.txt")"
[ ! -s "$target/tmp/man.err" ] || fail "man fossilfares warned: $(cat "$target/tmp/man.err")"
say "man fossilfares: $(wc -l <"$target/tmp/man.txt") lines"

say "a day of the whole-game autopilot, headless"
in_root fossilfares --headless --autopilot-days 1 --seed 1 --data-dir /tmp/x >"$target/tmp/days.out" 2>&1 ||
  fail "the whole-game autopilot failed: $(tail -n 20 "$target/tmp/days.out")"
grep -q '^totals agree' "$target/tmp/days.out" || fail "no totals check: $(tail -n 20 "$target/tmp/days.out")"
grep -q "content /usr/share/games/fossilfares (in the install prefix)" "$target/tmp/x/fossilfares.log" ||
  fail "the game did not use the installed content: $(head -n 1 "$target/tmp/x/fossilfares.log")"

say "the menu drawn offscreen"
in_root env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy fossilfares --scene Menu --frames 30 \
  --screenshot /tmp/menu.png --data-dir /tmp/y >"$target/tmp/menu.out" 2>&1 ||
  fail "the menu did not draw: $(tail -n 20 "$target/tmp/menu.out")"
if grep -i -E 'warning|error' "$target/tmp/menu.out"; then fail "the menu's run logged warnings or errors"; fi
[ -s "$target/tmp/menu.png" ] || fail "no screenshot"
mkdir -p "$root/build"
cp "$target/tmp/menu.png" "$root/build/clean-install-menu.png"
say "$(grep '^day ' "$target/tmp/days.out")"
say "passed; the menu's screenshot is build/clean-install-menu.png"
