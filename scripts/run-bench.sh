#!/usr/bin/env bash
# make bench: builds the scale corpus under the build folder (once), then
# measures, side by side in this one run,
#   building:    tarvik-index against SQLite FTS5 on the same pages (whole processes)
#   checking:    tarvik-check against tarvik-index on the same pages (whole processes)
#   searching:   RunSearch against the equivalent FTS5 queries (Google Benchmark)
#   suggestions: RefreshSuggestions against a plain memchr scan of words.dat
#   corrections: the corrections of misspelled queries against Xapian's
#                spelling suggestions (python3-xapian, installed here only)
#   library:     the search across five copies of the corpus against the sum of
#                the five single searches, on one thread and on two
#   HTTP:        tarvik-serve against kiwix-serve (a ZIM of the same pages)
# and prints each ratio; then the start-up benchmark when it exists. Every
# step has a time limit: one that fails or hangs is named, the others still
# run, and the script ends with a failure.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
corpus="$build/bench/corpus"
runs=${BENCH_BUILD_RUNS:-3}
failed=()

# step SECONDS NAME COMMAND...: runs COMMAND (and all it starts) for at most SECONDS.
step() {
  local limit=$1 name=$2 rc=0
  shift 2
  timeout -k 10 "$limit" "$@" || rc=$?
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    echo "run-bench: FAILED: $name did not finish within $limit s" >&2
    failed+=("$name")
  elif [ "$rc" -ne 0 ]; then
    echo "run-bench: FAILED: $name (exit status $rc)" >&2
    failed+=("$name")
  fi
}
gui=(env LANG=C.UTF-8 GSETTINGS_BACKEND=memory xvfb-run -a -s "-screen 0 1280x800x24")

if [ ! -x "$build/bench/tarvik-make-corpus" ]; then
  echo "run-bench: $build/bench is not built (configure with -DTARVIK_BENCH=ON)" >&2
  exit 1
fi
if [ ! -f "$corpus/.complete" ]; then
  rm -rf "$corpus"
  step 1800 "the scale corpus" "$build/bench/tarvik-make-corpus" "$corpus"
  [ ${#failed[@]} -eq 0 ] || exit 1
  touch "$corpus/.complete"
fi

echo "== building (best of $runs runs each, alternating)"
step 3600 "building" "$build/bench/tarvik-bench-build" "$build/tools/tarvik-index" "$build/bench/tarvik-fts5-index" "$corpus" "$runs"

if [ -x "$build/tools/tarvik-check" ]; then
  echo "== checking (tarvik-check against tarvik-index, best of $runs runs each, alternating)"
  times=
  for run in $(seq "$runs"); do
    t0=$(date +%s.%N)
    # The corpus has no start pages or page script: findings (exit 1) are expected.
    status=0; timeout -k 10 1800 "$build/tools/tarvik-check" --quiet "$corpus/programm" >/dev/null || status=$?
    t1=$(date +%s.%N)
    timeout -k 10 1800 "$build/tools/tarvik-index" --quiet "$corpus/programm" ||
      { echo "run-bench: FAILED: tarvik-index in the check section (status $?, 124: time limit)" >&2; exit 1; }
    t2=$(date +%s.%N)
    if [ "$status" -gt 1 ]; then echo "run-bench: FAILED: tarvik-check ($status, 124: time limit)" >&2; exit 1; fi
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
step 1800 "searching and suggestions" "$build/bench/tarvik-bench-search" "$corpus" --benchmark_min_time=0.5 --benchmark_color=false

echo "== corrections of queries without hits (tarvik against Xapian's spelling suggestions)"
if ! /usr/bin/python3 -c 'import xapian' 2>/dev/null; then
  sudo_cmd=(); if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends python3-xapian >/dev/null ||
    echo "run-bench: python3-xapian could not be installed" >&2
fi
step 600 "corrections" /usr/bin/python3 "$here/bench/correction/compare.py" "$build" "$corpus"

echo "== searching a library (five copies of the corpus, one search across them against the five single searches)"
step 900 "searching a library" "$build/bench/tarvik-bench-library" "$corpus" "$build/bench/library"

if [ -x "$build/tools/tarvik-serve" ] && [ -x "$build/bench/serve/tarvik-bench-queries" ]; then
  echo "== the search over HTTP (tarvik-serve against kiwix-serve)"
  step 600 "the search over HTTP" bash "$here/bench/serve/run.sh" "$build"
fi

if [ -f "$here/bench/startup/run.sh" ]; then
  echo "== start-up"
  step 900 "start-up" bash "$here/bench/startup/run.sh" "$build"
fi

if [ -x "$build/bench/searchui/tarvik-bench-result-window" ]; then
  echo "== search in the program: first hit opened, result window, suggestion list"
  step 400 "first hit opened" "${gui[@]}" "$build/bench/searchui/tarvik-bench-hit-open" "$corpus"
  step 300 "result window" "${gui[@]}" "$build/bench/searchui/tarvik-bench-result-window"
  step 300 "suggestion list" "${gui[@]}" "$build/bench/searchui/tarvik-bench-suggestion-list" "$corpus"
  if [ -x "$build/bench/searchui/tarvik-bench-cross-result-window" ]; then
    step 300 "result window across works" "${gui[@]}" "$build/bench/searchui/tarvik-bench-cross-result-window" "$build/bench/library"
  fi
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-bench: FAILED: ${failed[*]}" >&2
  exit 1
fi
