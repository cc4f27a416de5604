#!/usr/bin/env bash
# The Debian package as `cpack -G DEB` makes it from a build with Debian's flags (scripts/package):
# its name and control fields, the shared libraries it depends on, the same tree as
# `cmake --install` (programs stripped; the level checker kvcheck among them, with its manual page), the copyright file (MIT for the project's files),
# programs and launchers that run from the unpacked tree (--version, the launcher's seeding, and the
# program typed in a folder without the game's files playing in the data directory),
# no lintian errors and none of lintian's hardening tags, and the same bytes from a second build
# of the same sources in another folder.
# Usage: debian_package.sh BUILD_DIR
# A BUILD_DIR configured otherwise than with Debian's flags (a developer's build) stands in only
# for its options: the package is then built with Debian's flags in a scratch folder first.
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps dpkg-buildflags lintian readelf

make_scratch
failures=0
fail() {
  echo "FAIL: debian package: $*"
  failures=$((failures + 1))
}

# Both builds and both packages take their time stamps from the same moment.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct 2>/dev/null || echo 1798070400)}
export SOURCE_DATE_EPOCH
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
same_options=(-DKVAPLIN_SOUND="$(cached KVAPLIN_SOUND)" -DKVAPLIN_WERROR="$(cached KVAPLIN_WERROR)")
if [ "$(cached CMAKE_BUILD_TYPE)" != None ] || [[ "$(cached CMAKE_CXX_FLAGS)" != *-D_FORTIFY_SOURCE=* ]]; then
  echo "debian package: $build is not built with Debian's flags; building the package in a scratch folder"
  bash "$top/scripts/package" "$scratch/first" "${same_options[@]}" >"$scratch/first.log" 2>&1 ||
    { cat "$scratch/first.log"; exit 1; }
  build=$scratch/first
fi

# The version is the CMake project's, the architecture the one dpkg builds for.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
[ -n "$version" ] || { echo "FAIL: no project version in $build/CMakeCache.txt"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$scratch/out/kvaplin_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
  echo "FAIL: debian package: no kvaplin_${version}_${arch}.deb; cpack made: $(cd "$scratch/out" && ls ./*.deb 2>/dev/null)"
  exit 1
fi

# ---- Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kvaplin ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', not $arch"
[[ "$(field Maintainer)" =~ ^.+\ \<.+@.+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
[ "$(field Description | wc -l)" -ge 2 ] || fail "the description has no long text: $(field Description)"
depends=$(field Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0; do
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -Fqx "$library" ||
    fail "Depends does not name $library: $depends"
done

# ---- The same tree as `cmake --install` with the package's prefix.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
DESTDIR=$scratch/installed cmake --install "$build" --prefix /usr >"$scratch/install.log" ||
  { cat "$scratch/install.log"; exit 1; }
tree() { (cd "$1" && find . \( -type f -o -type l \) -printf '%p %m\n' | sort); }
if ! diff <(tree "$scratch/installed") <(tree "$root") >"$scratch/tree.diff"; then
  fail "the package's tree differs from cmake --install's (< install, > package):"
  cat "$scratch/tree.diff"
fi
programs=(kvaplin kvedit obredit)
for file in $(cd "$root" && find . -type f); do
  case ${file#./usr/bin/} in kvaplin | kvedit | obredit | kvcheck) continue ;; esac
  cmp -s "$root/$file" "$scratch/installed/$file" || fail "$file differs from the installed one"
done
copyright=$root/usr/share/doc/kvaplin/copyright
[ -s "$copyright" ] || fail "no usr/share/doc/kvaplin/copyright"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  fail "the copyright file is not in Debian's format"
# The paragraph of "Files: *" names the MIT licence, whose text is in the file.
licence=$(awk '/^Files: \*$/ { inside = 1 } inside && /^License: / { print $2; exit }' "$copyright")
[ "$licence" = MIT ] || fail "the copyright file gives '$licence' as the licence of Files: *, not MIT"
grep -qx ' Permission is hereby granted, free of charge, to any person obtaining a copy' "$copyright" ||
  fail "the copyright file holds no MIT licence text"
for program in "${programs[@]}"; do
  binary=$root/usr/bin/$program
  [ -x "$binary" ] || { fail "usr/bin/$program is missing"; continue; }
  readelf -S "$binary" | grep -q '\.debug_info' && fail "usr/bin/$program is not stripped"
  [ -x "$root/usr/bin/$program-play" ] || fail "usr/bin/$program-play is missing"
  for page in "$program" "$program-play"; do
    zcat "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -q '^\.SH OPTIONS' ||
      fail "no manual page usr/share/man/man1/$page.1.gz with the options"
  done
  # Every shared library it needs is on this system.
  ldd "$binary" | grep -q 'not found' && fail "usr/bin/$program needs a missing library: $(ldd "$binary" | grep 'not found')"
  # --version answers without a display, from the program and through its launcher.
  for command in "$program" "$program-play"; do
    status=0
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$scratch/version-data" \
      "$root/usr/bin/$command" --version 2>"$scratch/version.err") || status=$?
    [ "$status" -eq 0 ] && [ "$output" = "$program $version" ] && continue
    fail "usr/bin/$command --version gave status $status and '$output' (expected '$program $version'): $(cat "$scratch/version.err")"
  done
done

# The level checker, for players who share levels: installed with its manual page, without a
# launcher, and answering without a display.
kvcheck=$root/usr/bin/kvcheck
if [ ! -x "$kvcheck" ]; then
  fail "usr/bin/kvcheck is missing"
else
  readelf -S "$kvcheck" | grep -q '\.debug_info' && fail "usr/bin/kvcheck is not stripped"
  zcat "$root/usr/share/man/man1/kvcheck.1.gz" 2>/dev/null | grep -q '^\.SH OPTIONS' ||
    fail "no manual page usr/share/man/man1/kvcheck.1.gz with the options"
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$kvcheck" --version 2>&1) || true
  [ "$output" = "kvcheck $version" ] || fail "usr/bin/kvcheck --version gave '$output' (expected 'kvcheck $version')"
fi

# ---- The launchers of the unpacked tree find its content: without a display the program ends
# at once with status 1, after its launcher has seeded the data directory.
data=$scratch/data
status=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME="$data" "$root/usr/bin/kvaplin-play" \
  >/dev/null 2>"$scratch/launch.err" || status=$?
[ "$status" -eq 1 ] || fail "kvaplin-play without a display ended with $status: $(cat "$scratch/launch.err")"
cmp -s "$root/usr/share/kvaplin/content/uroven1.ur" "$data/kvaplin/uroven1.ur" ||
  fail "kvaplin-play of the unpacked tree did not seed its data directory"

# ---- The program itself, typed in a folder that holds none of the game's files, plays in the data
# directory with the unpacked tree's content (then finds no display): it says so and leaves the
# folder it was started in empty.
anywhere=$scratch/anywhere
mkdir "$anywhere"
status=0
(cd "$anywhere" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME="$scratch/anywhere-data" \
  "$root/usr/bin/kvaplin") >/dev/null 2>"$scratch/anywhere.err" || status=$?
[ "$status" -eq 1 ] || fail "usr/bin/kvaplin in an empty folder without a display ended with $status: $(cat "$scratch/anywhere.err")"
head -n 1 "$scratch/anywhere.err" | grep -Fqx "kvaplin: this folder holds no level or picture files: playing in $scratch/anywhere-data/kvaplin (--play-dir . plays here)" ||
  fail "usr/bin/kvaplin in an empty folder said: $(cat "$scratch/anywhere.err")"
cmp -s "$root/usr/share/kvaplin/content/uroven1.ur" "$scratch/anywhere-data/kvaplin/uroven1.ur" ||
  fail "usr/bin/kvaplin in an empty folder did not seed the data directory"
[ -z "$(ls -A "$anywhere")" ] || fail "usr/bin/kvaplin made files in the empty folder: $(ls -A "$anywhere")"

# ---- Lintian: errors and hardening tags (of any level) fail the test; the rest is shown.
if ! lintian --display-info --fail-on error "$deb" >"$scratch/lintian.log" 2>&1; then
  fail "lintian reports errors:"
fi
grep -v 'running with root privileges' "$scratch/lintian.log" || true
if grep -q ' hardening-' "$scratch/lintian.log"; then
  fail "lintian finds programs built without Debian's hardening: $(grep ' hardening-' "$scratch/lintian.log" | head -n 3)"
fi

# ---- A second build of the same sources, in another folder, gives the same bytes.
bash "$top/scripts/package" "$scratch/second" "${same_options[@]}" >"$scratch/second.log" 2>&1 ||
  { cat "$scratch/second.log"; exit 1; }
if ! cmp -s "$deb" "$scratch/second/package/$(basename "$deb")"; then
  fail "a second build in another folder gave a package with other bytes"
  (cd "$scratch" && mkdir -p a b && dpkg-deb -R "$deb" a && dpkg-deb -R "second/package/$(basename "$deb")" b &&
    diff -rq a b) || true
fi

[ "$failures" -eq 0 ] || exit 1
echo "debian package: ok"
