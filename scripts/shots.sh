#!/usr/bin/env bash
# Renders a fixed set of views off-screen into build/shots/ (or $BUILD_DIR/shots/); with view
# names as arguments ("home-en levelend") only those.
# Each view is "name|arguments|script steps (JSON, may be empty)".
# The level-end dialogs that only a played level reaches (the win chain, the full tray) come from
# the headless shot test, in all four languages, under $out/levelend/.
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

# Steps shared by the views below: agree on the privacy page, and a tap on a named node.
agree='{"wait": 30}, {"tapButton": "m_oConfirmButton"}, {"wait": 30}'
tap() { printf '{"tapButton": "%s"}, {"wait": 30}' "$1"; }
# The level-1 row's reward on the level-up list of a new player (screen pixels, y up).
row1='{"tap": [480, 215]}, {"wait": 30}'
tall="--width 1080 --height 2340"

# The developer's test page (--developer, then the Y key) edits the record: energy 5 for the
# no-energy dialog, then 50 and back home for the energy-refilled dialog.
edit_record() {
  printf '{"key": "Y"}, {"wait": 10}, {"tapButton": "TestPage/Dialog/%s"}, {"text": "%s"}, {"key": "Return"}, {"wait": 5}, {"tapButton": "TestPage/Dialog/exitButton"}, {"wait": 5}' "$1" "$2"
}
edit_energy() { edit_record m_oEnergyInput "$1"; }
set_energy_5="$(edit_energy 5)"
refill_energy="$(edit_energy 50), $(tap NoEnergyTipPage/Dialog/exitButton), {\"wait\": 60}"

# Level 2 (no guide) runs out of time after 90 s.
play='{"wait": 150}'
timeout='{"wait": 5550}'
views=(
  "privacy||"
  "privacy-en|--lang EN_US|"
  "privacy-ja|--lang JA_JP|"
  "refuse|--lang EN_US|[{\"wait\": 30}, $(tap m_oRefuseButton)]"
  "refuse-ja|--lang JA_JP|[{\"wait\": 30}, $(tap m_oRefuseButton)]"
  "tasks|--lang EN_US|[$agree, $(tap taskButton)]"
  "tasks-ja|--lang JA_JP|[$agree, $(tap taskButton)]"
  "tasks-ja-tall|--lang JA_JP $tall|[$agree, $(tap taskButton)]"
  "level-awards|--lang EN_US|[$agree, $(tap expButton)]"
  "level-awards-ja|--lang JA_JP|[$agree, $(tap expButton)]"
  "level-award-receive|--lang EN_US|[$agree, $(tap expButton), $row1]"
  "level-award-receive-ja|--lang JA_JP|[$agree, $(tap expButton), $row1]"
  "level-award-claimed|--lang EN_US|[$agree, $(tap expButton), $row1, $(tap m_oReceiveButton)]"
  "feedback|--lang EN_US|[$agree, $(tap playerInfoButton), $(tap m_oFeedbackButton), $(tap m_oSuggestion), {\"text\": \"More levels with animals, please!\"}, {\"wait\": 10}]"
  "feedback-ja|--lang JA_JP|[$agree, $(tap playerInfoButton), $(tap m_oFeedbackButton)]"
  "home||[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}]"
  "level-1||[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"startSortButton\"}, {\"wait\": 180}]"
  "home-ja|--lang JA_JP|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}]"
  "level-1-en|--lang EN_US|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"startSortButton\"}, {\"wait\": 180}]"
  "home-after-back||[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 10}, {\"key\": \"Escape\"}, {\"wait\": 10}]"
  "store-en|--lang EN_US|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"storeButton\"}, {\"wait\": 20}]"
  "award-en|--lang EN_US|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"storeButton\"}, {\"wait\": 20}, {\"tapButton\": \"StorePage/Dialog/EnergyList/GoodsItem/m_oBuyButton\"}, {\"wait\": 20}]"
  "wheel-en|--lang EN_US|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"rollButton\"}, {\"wait\": 20}]"
  "chest-en|--lang EN_US|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"treasureBoxButton\"}, {\"wait\": 20}]"
  "buy-en|--level 12 --lang EN_US|[{\"wait\": 90}, {\"tapButton\": \"Bottom/Shake/Icon\"}, {\"wait\": 60}, {\"tapButton\": \"Bottom/Shake/Add\"}, {\"wait\": 30}]"
  "store-ja|--lang JA_JP|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"storeButton\"}, {\"wait\": 20}]"
  "award-ja|--lang JA_JP|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"storeButton\"}, {\"wait\": 20}, {\"tapButton\": \"StorePage/Dialog/EnergyList/GoodsItem/m_oBuyButton\"}, {\"wait\": 20}]"
  "wheel-ja|--lang JA_JP|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"rollButton\"}, {\"wait\": 20}]"
  "chest-ja|--lang JA_JP|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"treasureBoxButton\"}, {\"wait\": 20}]"
  "buy-ja|--level 12 --lang JA_JP|[{\"wait\": 90}, {\"tapButton\": \"Bottom/Shake/Icon\"}, {\"wait\": 60}, {\"tapButton\": \"Bottom/Shake/Add\"}, {\"wait\": 30}]"
  "store-en-1080x2340|--lang EN_US --width 1080 --height 2340|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"storeButton\"}, {\"wait\": 20}]"
  "wheel-spin-ja-1080x2340|--lang JA_JP --width 1080 --height 2340|[{\"wait\": 30}, {\"tapButton\": \"m_oConfirmButton\"}, {\"wait\": 30}, {\"tapButton\": \"rollButton\"}, {\"wait\": 20}, {\"tapButton\": \"RollPage/Dialog/rollButton\"}, {\"wait\": 45}]"
  "leave-level|--level 2 --lang EN_US|[$play, {\"tapButton\": \"Pause\"}, {\"wait\": 20}]"
  "leave-level-ja|--level 2 --lang JA_JP --width 1080 --height 2340|[$play, {\"tapButton\": \"Pause\"}, {\"wait\": 20}]"
  "time-out|--level 2 --lang EN_US|[$timeout]"
  "lose-ja|--level 2 --lang JA_JP --width 1080 --height 2340|[$timeout, {\"tapButton\": \"leftButton\"}, {\"wait\": 30}]"
  "quit-game|--lang EN_US|[$agree, {\"key\": \"Escape\"}, {\"wait\": 20}]"
  "quit-game-ja|--lang JA_JP --width 1080 --height 2340|[$agree, {\"key\": \"Escape\"}, {\"wait\": 20}]"
  "home-en|--lang EN_US|[$agree]"
  "home-1080x2340|$tall|[$agree]"
  "home-1080x2340-ja|--lang JA_JP $tall|[$agree]"
  "player-info|--lang EN_US|[$agree, $(tap playerInfoButton)]"
  "player-info-ja|--lang JA_JP|[$agree, $(tap playerInfoButton)]"
  "player-info-language|--lang EN_US|[$agree, $(tap playerInfoButton), $(tap PlayerInfoPage/Dialog/Language/LanguageSelect)]"
  "no-energy|--lang EN_US --developer|[$agree, $set_energy_5, $(tap startSortButton)]"
  "no-energy-ja|--lang JA_JP --developer|[$agree, $set_energy_5, $(tap startSortButton)]"
  "restore-energy|--lang EN_US --developer|[$agree, $set_energy_5, $(tap startSortButton), $refill_energy]"
  "restore-energy-ja|--lang JA_JP --developer $tall|[$agree, $set_energy_5, $(tap startSortButton), $refill_energy]"
  "test-page|--lang EN_US --developer|[$agree, {\"key\": \"Y\"}, {\"wait\": 10}]"
  "home-progress|--lang EN_US --developer|[$agree, $(edit_record m_oGameLevelInput 12)]"
  "demo|--demo|"
  "demo-small|--demo --width 360 --height 640|"
  "geometry|--scene geometry --width 1280 --height 720|"
)
status=0
for v in "${views[@]}"; do
  IFS='|' read -r name args steps <<<"$v"
  # With view names as arguments only those are rendered.
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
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
# The level-end dialogs over a running level, every language, both phone sizes.
if [ $# -gt 0 ] && [[ " $* " != *" levelend "* ]]; then exit $status; fi
BUILD_TARGET=levelend_shots "$root/scripts/build.sh" >/dev/null
mkdir -p "$out/levelend"
if "$build/tests/ui/pages/levelend/levelend_shots" --gtest_also_run_disabled_tests >"$data/levelend.log" 2>&1; then
  cp "$build/test-shots/levelend/"*.png "$out/levelend/"
  echo "shots $out/levelend/ (level-end dialogs)"
else
  echo "FAILED levelend_shots (see below)"; tail -50 "$data/levelend.log"; status=1
fi
exit $status
