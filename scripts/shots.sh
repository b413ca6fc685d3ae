#!/usr/bin/env bash
# Renders a fixed set of views off-screen into build/shots/ (or $BUILD_DIR/shots/); with view
# names as arguments ("home-en levelend") only those.
# Each view is "name|arguments|script steps (JSON, may be empty)".
# Every level-end dialog, the new items and the full tray among them, also comes from the
# headless shot test over a running level, in all four languages, under $out/levelend/.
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
# Level 1 (the guide: apples, bananas, grapes, three each) played by node and kind names, so the
# steps hold whatever the layout: the guide's cover three times (the apples), then the heap's
# bananas and grapes by kind.
level1="$agree, $(tap startSortButton), {\"wait\": 150}, $(tap GuidePage/Cover), $(tap GuidePage/Cover), $(tap GuidePage/Cover), {\"wait\": 60}"
take3() { printf '{"tapObject": "%s"}, {"wait": 40}, {"tapObject": "%s"}, {"wait": 40}, {"tapObject": "%s"}' "$1" "$1" "$1"; }
win="$level1, $(take3 Banana), {\"wait\": 90}, $(take3 Grapes), {\"wait\": 490}"
# A combine in flight: one grape waits in the tray, the third banana lands and the three fly
# together 9 frames after the last tap (at 720 x 1280: the flight is a few frames longer in a
# taller window).
combine="$level1, {\"tapObject\": \"Grapes\"}, {\"wait\": 40}, $(take3 Banana), {\"wait\": 9}"
# The video of the special award (watched at once on the desktop), the coin flight, the win page.
video='{"tapButton": "m_oAdsButton"}, {"wait": 330}'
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
  "store-en|--lang EN_US|[$agree, $(tap storeButton)]"
  "award-en|--lang EN_US|[$agree, $(tap storeButton), $(tap StorePage/Dialog/EnergyList/GoodsItem/m_oBuyButton)]"
  "wheel-en|--lang EN_US|[$agree, $(tap rollButton)]"
  "chest-en|--lang EN_US|[$agree, $(tap treasureBoxButton)]"
  "buy-en|--level 12 --lang EN_US|[{\"wait\": 90}, $(tap Bottom/Shake/Icon), $(tap Bottom/Shake/Add)]"
  "store-ja|--lang JA_JP|[$agree, $(tap storeButton)]"
  "award-ja|--lang JA_JP|[$agree, $(tap storeButton), $(tap StorePage/Dialog/EnergyList/GoodsItem/m_oBuyButton)]"
  "wheel-ja|--lang JA_JP|[$agree, $(tap rollButton)]"
  "chest-ja|--lang JA_JP|[$agree, $(tap treasureBoxButton)]"
  "buy-ja|--level 12 --lang JA_JP|[{\"wait\": 90}, $(tap Bottom/Shake/Icon), $(tap Bottom/Shake/Add)]"
  "store-en-tall|--lang EN_US $tall|[$agree, $(tap storeButton)]"
  "wheel-spin-ja-tall|--lang JA_JP $tall|[$agree, $(tap rollButton), {\"tapButton\": \"RollPage/Dialog/rollButton\"}, {\"wait\": 45}]"
  "combine-in-flight|--lang EN_US|[$combine]"
  "combine-in-flight-ja|--lang JA_JP|[$combine]"
  "win-award|--lang EN_US|[$win]"
  "win-award-ja|--lang JA_JP $tall|[$win]"
  "win-page|--lang EN_US|[$win, $video]"
  "win-home|--lang EN_US|[$win, $video, $(tap ReturnButton), {\"wait\": 60}]"
  "win-page-ja|--lang JA_JP $tall|[$win, $video]"
  "leave-level|--level 2 --lang EN_US|[$play, {\"tapButton\": \"Pause\"}, {\"wait\": 20}]"
  "leave-level-ja|--level 2 --lang JA_JP --width 1080 --height 2340|[$play, {\"tapButton\": \"Pause\"}, {\"wait\": 20}]"
  "time-out|--level 2 --lang EN_US|[$timeout]"
  "time-out-rescued|--level 2 --lang EN_US|[$timeout, {\"tapButton\": \"rightButton\"}, {\"wait\": 120}]"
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
  "no-energy-back|--lang EN_US --developer|[$agree, $set_energy_5, $(tap startSortButton), {\"key\": \"Escape\"}, {\"wait\": 20}]"
  "restore-energy|--lang EN_US --developer|[$agree, $set_energy_5, $(tap startSortButton), $refill_energy]"
  "restore-energy-ja|--lang JA_JP --developer $tall|[$agree, $set_energy_5, $(tap startSortButton), $refill_energy]"
  "test-page|--lang EN_US --developer|[$agree, {\"key\": \"Y\"}, {\"wait\": 10}]"
  "home-progress|--lang EN_US --developer|[$agree, $(edit_record m_oGameLevelInput 12)]"
  # The Chinese scripts: the prop badge of level 12 beside its node, clear of the path dots; the
  # store's section captions on their pale bars.
  "home-progress-zh|--lang ZH_CN --developer|[$agree, $(edit_record m_oGameLevelInput 12)]"
  "store-zh-tw-tall|--lang ZH_TW $tall|[$agree, $(tap storeButton)]"
  # A level as the player meets it: the framed heap at the start, Japanese captions, a full tray
  # with its dialog over the tray objects, and the upright layout in a landscape window.
  "level-2|--level 2|[{\"wait\": 120}]"
  "level-100|--level 100|[{\"wait\": 120}]"
  "level-5-ja|--level 5 --lang JA_JP|[{\"wait\": 120}]"
  "level-1-ja|--level 1 --lang JA_JP|[{\"wait\": 120}]"
  "full-tray|--level 100|[{\"wait\": 120}, {\"tap\": [200, 1030]}, {\"wait\": 30}, {\"tap\": [360, 1030]}, {\"wait\": 30}, {\"tap\": [520, 1030]}, {\"wait\": 30}, {\"tap\": [200, 880]}, {\"wait\": 30}, {\"tap\": [360, 880]}, {\"wait\": 30}, {\"tap\": [520, 880]}, {\"wait\": 30}, {\"tap\": [200, 730]}, {\"wait\": 30}, {\"tap\": [360, 730]}, {\"wait\": 30}, {\"tap\": [520, 730]}, {\"wait\": 30}, {\"wait\": 60}]"
  "pause-1280x720|--level 3 --width 1280 --height 720|[{\"wait\": 120}, $(tap Pause)]"
  "level-2-1080x2340|--level 2 $tall|[{\"wait\": 120}]"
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
