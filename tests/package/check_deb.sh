#!/usr/bin/env bash
# Packs the .deb of a build tree, checks its control fields and contents, runs lintian on it
# when lintian is installed, unpacks it into a temporary root (not into the machine) and runs
# the program it holds through a golden run.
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
field Description | sed -n 3p | grep -q "^ for the entrants 1 to n lying on its side" ||
  fail "no long description"

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort | tr '\n' ' ')
expected="./usr/bin/bracket ./usr/share/bash-completion/completions/bracket"
expected="$expected ./usr/share/doc/bracket/changelog.gz ./usr/share/doc/bracket/copyright"
expected="$expected ./usr/share/fish/vendor_completions.d/bracket.fish ./usr/share/man/man1/bracket.1.gz"
expected="$expected ./usr/share/zsh/vendor-completions/_bracket "
[ "$files" = "$expected" ] || fail "package holds: $files"

# Every error and warning counts; so would an override, which this package has none of.
if command -v lintian >/dev/null; then
  findings=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges' || true)
  [ -z "$findings" ] || fail "lintian reports: $findings"
else
  echo "lintian not installed: the package was not checked with it"
fi

dpkg-deb -x "$deb" "$work/root"
doc="$work/root/usr/share/doc/bracket"
man=$(gzip -dc "$work/root/usr/share/man/man1/bracket.1.gz")
changelog=$(gzip -dc "$doc/changelog.gz")
grep -q "\"bracket $version\"" <<<"$man" || fail "the manual page does not name version $version"
head -n 1 <<<"$changelog" | grep -q "^bracket ($version) " || fail "the changelog is not for $version"
# The manual page's date is the date of the changelog's newest entry.
man_date=$(sed -n 's/^\.TH BRACKET 1 "\([0-9-]*\)".*/\1/p' <<<"$man")
changelog_date=$(date -u -d "$(sed -n 's/^ -- .*>  //p' <<<"$changelog" | head -n 1)" +%F)
[ -n "$man_date" ] && [ "$man_date" = "$changelog_date" ] ||
  fail "manual page dated '$man_date', changelog '$changelog_date'"
grep -q '^License: MIT$' "$doc/copyright" || fail "no MIT licence in the copyright file"
# Input 3 and 1: the bracket for 3, the prompt again and the row for 1.
"$e2e" --program="$work/root/usr/bin/bracket" --platform=posix \
  --gtest_filter='Dialogues/GoldenRunTest.WritesExactBytes/ThreeThenOne'
