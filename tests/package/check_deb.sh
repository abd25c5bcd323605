#!/usr/bin/env bash
# Packs the .deb of a build tree, checks its control fields and contents, unpacks it into a
# temporary root (not into the machine) and runs the program it holds through a golden run.
# Usage: check_deb.sh BUILD_DIR VERSION E2E_TESTS
set -euo pipefail
build=$1 version=$2 e2e=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/*.deb)
fail() { echo "$*"; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(basename "$deb")" = "bracket_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "package file named $(basename "$deb")"
[ "$(field Package)" = bracket ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
field Depends | grep -Eq '^libc6 \(>= [0-9.]+\)$' || fail "Depends: $(field Depends)"
[ "$(field Description | head -n 1)" = "draw knockout brackets on the console" ] ||
  fail "Description: $(field Description)"
field Description | sed -n 2p | grep -q 'knockout bracket for the entrants 1 to n' ||
  fail "no long description"

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort | tr '\n' ' ')
[ "$files" = "./usr/bin/bracket ./usr/share/man/man1/bracket.1 " ] || fail "package holds: $files"

dpkg-deb -x "$deb" "$work/root"
grep -q "\"bracket $version\"" "$work/root/usr/share/man/man1/bracket.1" ||
  fail "the manual page does not name version $version"
# Input 3 and 1: the bracket for 3, the prompt again and the row for 1.
"$e2e" --program="$work/root/usr/bin/bracket" --platform=posix \
  --gtest_filter='Dialogues/GoldenRunTest.WritesExactBytes/ThreeThenOne'
