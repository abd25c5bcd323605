#!/bin/sh
# wine_server.sh start|stop: the one Wine server the Windows tests share, in the prefix that
# WINEPREFIX names (inside the build folder, apart from any Wine the user runs).
#
# start: the prefix is made complete first, by a server of its own that is then waited out (the
# registry is written when it ends); then the run's server starts, and `wineserver` returns only
# once it listens; then Wine's system processes start on it, here, so that they hold no test's
# pipes open. The server ends by itself five minutes after its last client, should the stop
# below never come (an interrupted run).
# stop: ends that server and waits until it is gone.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
wine_run=$(dirname "$0")/wine_run.sh
wineserver=${WINESERVER:-wineserver}

case "${1-}" in
start)
  # A server left by an interrupted run of this build goes first.
  "$wineserver" -k </dev/null >/dev/null 2>&1 || true
  "$wineserver" -w </dev/null >/dev/null 2>&1 || true
  mkdir -p "$WINEPREFIX"
  "$wine_run" cmd /c exit </dev/null >/dev/null 2>&1
  "$wineserver" -w </dev/null >/dev/null 2>&1
  test -f "$WINEPREFIX/system.reg" || { echo "the Wine prefix $WINEPREFIX was not made" >&2; exit 1; }
  "$wineserver" -p300 </dev/null >/dev/null 2>&1 || { echo "the Wine server did not start" >&2; exit 1; }
  "$wine_run" cmd /c exit </dev/null >/dev/null 2>&1
  ;;
stop)
  "$wineserver" -k </dev/null >/dev/null 2>&1 || true
  "$wineserver" -w </dev/null >/dev/null 2>&1 || true
  ;;
*)
  echo "usage: wine_server.sh start|stop" >&2
  exit 2
  ;;
esac
