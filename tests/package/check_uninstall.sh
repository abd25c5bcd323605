#!/usr/bin/env bash
# Installs a build tree and uninstalls it as the README does; what was there before the install
# must be exactly as before, and nothing the install made may be left behind:
# - a prefix that already holds directories of its own, with the .deb packed in between (which
#   rewrites install_manifest.txt) and a second install into the same prefix;
# - a prefix whose parents are missing, given as an absolute path, and as one relative to the
#   directory the install runs in while the uninstall runs in another;
# - a file put into a directory the install made keeps that directory and those above it, also
#   where their names hold glob characters.
# Usage: check_uninstall.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }
listing() { (cd "$1" && find . | sort); }
# Compares the listing of directory $1 with the expected one in $2.
expect_listing() {
  local after
  after=$(listing "$1")
  [ "$2" = "$after" ] || fail "$1: left behind or removed: $(diff <(echo "$2") <(echo "$after"))"
  [ ! -e "$BRACKET_INSTALL_RECORD" ] || fail "the record is still there"
}

export BRACKET_INSTALL_RECORD="$work/record"
prefix="$work/prefix"
mkdir -p "$prefix/bin" "$prefix/share/man/man1" "$prefix/share/doc/other"
touch "$prefix/share/doc/other/copyright"
before=$(listing "$prefix")
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
[ -x "$prefix/bin/bracket" ] || fail "the install put no bin/bracket"
[ -f "$prefix/share/doc/bracket/copyright" ] || fail "the install put no doc"
for completion in bash-completion/completions/bracket zsh/site-functions/_bracket \
  fish/vendor_completions.d/bracket.fish; do
  [ -f "$prefix/share/$completion" ] || fail "the install put no $completion"
done
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
# A second install into the same prefix is removed as one.
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -P "$build/uninstall.cmake" >/dev/null
expect_listing "$prefix" "$before"

# The install makes x, a, b and the prefix; the uninstall removes them all, deepest first, and
# leaves what was beside them.
fresh="$work/fresh"
mkdir -p "$fresh/kept"
touch "$fresh/kept/file"
before=$(listing "$fresh")
cmake --install "$build" --prefix "$fresh/x/a/b/prefix" >/dev/null
[ -x "$fresh/x/a/b/prefix/bin/bracket" ] || fail "the install put no x/a/b/prefix/bin/bracket"
cmake -P "$build/uninstall.cmake" >/dev/null
expect_listing "$fresh" "$before"
(cd "$fresh" && cmake --install "$build" --prefix x/a/b/prefix >/dev/null)
[ -x "$fresh/x/a/b/prefix/bin/bracket" ] || fail "the relative install put no bin/bracket"
(cd "$work" && cmake -P "$build/uninstall.cmake" >/dev/null)
expect_listing "$fresh" "$before"

odd="$work/odd"
mkdir "$odd"
made="p[ab]*?/prefix"
cmake --install "$build" --prefix "$odd/$made" >/dev/null
touch "$odd/$made/share/doc/notes"
cmake -P "$build/uninstall.cmake" >/dev/null
expect_listing "$odd" "$(printf '%s\n' . "./p[ab]*?" "./$made" "./$made/share" "./$made/share/doc" \
  "./$made/share/doc/notes" | sort)"
echo "uninstall left every prefix as it was"
