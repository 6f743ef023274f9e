#!/usr/bin/env bash
# tarvik-serve beside kiwix-serve on the scale corpus (a ZIM of the same pages
# made with zimwriterfs, cached in the build folder): requests per second at
# 16 concurrent clients (wrk) for the first page of 25 hits per query class,
# median and 99th percentile latency, and the memory of each server. Both
# servers run on the same two cores, wrk on others. tarvik-serve runs twice:
# as shipped, with its result cache (a repeated query is a copy, as kiwix-serve
# keeps its searches too), and with none (every request searches); the goals
# are judged on the server as shipped, the ratios of both are printed.
# Usage: bench/serve/run.sh BUILD
set -euo pipefail
build=${1:-build}
corpus="$build/bench/corpus"
secs=${BENCH_SERVE_SECONDS:-4}
zim="$build/bench/korpus.zim"

# The peer, its ZIM writer and the load generator: benchmark-only packages.
missing=()
for p in kiwix-tools zim-tools wrk; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "serve bench: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
[ -f "$corpus/programm/index/dateien.idx" ] || "$build/tools/tarvik-index" --quiet "$corpus/programm"

if [ ! -f "$zim.complete" ]; then
  echo "serve bench: writing the ZIM of the corpus (once)"
  rm -rf "$build/bench/zim-src" "$zim"
  mkdir -p "$build/bench/zim-src"
  for d in "$corpus"/daten/*; do [ "$(basename "$d")" = index ] || cp -al "$d" "$build/bench/zim-src/"; done
  convert -size 48x48 xc:'#234' "$build/bench/zim-src/illustration.png"
  first=$(cd "$build/bench/zim-src" && ls -d teil*/ | head -1)
  page=$(cd "$build/bench/zim-src/$first" && ls | head -1)
  timeout 600 zimwriterfs -J 2 --welcome="$first$page" --illustration=illustration.png --language=deu \
    --title=Korpus --description=Benchmark --creator=tarvik --publisher=tarvik --name=korpus \
    "$build/bench/zim-src" "$zim" >/dev/null
  rm -rf "$build/bench/zim-src"
  touch "$zim.complete"
fi

cores=$(nproc)
server_cpus=0,1
load_cpus=2-$(( cores > 6 ? 5 : cores - 1 ))
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# start_tarvik CACHE_MB: its pid and port in $pid and $port.
start_tarvik() {
  local out; out=$(mktemp)
  taskset -c "$server_cpus" "$build/tools/tarvik-serve" --quiet --threads 2 --cache-mb "$1" \
    --listen 127.0.0.1:0 "$corpus/programm" >"$out" &
  pid=$!; pids+=("$pid")
  for _ in $(seq 100); do grep -q listening "$out" && break; sleep 0.05; done
  port=$(sed -n 's#.*:\([0-9]*\)/$#\1#p' "$out"); rm -f "$out"
}
start_kiwix() {
  port=$(free_port)
  taskset -c "$server_cpus" kiwix-serve --address=127.0.0.1 --port="$port" "$zim" >/dev/null 2>&1 &
  pid=$!; pids+=("$pid")
  for _ in $(seq 200); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.05; done
}
# measure URL: "requests/s p50_ms p99_ms errors"
measure() {
  curl -s -o /dev/null --max-time 30 "$1" || true  # both servers warmed by one request
  taskset -c "$load_cpus" timeout $(( secs + 30 )) wrk -t4 -c16 -d"${secs}s" --latency --timeout 10s "$1" |
  awk 'function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0; if (v ~ /s$/) return v * 1000; return v }
       /Requests\/sec/ { rps = $2 }
       /^ +50%/ { p50 = ms($2) } /^ +99%/ { p99 = ms($2) }
       /Socket errors/ { gsub(",", ""); err = $4 + $6 + $8 + $10 }
       /Non-2xx/ { err += $5 }
       END { printf "%.1f %.2f %.2f %d\n", rps, p50, p99, err + 0 }'
}
memory() { awk '/VmHWM/ { printf "%.0f MiB", $2 / 1024 }' "/proc/$1/status"; }

queries=$("$build/bench/serve/tarvik-bench-queries" "$corpus")
declare -A cached uncached kiwix
start_tarvik 64; t_pid=$pid; t_port=$port
while IFS=$'\t' read -r name ours theirs; do
  cached[$name]=$(measure "http://127.0.0.1:$t_port/api/search?q=$ours&count=25")
done <<<"$queries"
t_mem=$(memory "$t_pid"); kill "$t_pid"
start_tarvik 0; u_pid=$pid; u_port=$port
while IFS=$'\t' read -r name ours theirs; do
  uncached[$name]=$(measure "http://127.0.0.1:$u_port/api/search?q=$ours&count=25")
done <<<"$queries"
u_mem=$(memory "$u_pid"); kill "$u_pid"
start_kiwix; k_pid=$pid; k_port=$port
while IFS=$'\t' read -r name ours theirs; do
  kiwix[$name]=$(measure "http://127.0.0.1:$k_port/search?books.name=korpus&pattern=$theirs&pageLength=25")
done <<<"$queries"
k_mem=$(memory "$k_pid"); kill "$k_pid"

echo "serve: 16 clients, first page of 25 hits, both servers on cores $server_cpus, ${secs} s per class"
printf '%-9s %22s %22s %22s %15s %17s %8s\n' class "tarvik: req/s p50 p99" "no cache: req/s p50 p99" \
  "kiwix: req/s p50 p99" "req/s x (nc)" "p99 x (nc)" errors
fail=0
while IFS=$'\t' read -r name ours theirs; do
  read -r cr c50 c99 ce <<<"${cached[$name]}"
  read -r ur u50 u99 ue <<<"${uncached[$name]}"
  read -r kr k50 k99 ke <<<"${kiwix[$name]}"
  awk -v n="$name" -v cr="$cr" -v c50="$c50" -v c99="$c99" -v ur="$ur" -v u50="$u50" -v u99="$u99" \
      -v kr="$kr" -v k50="$k50" -v k99="$k99" -v e="$ce/$ue/$ke" 'BEGIN {
    printf "%-9s %8.0f %5.2f %6.2f %9.0f %5.2f %6.2f %8.1f %6.0f %6.0f %6.0fx (%4.0fx) %7.4fx (%.3fx) %8s\n",
      n, cr, c50, c99, ur, u50, u99, kr, k50, k99, cr / kr, ur / kr, c99 / k99, u99 / k99, e }'
  awk -v r="$cr" -v kr="$kr" -v p="$c99" -v k99="$k99" 'BEGIN {
    exit !(kr > 0 && r / kr >= 50 && p <= 0.05 * k99 && p < 50) }' || fail=1
done <<<"$queries"
echo "serve memory (peak RSS): tarvik-serve $t_mem, $u_mem without the cache; kiwix-serve $k_mem"
echo "serve: kiwix-serve finds no hits for a prefix (its search has no wildcards): that class compares no like work"
echo "serve goals (as shipped): requests/s >= 50x kiwix-serve's, p99 <= 0.05x its p99 and < 50 ms, every class:" \
  "$([ $fail -eq 0 ] && echo met || echo NOT met)"
