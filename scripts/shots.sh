#!/usr/bin/env bash
# Renders a fixed set of views off-screen into build/shots/ (or $BUILD_DIR/shots/).
# Each view is "name|arguments|script steps (JSON, may be empty)".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
BUILD_TARGET=tidycrown "$root/scripts/build.sh"
out="$build/shots"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"

views=(
  "privacy||"
  "home||[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}]"
  "level-1||[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"startSortButton\"}, {\"wait\": 180}]"
  "home-ja|--lang JA_JP|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}]"
  "level-1-en|--lang EN_US|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"startSortButton\"}, {\"wait\": 180}]"
  "home-after-back||[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 10}, {\"key\": \"Escape\"}, {\"wait\": 10}]"
  "level-2|--level 2|[{\"wait\": 120}]"
  "level-100|--level 100|[{\"wait\": 120}]"
  "level-5-ja|--level 5 --lang JA_JP|[{\"wait\": 120}]"
  "level-1-ja|--level 1 --lang JA_JP|[{\"wait\": 120}]"
  "full-tray|--level 100|[{\"wait\": 120}, {\"tap\": [200, 1030]}, {\"wait\": 30}, {\"tap\": [360, 1030]}, {\"wait\": 30}, {\"tap\": [520, 1030]}, {\"wait\": 30}, {\"tap\": [200, 880]}, {\"wait\": 30}, {\"tap\": [360, 880]}, {\"wait\": 30}, {\"tap\": [520, 880]}, {\"wait\": 30}, {\"tap\": [200, 730]}, {\"wait\": 30}, {\"tap\": [360, 730]}, {\"wait\": 30}, {\"tap\": [520, 730]}, {\"wait\": 30}, {\"wait\": 60}]"
  "pause-1280x720|--level 3 --width 1280 --height 720|[{\"wait\": 120}, {\"tapButton\": \"Pause\"}, {\"wait\": 30}]"
  "level-2-1080x2340|--level 2 --width 1080 --height 2340|[{\"wait\": 120}]"
  "demo|--demo|"
  "demo-small|--demo --width 360 --height 640|"
  "geometry|--scene geometry --width 1280 --height 720|"
)
status=0
for v in "${views[@]}"; do
  IFS='|' read -r name args steps <<<"$v"
  cmd=("$build/tidycrown" --data-dir "$data/$name" --shot "$out/$name.png")
  # shellcheck disable=SC2206
  [ -n "$args" ] && cmd+=($args)
  if [ -n "$steps" ]; then
    printf '%s\n' "$steps" >"$data/$name.json"
    cmd+=(--script "$data/$name.json")
  fi
  if "${cmd[@]}" >"$data/$name.log" 2>&1; then
    echo "shot $out/$name.png"
  else
    echo "FAILED $name (see below)"; cat "$data/$name.log"; status=1
  fi
done
exit $status
