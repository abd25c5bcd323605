#!/usr/bin/env bash
# Packs the zip of the Windows build tree and checks that it holds bracket.exe, README.txt and
# LICENSE.txt and nothing else. Usage: check_zip.sh WINDOWS_BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
zip="$work/bracket-$version-windows-x86_64.zip"
[ -f "$zip" ] || { echo "no $zip; made: $(ls "$work")"; exit 1; }
files=$(cd "$work" && cmake -E tar tf "$zip" | grep -v '/$' | sed 's#^[^/]*/##' | sort | tr '\n' ' ')
[ "$files" = "LICENSE.txt README.txt bracket.exe " ] || { echo "zip holds: $files"; exit 1; }
(cd "$work" && cmake -E tar xf "$zip")
grep -q "bracket $version for Windows" "$work"/*/README.txt || { echo "README.txt lacks the version"; exit 1; }
# A Windows console or Notepad shows it unwrapped: no line is longer than 79 columns (CR apart).
long=$(tr -d '\r' <"$work"/*/README.txt | awk 'length($0) > 79 { print FNR ": " length($0) }')
[ -z "$long" ] || { echo "README.txt has lines over 79 columns (line: length): $long"; exit 1; }
echo "zip holds bracket.exe, README.txt and LICENSE.txt"
