#!/usr/bin/env bash
# A build asked for tests cannot be configured without GoogleTest: configure fails and names the
# package, instead of building a tree with no tests in it.
# Usage: check_requires_gtest.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if output=$(cmake -S "$source" -B "$work" -DBUILD_TESTING=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON 2>&1); then
  echo "configure passed without GoogleTest"
  exit 1
fi
grep -q "libgtest-dev" <<<"$output" || { echo "configure failed without naming the package:"; echo "$output"; exit 1; }
echo "configure without GoogleTest fails and names libgtest-dev"
