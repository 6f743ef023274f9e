#!/usr/bin/env bash
# Renders the program icon's PNG sizes from its SVG (needs rsvg-convert, Debian
# librsvg2-bin). The PNGs are kept in the repository, so the build needs no renderer.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" de.velmora.tarvik.svg -o "de.velmora.tarvik-$size.png"
done
