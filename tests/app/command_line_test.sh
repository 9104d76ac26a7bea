#!/bin/sh
# The desktop program answers --help and --version without a display, and says so when it has
# none: status 2 and a message on stderr, not an abort.
# usage: command_line_test.sh KESTROVA
fail=0
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE= "$@"; }

out=$(nodisplay "$1" --help) || { echo "--help exited $?"; fail=1; }
printf '%s\n' "$out" | grep -q '^usage: kestrova ' || { echo "--help printed: $out"; fail=1; }
printf '%s\n' "$out" | grep -q -- '--version' || { echo "--help does not name --version"; fail=1; }

out=$(nodisplay "$1" some.jpg --version) || { echo "--version exited $?"; fail=1; }
printf '%s\n' "$out" | grep -qE '^kestrova \(Kestrova\) [0-9]+\.[0-9]+$' || { echo "--version printed: $out"; fail=1; }

err=$(nodisplay "$1" 2>&1 >/dev/null)
status=$?
[ $status -eq 2 ] || { echo "without a display: status $status"; fail=1; }
printf '%s\n' "$err" | grep -q '^kestrova: no display' || { echo "without a display: $err"; fail=1; }

# After "--" an argument is a file, not an option: the window would open, so no display again.
nodisplay "$1" -- --help >/dev/null 2>&1
status=$?
[ $status -eq 2 ] || { echo "-- --help: status $status"; fail=1; }
exit $fail
