#!/usr/bin/env bash
# Renders the icon's PNG sizes from packaging/io.github.tiltmaze.Tiltmaze.svg (needs
# rsvg-convert, Debian's librsvg2-bin). Run it after changing the SVG and commit the PNGs;
# a test renders them again and compares. With a folder, writes there instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/packaging/icons}"
mkdir -p "$out"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$out/${size}x${size}.png" "$root/packaging/io.github.tiltmaze.Tiltmaze.svg"
done
