#!/usr/bin/env bash
# Start-up of the reader beside peer programs, each judged from the screen
# alone: one virtual screen per run, rounds interleaved (tarvik, peer, ...,
# tarvik, ...), first page = the first grab within 0.5 % of the settled
# picture, memory = the process tree's at that grab (shared pages once).
# Peers: Kiwix, the GNOME help browser and xCHM where installed; the floor (a
# bare web view of ours loading the same frameset) always.
# Usage: bench/startup/run.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-7}
watch=$build/bench/startup/tarvik-startup-watch
floor=$build/bench/startup/webview-floor
work=$build/demo-work
if [ ! -x "$watch" ] || [ ! -x "$floor" ] || [ ! -x "$work/programm/tarvik" ]; then
  echo "startup bench: programs not built (TARVIK_GUI and TARVIK_BENCH ON, X11 with Xext)" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export LANG=C.UTF-8 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
# Qt WebEngine refuses to start as root with its sandbox.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

declare -A cmd
names=(tarvik)
cmd[tarvik]="$work/programm/tarvik"
if command -v kiwix-desktop >/dev/null; then names+=(kiwix); cmd[kiwix]=kiwix-desktop; fi
if command -v yelp >/dev/null; then names+=(yelp); cmd[yelp]="yelp file://$work/daten/index.htm"; fi
if command -v xchm >/dev/null; then names+=(xchm); cmd[xchm]=xchm; fi
names+=(floor)
cmd[floor]="$floor file://$work/daten/index_tvk.html"

# One run: its own virtual screen, its own (kept) home and settings.
one() {
  local name=$1
  mkdir -p "$scratch/$name"
  # shellcheck disable=SC2086
  HOME=$scratch/$name XDG_CONFIG_HOME=$scratch/$name/.config timeout -k 5 100 \
    xvfb-run -a -s "-screen 0 1280x800x24" "$watch" "$name" -- ${cmd[$name]} 2>/dev/null |
    grep -E "^$name (ms=|FAILED)" || echo "$name FAILED: no report"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); programs: ${names[*]}; $rounds rounds + 1 warm-up"
for name in "${names[@]}"; do one "$name" >/dev/null; done
results=$(for i in $(seq "$rounds"); do for name in "${names[@]}"; do one "$name"; done; done)
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$results" | grep FAILED >&2 || true

echo "$results" | awk -v order="${names[*]}" '
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  $2 ~ /^ms=/ {
    split($2, ms, "="); split($3, kib, "=")
    k = ++n[$1]; t[$1, k] = ms[2]; m[$1, k] = kib[2] / 1024
  }
  END {
    count = split(order, names, " ")
    for (p = 1; p <= count; p++) {
      name = names[p]
      if (!n[name]) { printf "%-7s no result\n", name; continue }
      lo = hi = t[name, 1]
      for (i = 1; i <= n[name]; i++) {
        a[i] = t[name, i]; b[i] = m[name, i]
        if (a[i] < lo) lo = a[i]; if (a[i] > hi) hi = a[i]
      }
      mt[name] = median(a, n[name]); mm[name] = median(b, n[name])
      printf "%-7s first page %6.0f ms (%.0f..%.0f, %d runs), memory %5.0f MiB\n", name, mt[name], lo, hi, n[name], mm[name]
    }
    if (!n["tarvik"]) exit 1
    for (p = 2; p <= count; p++) {
      name = names[p]
      if (!n[name]) continue
      goal = name == "kiwix" ? " (goal <= 0.85 both)" : ""
      printf "tarvik / %-6s time %.2f, memory %.2f%s\n", name, mt["tarvik"] / mt[name], mm["tarvik"] / mm[name], goal
    }
    if (!n["kiwix"]) print "Kiwix not installed: its goal (<= 0.85 of its time and memory) is not measured"
  }'
