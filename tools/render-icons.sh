#!/usr/bin/env bash
# Renders the PNG pictures in resources/icons from their SVG sources. The PNGs are committed,
# so building never needs this; run it by hand after changing an SVG (needs librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" mainicon.svg -o "mainicon-$size.png"
done
rsvg-convert -w 32 -h 32 aboutbox.svg -o aboutbox-32.png
rsvg-convert -w 44 -h 36 dice-group.svg -o dice-group.png
