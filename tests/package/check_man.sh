#!/usr/bin/env bash
# The manual page renders without a warning, on UTF-8 and on ASCII terminals, and names the
# version. Usage: check_man.sh PAGE VERSION
set -euo pipefail
page=$1 version=$2
for device in utf8 ascii; do
  warnings=$(groff -man -ww -z -T"$device" "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "groff -T$device warns:"
    echo "$warnings"
    exit 1
  fi
done
grep -q "\"bracket $version\"" "$page" || { echo "the page does not name version $version"; exit 1; }
echo "manual page renders cleanly"
