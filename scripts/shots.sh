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

# The developer's test page (--developer, then the Y key) edits the record: energy 5 for the
# no-energy dialog, then 50 and back home for the energy-refilled dialog.
set_energy_5='[{"wait": 30}, {"tapButton": "Agree"}, {"wait": 30}, {"key": "Y"}, {"wait": 10}, {"tapButton": "TestPage/Dialog/m_oEnergyInput"}, {"text": "5"}, {"key": "Return"}, {"wait": 5}, {"tapButton": "TestPage/Dialog/exitButton"}, {"wait": 5}'
refill_energy='{"key": "Y"}, {"wait": 10}, {"tapButton": "TestPage/Dialog/m_oEnergyInput"}, {"text": "50"}, {"key": "Return"}, {"wait": 5}, {"tapButton": "TestPage/Dialog/exitButton"}, {"wait": 5}, {"tapButton": "NoEnergyTipPage/Dialog/exitButton"}, {"wait": 90}'

views=(
  "privacy||"
  "home||[{\"wait\": 30}, {\"tapButton\": \"Agree\"}, {\"wait\": 30}]"
  "level-1||[{\"wait\": 30}, {\"tapButton\": \"Agree\"}, {\"wait\": 30}, {\"tapButton\": \"startSortButton\"}, {\"wait\": 180}]"
  "home-ja|--lang JA_JP|[{\"wait\": 30}, {\"tapButton\": \"Agree\"}, {\"wait\": 30}]"
  "level-1-en|--lang EN_US|[{\"wait\": 30}, {\"tapButton\": \"Agree\"}, {\"wait\": 30}, {\"tapButton\": \"startSortButton\"}, {\"wait\": 180}]"
  "home-after-back||[{\"wait\": 30}, {\"tapButton\": \"Agree\"}, {\"wait\": 10}, {\"key\": \"Escape\"}, {\"wait\": 10}]"
  "home-en|--lang EN_US|[{\"wait\": 30}, {\"tapButton\": \"Agree\"}, {\"wait\": 30}]"
  "home-1080x2340|--width 1080 --height 2340|[{\"wait\": 30}, {\"tapButton\": \"Agree\"}, {\"wait\": 30}]"
  "home-1080x2340-ja|--lang JA_JP --width 1080 --height 2340|[{\"wait\": 30}, {\"tapButton\": \"Agree\"}, {\"wait\": 30}]"
  "player-info|--lang EN_US|[{\"wait\": 30}, {\"tapButton\": \"Agree\"}, {\"wait\": 30}, {\"tapButton\": \"playerInfoButton\"}, {\"wait\": 20}]"
  "player-info-ja|--lang JA_JP|[{\"wait\": 30}, {\"tapButton\": \"Agree\"}, {\"wait\": 30}, {\"tapButton\": \"playerInfoButton\"}, {\"wait\": 20}]"
  "player-info-language|--lang EN_US|[{\"wait\": 30}, {\"tapButton\": \"Agree\"}, {\"wait\": 30}, {\"tapButton\": \"playerInfoButton\"}, {\"wait\": 20}, {\"tapButton\": \"PlayerInfoPage/Dialog/Language/LanguageSelect\"}, {\"wait\": 10}]"
  "no-energy|--lang EN_US --developer|${set_energy_5}, {\"tapButton\": \"startSortButton\"}, {\"wait\": 20}]"
  "no-energy-ja|--lang JA_JP --developer|${set_energy_5}, {\"tapButton\": \"startSortButton\"}, {\"wait\": 20}]"
  "restore-energy|--lang EN_US --developer|${set_energy_5}, {\"tapButton\": \"startSortButton\"}, {\"wait\": 20}, ${refill_energy}]"
  "restore-energy-ja|--lang JA_JP --developer|${set_energy_5}, {\"tapButton\": \"startSortButton\"}, {\"wait\": 20}, ${refill_energy}]"
  "test-page|--lang EN_US --developer|[{\"wait\": 30}, {\"tapButton\": \"Agree\"}, {\"wait\": 30}, {\"key\": \"Y\"}, {\"wait\": 10}]"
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
