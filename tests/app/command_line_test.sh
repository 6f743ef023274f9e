#!/usr/bin/env bash
# tarvik --help, --version, wrong usage and a start without a display:
# printed answers and exit statuses, no window.
set -u
tarvik=$1
version=$2
fail=0
check() {  # name expected-status actual-status output pattern
  if [ "$3" != "$2" ] || ! grep -qE -- "$5" <<<"$4"; then
    echo "FAIL $1: status $3 (expected $2), output: $4"
    fail=1
  fi
}
out=$("$tarvik" --version 2>&1); check version 0 $? "$out" "^tarvik $version\$"
out=$("$tarvik" --help 2>&1); check help 0 $? "$out" "^Usage: tarvik \[--program-dir DIR\]"
out=$("$tarvik" --program-dir 2>&1); check usage 2 $? "$out" "^tarvik: option --program-dir needs a value"
out=$("$tarvik" --program-dir /nonexistent/folder 2>&1)
check folder 1 $? "$out" "^tarvik: program folder /nonexistent/folder is not a folder\$"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tarvik" 2>&1)
check no-display 1 $? "$out" "^tarvik: no display: neither DISPLAY nor WAYLAND_DISPLAY is set"
[ "$(wc -l <<<"$out")" = 1 ] || { echo "FAIL no-display: more than one line: $out"; fail=1; }
out=$(env -u WAYLAND_DISPLAY DISPLAY=:99999 "$tarvik" 2>&1)
check dead-display 1 $? "$out" "^tarvik: cannot open the display \(DISPLAY=:99999\)"
[ "$(wc -l <<<"$out")" = 1 ] || { echo "FAIL dead-display: more than one line: $out"; fail=1; }
exit $fail
