#!/usr/bin/env bash
# Opens the demo reference work assembled under the build folder.
set -euo pipefail
build=${1:-build}
if [ -x "$build/demo-work/programm/tarvik" ]; then
  exec "$build/demo-work/programm/tarvik"
fi
echo "The desktop program is not built yet; a search on the demo work instead:"
exec "$build/tools/tarvik-search" --program-dir "$build/demo-work/programm" Lärm
