#!/usr/bin/env bash
# The difficulty report: the bot plays levels 1-100 from a new record over several seeds and
# the level lines become a table (first-try win rate, time left, props) and a plot of time
# left against level, in build/reports/.
#   scripts/difficulty.sh [SEEDS...]     (default seeds 1 2 3; BUILD_DIR, JOBS override)
# The bot plays at a person's pace and without props (--pace person --no-props): a tap on the
# heap every second, and 1.75 s before a tap that starts a new kind or is a guess, the time a
# person takes to find the next object. The level table's times are made for that pace.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
jobs="${JOBS:-3}"
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3)
reports="$build/reports"
mkdir -p "$reports"
[ -x "$build/tidycrown" ] || BUILD_DIR="$build" BUILD_TARGET=tidycrown "$root/scripts/build.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

work="$(mktemp -d /tmp/tidycrown-difficulty-XXXXXX)"
trap 'rm -rf "$work"' EXIT
running=0
for s in "${seeds[@]}"; do
  mkdir -p "$work/$s"
  # 100 wins reach the end; losses are retried, so allow for some.
  ( "$build/tidycrown" --autoplay 100 --pace person --no-props --seed "$s" --data-dir "$work/$s" --record "$reports/difficulty-seed$s.run" \
      2>/dev/null | grep -E '^level |^summary ' > "$reports/difficulty-seed$s.txt" ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

# level L win|lose time MM:SS stars S gold G energy E props P rescues R
awk '
  $1 == "level" {
    split($5, t, ":"); secs = t[1] * 60 + t[2]
    L = $2; tries[L]++
    key = FILENAME ":" L
    if (!(key in seen)) { seen[key] = 1; first[L]++; if ($3 == "win") firstwin[L]++ }
    if ($3 == "win") { wins[L]++; left[L] += secs }
    props[L] += $13
    if (L > maxL) maxL = L
  }
  END {
    print "| level | seeds | first-try wins | attempts | time left (s, mean of wins) | props per attempt |"
    print "|---|---|---|---|---|---|"
    for (L = 1; L <= maxL; L++) {
      if (!(L in tries)) continue
      printf "| %d | %d | %d%% | %d | %.1f | %.2f |\n", L, first[L], 100 * firstwin[L] / first[L], tries[L],
             wins[L] ? left[L] / wins[L] : 0, props[L] / tries[L]
      band = int((L - 1) / 10)
      bandFirst[band] += first[L]; bandWin[band] += firstwin[L]
      if (wins[L]) { bandLeft[band] += left[L] / wins[L]; bandLeftN[band]++ }
    }
    print ""
    print "| levels | first-try win rate | time left (s, mean of wins) |"
    print "|---|---|---|"
    falls = 1
    for (b = 0; b * 10 < maxL; b++) {
      if (!bandFirst[b]) continue
      mean = bandLeftN[b] ? bandLeft[b] / bandLeftN[b] : 0
      printf "| %d-%d | %d%% | %.1f |\n", b * 10 + 1, b * 10 + 10, 100 * bandWin[b] / bandFirst[b], mean
      if (b > 0 && mean >= prev) falls = 0
      prev = mean
    }
    # The largest rise of time left from one level to the next (a spike shows here).
    for (L = 2; L <= maxL; L++)
      if (wins[L] && wins[L - 1] && left[L] / wins[L] - left[L - 1] / wins[L - 1] > rise) {
        rise = left[L] / wins[L] - left[L - 1] / wins[L - 1]; riseAt = L
      }
    print ""
    printf "Time left falls from band to band: %s. Largest rise from one level to the next: %.1f s (level %d).\n", falls ? "yes" : "no", rise, riseAt
  }' $(for s in "${seeds[@]}"; do echo "$reports/difficulty-seed$s.txt"; done) > "$reports/difficulty.md"

# The plot: time left (mean of wins) against level, as SVG, then PNG by rsvg-convert; the axis
# runs to the next 30 s above the highest point.
awk -F'|' '
  NR > 2 && $2 + 0 > 0 { n++; lv[n] = $2 + 0; y[n] = $6 + 0; if (y[n] > maxY) maxY = y[n] }
  $0 == "" { exit }
  END {
    top = 30 * int((maxY + 29.999) / 30); if (top < 30) top = 30
    k = 420 / top; step = top <= 180 ? 15 : 30
    print "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"480\">"
    print "<rect width=\"800\" height=\"480\" fill=\"white\"/>"
    print "<line x1=\"60\" y1=\"440\" x2=\"770\" y2=\"440\" stroke=\"black\"/><line x1=\"60\" y1=\"440\" x2=\"60\" y2=\"20\" stroke=\"black\"/>"
    for (s = 0; s <= top; s += step) printf "<text x=\"52\" y=\"%.1f\" font-size=\"11\" text-anchor=\"end\">%d</text><line x1=\"60\" y1=\"%.1f\" x2=\"770\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", 444 - s * k, s, 440 - s * k, 440 - s * k
    for (l = 10; l <= 100; l += 10) printf "<text x=\"%d\" y=\"456\" font-size=\"11\" text-anchor=\"middle\">%d</text>\n", 60 + l * 7, l
    print "<text x=\"415\" y=\"474\" font-size=\"12\" text-anchor=\"middle\">level</text>"
    print "<text x=\"16\" y=\"230\" font-size=\"12\" transform=\"rotate(-90 16 230)\" text-anchor=\"middle\">time left (s)</text>"
    pts = ""
    for (i = 1; i <= n; i++) pts = pts sprintf("%.1f,%.1f ", 60 + lv[i] * 7, 440 - y[i] * k)
    print "<polyline fill=\"none\" stroke=\"#c33\" stroke-width=\"2\" points=\"" pts "\"/>"
    print "</svg>"
  }' "$reports/difficulty.md" > "$reports/difficulty.svg"
if command -v rsvg-convert > /dev/null; then
  rsvg-convert -o "$reports/difficulty.png" "$reports/difficulty.svg"
else
  echo "rsvg-convert (librsvg2-bin) is missing: the plot stays SVG" >&2
fi
for s in "${seeds[@]}"; do tail -n 1 "$reports/difficulty-seed$s.txt"; done
echo "report: $reports/difficulty.md, plot: $reports/difficulty.png"
