#!/usr/bin/env bash
# Makes the README's screenshot from the demo work: the main window with a
# search's result window and the find bar, on a virtual display with a window
# manager. Usage: scripts/readme-screenshot.sh [BUILD] [OUT.png]
set -euo pipefail
build=${1:-build}
out=${2:-doc/screenshot.png}
program="$build/demo-work/programm/tarvik"
[ -x "$program" ] || { echo "$program is not built (make program)" >&2; exit 1; }
for tool in xvfb-run xdotool import openbox; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
out=$(realpath -m "$out")
program=$(realpath "$program")

export LANG=C.UTF-8 GSETTINGS_BACKEND=memory
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT

xvfb-run -a -s "-screen 0 1280x800x24" env XDG_CONFIG_HOME="$config" bash -s "$program" "$out" <<'SCENE'
set -euo pipefail
program=$1 out=$2
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$program" 2>/dev/null &
pid=$!
# The main window, once its start page is shown.
xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
sleep 4
# The main window is the widest of the program's windows.
main= widest=0
for w in $(xdotool search --onlyvisible --pid "$pid"); do
  width=$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')
  if [ "${width:-0}" -gt "$widest" ]; then widest=$width main=$w; fi
done
# A search through the toolbar's "Suchen" (its fifth button): typed, started;
# the result window opens the first hit.
xdotool mousemove 211 65 click 1
sleep 2
xdotool type --delay 80 "Lärm"
sleep 1
xdotool key Return
sleep 4
[ -n "${SHOTS:-}" ] && import -window root "$SHOTS/1.png"
for w in $(xdotool search --onlyvisible --pid "$pid"); do
  [ "$w" = "$main" ] || { xdotool windowsize "$w" 620 430; xdotool windowmove "$w" 650 120; }
done
# Back in the main window: find in the page opened at the first hit.
xdotool windowactivate --sync "$main"
sleep 1
xdotool key ctrl+f
sleep 1
xdotool type --delay 80 "Lärm"
sleep 1
[ -n "${SHOTS:-}" ] && import -window root "$SHOTS/3.png"
xdotool key Return
sleep 2
import -window root "$out"
kill "$pid" "$wm" 2>/dev/null || true
SCENE
echo "$out"
