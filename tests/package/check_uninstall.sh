#!/usr/bin/env bash
# Installs a build tree into a temporary prefix that already holds directories of its own, packs
# the .deb as the README does (which rewrites install_manifest.txt), and uninstalls: the prefix
# must be exactly as before the install.
# Usage: check_uninstall.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
mkdir -p "$prefix/bin" "$prefix/share/man/man1" "$prefix/share/doc/other"
touch "$prefix/share/doc/other/copyright"
before=$(cd "$prefix" && find . | sort)
fail() { echo "$*"; exit 1; }

export BRACKET_INSTALL_RECORD="$work/record"
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
[ -x "$prefix/bin/bracket" ] || fail "the install put no bin/bracket"
[ -f "$prefix/share/doc/bracket/copyright" ] || fail "the install put no doc"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
# A second install into the same prefix is removed as one.
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -P "$build/uninstall.cmake" >/dev/null
after=$(cd "$prefix" && find . | sort)
[ "$before" = "$after" ] || fail "left behind or removed: $(diff <(echo "$before") <(echo "$after"))"
[ ! -e "$BRACKET_INSTALL_RECORD" ] || fail "the record is still there"
echo "uninstall left the prefix as it was"
