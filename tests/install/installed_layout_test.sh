#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses it as a user would: the
# layout, the desktop files as the freedesktop validators read them, and the
# installed programs run from a folder away from the build tree, so that the
# engine and its raw decoder are found only where they were installed.
#   installed_layout_test.sh BUILD_DIR PHOTOS VERSION C_COMPILER
set -uo pipefail
build=$1 photos=$2 version=$3 cc=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
id=app.brumelin.Brumelin
raw=$photos/raw/generated/gen_kitchen_rggb_jpegpreview_gps.dng
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# check DESCRIPTION COMMAND...: the command must succeed.
check() {
  local what=$1
  shift
  "$@" >"$work/out" 2>&1 || { fail "$what"; sed 's/^/    /' "$work/out"; }
}
expect_output() {
  local what=$1 wanted=$2
  shift 2
  local got
  got=$("$@" 2>&1)
  [ "$got" = "$wanted" ] || fail "$what: wanted '$wanted', got '$got'"
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
cd "$work"  # no build/bin or bin here to fall back on

# The layout: only the programs on the PATH; the engine and its decoder in a
# folder of their own; the header and pkg-config file for other programs.
libdir=$(sed -n 's|^libdir=${prefix}/||p' "$prefix"/lib*/pkgconfig/brumelin.pc 2>/dev/null)
expect_output "programs in bin" "brumelin-cli brumelin_app" \
  bash -c "cd '$prefix/bin' && echo \$(ls)"
for file in "$libdir/libbrumelin.so" "$libdir/brumelin-raw-decoder" include/brumelin.h \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg; do
  [ -f "$prefix/$file" ] || fail "missing $file"
done
[ -x "$prefix/$libdir/brumelin-raw-decoder" ] || fail "the raw decoder is not executable"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  file "$png" 2>/dev/null | grep -q "PNG image data, $size x $size," ||
    fail "icon ${size}x${size}: $(file -b "$png")"
done

check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/$id.desktop"
check "appstreamcli validate" appstreamcli validate --no-net \
  "$prefix/share/metainfo/$id.metainfo.xml"

# The programs, without a display and without the build tree.
expect_output "brumelin_app --version" "brumelin_app $version" \
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/brumelin_app" --version
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/brumelin_app" --help |
  grep -q "^Usage: brumelin_app \[FOLDER | PHOTO...\]" || fail "brumelin_app --help"
expect_output "brumelin-cli --version" "brumelin-cli $version" "$prefix/bin/brumelin-cli" --version
check "brumelin-cli info on a raw" "$prefix/bin/brumelin-cli" info "$raw"
grep -q "^Size: 1200 x 900$" "$work/out" || fail "brumelin-cli info: $(cat "$work/out")"
check "brumelin-cli develop a raw" "$prefix/bin/brumelin-cli" develop --no-sidecar -o "$work/out.d" "$raw"
[ -s "$work/out.d/gen_kitchen_rggb_jpegpreview_gps_edited.jpeg" ] || fail "no developed JPEG"

# Where the run path is not honoured (a sanitizer's dlopen stands between the
# program and the loader), the program finds the engine from its own folder.
cp "$prefix/bin/brumelin-cli" "$prefix/bin/cli-without-run-path"
check "patchelf --remove-rpath" patchelf --remove-rpath "$prefix/bin/cli-without-run-path"
check "the engine found without the run path" "$prefix/bin/cli-without-run-path" info "$raw"

# Another program, built through pkg-config against the installed engine.
pc=$(dirname "$(ls "$prefix"/lib*/pkgconfig/brumelin.pc)")
flags=$(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs brumelin) || fail "pkg-config brumelin"
check "a C program builds against the installed engine" \
  "$cc" -std=c11 -Wall -Wextra -Werror "$here/engine_consumer.c" $flags -o consumer
[ -x consumer ] && expect_output "the C program loads a raw" "$version 1200x900" ./consumer "$raw"

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed layout ok"
