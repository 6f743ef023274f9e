#!/usr/bin/env bash
# make bench: builds the scale corpus under the build folder (once), then
# measures, side by side in this one run,
#   building:    tarvik-index against SQLite FTS5 on the same pages (whole processes)
#   checking:    tarvik-check against tarvik-index on the same pages (whole processes)
#   searching:   RunSearch against the equivalent FTS5 queries (Google Benchmark)
#   suggestions: RefreshSuggestions against a plain memchr scan of words.dat
# and prints each ratio; then the start-up benchmark when it exists.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
corpus="$build/bench/corpus"
runs=${BENCH_BUILD_RUNS:-3}

if [ ! -x "$build/bench/tarvik-make-corpus" ]; then
  echo "run-bench: $build/bench is not built (configure with -DTARVIK_BENCH=ON)" >&2
  exit 1
fi
if [ ! -f "$corpus/.complete" ]; then
  rm -rf "$corpus"
  "$build/bench/tarvik-make-corpus" "$corpus"
  touch "$corpus/.complete"
fi

echo "== building (best of $runs runs each, alternating)"
"$build/bench/tarvik-bench-build" "$build/tools/tarvik-index" "$build/bench/tarvik-fts5-index" "$corpus" "$runs"

if [ -x "$build/tools/tarvik-check" ]; then
  echo "== checking (tarvik-check against tarvik-index, best of $runs runs each, alternating)"
  times=
  for run in $(seq "$runs"); do
    t0=$(date +%s.%N)
    # The corpus has no start pages or page script: findings (exit 1) are expected.
    status=0; "$build/tools/tarvik-check" --quiet "$corpus/programm" >/dev/null || status=$?
    t1=$(date +%s.%N)
    "$build/tools/tarvik-index" --quiet "$corpus/programm"
    t2=$(date +%s.%N)
    if [ "$status" -gt 1 ]; then echo "run-bench: tarvik-check failed ($status)" >&2; exit 1; fi
    times="$times $t0 $t1 $t2"
    awk -v r="$run" -v a="$t0" -v b="$t1" -v c="$t2" \
      'BEGIN { printf "check run %d: tarvik-check %.2f s, tarvik-index %.2f s\n", r, b - a, c - b }'
  done
  echo "$times" | awk -v runs="$runs" '{
    for (i = 1; i <= NF; i += 3) {
      c = $(i + 1) - $i; x = $(i + 2) - $(i + 1)
      if (i == 1 || c < bc) bc = c
      if (i == 1 || x < bx) bx = x
    }
    printf "check ratio (tarvik-check / tarvik-index, best of %d): %.2f  [%.2f s / %.2f s]  goal <= 1.5\n", runs, bc / bx, bc, bx
  }'
fi

echo "== searching and suggestions"
"$build/bench/tarvik-bench-search" "$corpus" --benchmark_min_time=0.5 --benchmark_color=false

if [ -f "$here/bench/startup/run.sh" ]; then
  echo "== start-up"
  bash "$here/bench/startup/run.sh" "$build"
fi

if [ -x "$build/bench/searchui/tarvik-bench-result-window" ]; then
  echo "== search in the program: first hit opened, result window"
  LANG=C.UTF-8 GSETTINGS_BACKEND=memory xvfb-run -a -s "-screen 0 1280x800x24" \
    "$build/bench/searchui/tarvik-bench-hit-open" "$corpus"
  LANG=C.UTF-8 GSETTINGS_BACKEND=memory xvfb-run -a -s "-screen 0 1280x800x24" \
    "$build/bench/searchui/tarvik-bench-result-window"
fi
