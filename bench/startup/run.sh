#!/usr/bin/env bash
# Start-up time of the reader against the floor of the toolkit (a minimal web
# view program loading the same frameset), under a virtual display.
# Usage: bench/startup/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-7}
probe=$build/bench/startup/tarvik-startup-probe
floor=$build/bench/startup/webview-floor
if [ ! -x "$probe" ] || [ ! -x "$floor" ]; then
  echo "startup bench: programs not built (TARVIK_GUI and TARVIK_BENCH must be ON)" >&2
  exit 1
fi

work=$build/demo-work
tmp=""
if [ ! -f "$work/daten/index_tvk.html" ]; then
  # No assembled demo work: a small frameset of our own stands in.
  tmp=$(mktemp -d)
  work=$tmp/work
  mkdir -p "$work/programm" "$work/daten"
  printf '<!DOCTYPE html><html><head><title>Werk</title></head><frameset cols="75%%,25%%"><frame name="content" src="kap1.htm"><frame name="nav" src="nav.htm"></frameset></html>\n' > "$work/daten/index_tvk.html"
  printf '<!DOCTYPE html><html><head><title>Kapitel 1</title></head><body><h1>Kapitel 1</h1><p>Text.</p></body></html>\n' > "$work/daten/kap1.htm"
  printf '<html><body>Navigation</body></html>\n' > "$work/daten/nav.htm"
fi
trap '[ -n "$tmp" ] && rm -rf "$tmp"' EXIT
config=$(mktemp -d)
trap '[ -n "$tmp" ] && rm -rf "$tmp"; rm -rf "$config"' EXIT

export LANG=C.UTF-8 GSETTINGS_BACKEND=memory XDG_CONFIG_HOME=$config
url="file://$work/daten/index_tvk.html"

inner=$(mktemp)
cat > "$inner" <<INNER
set -euo pipefail
one() { TARVIK_BENCH_T0_NS=\$(date +%s%N) timeout 60 "\$@"; }
one "$probe" "$work/programm" >/dev/null; one "$floor" "$url" >/dev/null   # warm-up
for i in \$(seq $runs); do
  one "$probe" "$work/programm"
  one "$floor" "$url"
done
INNER
results=$(xvfb-run -a -s "-screen 0 1280x800x24" bash "$inner")
rm -f "$inner"

echo "$results" | awk -v runs="$runs" '
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  {
    split($2, ms, "="); split($3, ui, "="); split($4, web, "=")
    n[$1]++; t[$1, n[$1]] = ms[2]
    if (ui[2] > uiPeak[$1]) uiPeak[$1] = ui[2]
    if (web[2] > webPeak[$1]) webPeak[$1] = web[2]
  }
  END {
    if (n["tarvik"] == 0 || n["floor"] == 0) { print "startup bench: no results"; exit 1 }
    for (i = 1; i <= n["tarvik"]; i++) a[i] = t["tarvik", i]; mt = median(a, n["tarvik"])
    for (i = 1; i <= n["floor"]; i++) b[i] = t["floor", i]; mf = median(b, n["floor"])
    printf "startup (median of %d): tarvik %.0f ms, floor %.0f ms, ratio %.2f (goal <= 1.20)\n", runs, mt, mf, mt / mf
    printf "peak memory: tarvik UI %.1f MiB + web processes %.1f MiB; floor UI %.1f MiB + web processes %.1f MiB\n",
      uiPeak["tarvik"] / 1024, webPeak["tarvik"] / 1024, uiPeak["floor"] / 1024, webPeak["floor"] / 1024
  }'
