#!/bin/sh
# wine_run.sh PROGRAM.exe [ARGUMENT]...: runs a Windows program of the tests under Wine, with the
# address space laid out without randomisation. Wine maps its shared user data at a fixed
# address; with randomisation the kernel now and then puts something there first, and Wine then
# fails to start the program ("failed to map the shared user data": exit 1, nothing written),
# about once in 2,000 starts on a busy machine. Without it, every start finds the same layout.
# Programs that Wine starts from this one inherit the setting.
wine=${WINE:-wine}
if setarch "$(uname -m)" -R true 2>/dev/null; then
  exec setarch "$(uname -m)" -R "$wine" "$@"
fi
exec "$wine" "$@"
