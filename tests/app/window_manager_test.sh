#!/usr/bin/env bash
# The program started on the demo work under a window manager (openbox), as a
# person's desktop runs it: the toolkit has nothing to complain about on stderr.
set -u
tarvik=$1
command -v openbox >/dev/null || { echo "openbox is not installed: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "xdotool is not installed: skipped"; exit 77; }
work=$(mktemp -d)
wm= app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config HOME=$work
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
# The window manager is up once it has taken the root window's properties.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
"$tarvik" 2>"$work/stderr" &
app=$!
# Its window shown, the first page's load reported, and a moment for late complaints.
shown=
for _ in $(seq 600); do
  xdotool search --onlyvisible --name 'Arbeitsschutz' >/dev/null 2>&1 && { shown=1; break; }
  sleep 0.1
done
if [ -z "$shown" ]; then
  echo "FAIL: no window of the program appeared"; cat "$work/stderr"; exit 1
fi
sleep 3
kill "$app"; wait "$app" 2>/dev/null; app=
if grep -qE 'Gtk-|GLib-|CRITICAL|WARNING' "$work/stderr"; then
  echo "FAIL: the toolkit complained:"; cat "$work/stderr"; exit 1
fi
echo "clean stderr under openbox"
