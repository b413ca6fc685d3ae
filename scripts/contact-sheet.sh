#!/usr/bin/env bash
# Renders the art contact sheets into build/shots/ (or $BUILD_DIR/shots/): every object kind in
# its heap view and tray view (also with the colour-vision symbols shown), and every sprite at
# its shown size; prints the kinds' distinctness figures.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
BUILD_TARGET=tools_art_contact "$root/scripts/build.sh"
out="$build/shots"
mkdir -p "$out"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
"$build/tools/art/tools_art_contact" --out "$out"
python3 "$root/tools/art/sprite_sheet.py" "$out/sprites.png"
