#!/usr/bin/env bash
# The Debian package as `cpack -G DEB` makes it from a build: its name and control fields, the
# shared libraries it depends on, the same tree as `cmake --install` (programs stripped), the
# copyright file, programs and launchers that run from the unpacked tree (--version, and the
# launcher's seeding), and no lintian errors.
# Usage: debian_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$here/../e2e/lib.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps lintian readelf

make_scratch
failures=0
fail() {
  echo "FAIL: debian package: $*"
  failures=$((failures + 1))
}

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
  case ${file#./usr/bin/} in kvaplin | kvedit | obredit) continue ;; esac
  cmp -s "$root/$file" "$scratch/installed/$file" || fail "$file differs from the installed one"
done
[ -s "$root/usr/share/doc/kvaplin/copyright" ] || fail "no usr/share/doc/kvaplin/copyright"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/kvaplin/copyright" || fail "the copyright file is not in Debian's format"
for program in "${programs[@]}"; do
  binary=$root/usr/bin/$program
  [ -x "$binary" ] || { fail "usr/bin/$program is missing"; continue; }
  readelf -S "$binary" | grep -q '\.debug_info' && fail "usr/bin/$program is not stripped"
  [ -x "$root/usr/bin/$program-play" ] || fail "usr/bin/$program-play is missing"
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

# ---- The launchers of the unpacked tree find its content: without a display the program ends
# at once with status 1, after its launcher has seeded the data directory.
data=$scratch/data
status=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME="$data" "$root/usr/bin/kvaplin-play" \
  >/dev/null 2>"$scratch/launch.err" || status=$?
[ "$status" -eq 1 ] || fail "kvaplin-play without a display ended with $status: $(cat "$scratch/launch.err")"
cmp -s "$root/usr/share/kvaplin/content/uroven1.ur" "$data/kvaplin/uroven1.ur" ||
  fail "kvaplin-play of the unpacked tree did not seed its data directory"

# ---- Lintian: errors fail the test; warnings are shown.
if ! lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1; then
  fail "lintian reports errors:"
fi
grep -v 'running with root privileges' "$scratch/lintian.log" || true

[ "$failures" -eq 0 ] || exit 1
echo "debian package: ok"
