#!/usr/bin/env bash
# The long soak, a README command (not a CI step):
#   scripts/soak.sh [LEVELS] [KILLS]     (default 300 levels, 200 kills)
# 1. The bot plays LEVELS levels in one process of the ASan/UBSan build (build-asan), the
#    simulated host answering each level's videos at random, while the development server is
#    restarted every few seconds with a random fault (slow, error status, garbage, empty, or
#    down so that connections are refused); 20 % of its taps go astray, so that full trays,
#    time-outs and losses come up. Beside it the plain build plays the same number of levels
#    against the same server, without stray taps, so that it wins nearly every level and its
#    levels come round again every 100 (its memory figures are free of the sanitizer's
#    quarantine). Passes when both runs end
#    with status 0 and a line for every level, without sanitizer or leak reports, and the log
#    holds no error but the expected ones (the bot logs an error whenever the stored record
#    breaks its bounds after a level).
# 2. Memory: each run appends its resident size, live heap and live engine objects after
#    every level, on the home page (build/reports/soak-memory-{asan,plain}.txt). The means of
#    levels 50-100 and of the last 50 are printed; in the plain run both bands play the same
#    game levels. Fails when the plain run's heap or resident size in the last 50 levels is
#    more than SOAK_GROWTH_PERCENT (default 2) above the same levels one pass before, or its
#    live objects grew. The bot runs in developer mode, so that it starts a new record when
#    every level is cleared.
# 3. The bot (normal build) is killed with SIGKILL at random moments KILLS times; every restart
#    must load the record it left (no repair logged) no older than the last finished level.
# SOAK_SEED picks the run's seed, SOAK_QUARANTINE_MB the sanitizer's quarantine (default 16 MB,
# small so that resident memory shows what the program holds), BUILD_JOBS the build's jobs.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
levels="${1:-300}"
kills="${2:-200}"
asan="${ASAN_BUILD_DIR:-$root/build-asan}"
build="${BUILD_DIR:-$root/build}"
reports="$build/reports"
mkdir -p "$reports"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:quarantine_size_mb=${SOAK_QUARANTINE_MB:-16}"
export UBSAN_OPTIONS="print_stacktrace=1"

BUILD_DIR="$asan" BUILD_TARGET="tidycrown devserver" "$root/scripts/build.sh" \
  -DTC_SANITIZE=address,undefined -DTC_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug > /dev/null
BUILD_DIR="$build" BUILD_TARGET="tidycrown devserver" "$root/scripts/build.sh" > /dev/null
work="$(mktemp -d /tmp/tidycrown-soak-XXXXXX)"
server=""
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
# The run uses copies of the programs and the assets, so a rebuild in the tree does not change
# the game under a long run.
mkdir -p "$work/asan" "$work/plain-bin/tools/devserver"
cp "$asan/tidycrown" "$work/asan/"
cp "$build/tidycrown" "$work/plain-bin/"
cp "$build/tools/devserver/devserver" "$work/plain-bin/tools/devserver/"
cp -r "$root/assets" "$work/assets"
export TC_ASSETS_DIR="$work/assets"
asan="$work/asan"
build="$work/plain-bin"
port=$((20000 + RANDOM % 20000))
faults=(normal slow:1500 status:500 status:503 garbage empty down)
routes=(login attribution task track)

# ---- 1. the long run, under the sanitizers and plain side by side
mkdir -p "$work/data" "$work/plain"
rm -f "$reports"/soak-memory-asan.txt "$reports"/soak-memory-plain.txt
common=(--autoplay "$levels" --seed "${SOAK_SEED:-1}" --simulate-host random --developer
  --dev-server-url "http://127.0.0.1:$port")
"$asan/tidycrown" "${common[@]}" --misplay 20 --data-dir "$work/data" --record "$reports/soak.run" \
  --memory-log "$reports/soak-memory-asan.txt" \
  > "$reports/soak-lines.txt" 2> "$reports/soak-log.txt" &
game=$!
"$build/tidycrown" "${common[@]}" --data-dir "$work/plain" \
  --memory-log "$reports/soak-memory-plain.txt" \
  > "$reports/soak-plain-lines.txt" 2> "$reports/soak-plain-log.txt" &
plain=$!
tick=0
while kill -0 "$game" 2>/dev/null || kill -0 "$plain" 2>/dev/null; do
  if [ $((tick % 4)) -eq 0 ]; then
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    server=""
    f="${faults[RANDOM % ${#faults[@]}]}"
    if [ "$f" != down ]; then
      "$build/tools/devserver/devserver" --port "$port" --behave "${routes[RANDOM % ${#routes[@]}]}=$f" \
        > /dev/null 2>&1 &
      server=$!
    fi
  fi
  sleep 5
  tick=$((tick + 1))
done
wait "$game"
status=$?
wait "$plain"
plainStatus=$?
fail=0
for run in asan plain; do
  if [ "$run" = asan ]; then lines="$reports/soak-lines.txt" log="$reports/soak-log.txt" st=$status
  else lines="$reports/soak-plain-lines.txt" log="$reports/soak-plain-log.txt" st=$plainStatus; fi
  n="$(grep -c '^level ' "$lines")"
  echo "$run run: status $st, $n level lines, $(tail -n 1 "$lines")"
  [ "$st" -eq 0 ] && [ "$n" -eq "$levels" ] || fail=1
  [ "$(wc -l < "$reports/soak-memory-$run.txt")" -eq "$levels" ] || { echo "$run: memory log short"; fail=1; }
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log"; then
    echo "sanitizer report in $log"; fail=1
  fi
  # Expected failures: what the faulty server and the unanswered videos cause, nothing else.
  unexpected="$(grep '\[error\]' "$log" | grep -vE 'Request Error|status [0-9]+|not JSON|garbage|parse' || true)"
  if [ -n "$unexpected" ]; then echo "$run: unexpected errors:"; echo "$unexpected" | sort | uniq -c | head -20; fail=1; fi
done
# Memory lines: levels-played level next-level resident-kB heap-kB live-objects. The home page
# keeps the next level's kinds warm, so memory follows the level reached. Printed: the means of
# levels 50-100 and of the last 50, and of the 50 levels one pass (100 levels) before the last
# 50. In the plain run the passes play the same levels, so the last comparison is like for like
# once the first pass has filled what is kept for good; it gives the verdict.
for run in asan plain; do
  awk -v run="$run" -v limit="${SOAK_GROWTH_PERCENT:-2}" -v n="$levels" '
    # Band 3 counts only past the first pass (a run of 250 levels or more), as the verdict says.
    function band(i) { return i >= 50 && i <= 100 ? 1 : (i > n - 50 ? 2 : (n >= 250 && i > n - 150 && i <= n - 100 ? 3 : 0)) }
    { b = band($1); if (b) { c[b]++; rss[b] += $4; heap[b] += $5; obj[b] += $6 }
      if ($4 > top) top = $4 }
    END {
      if (!c[1] || !c[2]) { printf "%s memory: too few levels for a verdict\n", run; exit run == "plain" ? 3 : 0 }
      for (b = 1; b <= 3; b++) if (c[b]) { rss[b] /= c[b]; heap[b] /= c[b]; obj[b] /= c[b] }
      printf "%s memory, mean of levels 50-100 -> last 50: resident %.0f -> %.0f kB (%+.1f %%), heap %.0f -> %.0f kB (%+.1f %%), objects %.0f -> %.0f; highest resident %d kB\n",
        run, rss[1], rss[2], 100 * (rss[2] / rss[1] - 1), heap[1], heap[2], 100 * (heap[2] / heap[1] - 1), obj[1], obj[2], top
      if (!c[3]) { if (run == "plain") print "memory verdict: not judged (it needs 250 levels or more)"; exit 0 }
      printf "%s memory, one pass before the last 50 -> last 50: resident %.0f -> %.0f kB (%+.1f %%), heap %.0f -> %.0f kB (%+.1f %%), objects %.0f -> %.0f\n",
        run, rss[3], rss[2], 100 * (rss[2] / rss[3] - 1), heap[3], heap[2], 100 * (heap[2] / heap[3] - 1), obj[3], obj[2]
      if (run == "plain") {
        grown = 100 * (heap[2] / heap[3] - 1) > limit || 100 * (rss[2] / rss[3] - 1) > limit || obj[2] > obj[3] * 1.01
        printf "memory verdict: %s\n", grown ? "GROWS" : "flat"; exit grown ? 3 : 0
      }
    }' "$reports/soak-memory-$run.txt" || fail=1
done

# ---- 2. the kill loop
mkdir -p "$work/kill"
floor=1
bad=0
for i in $(seq 1 "$kills"); do
  "$build/tidycrown" --autoplay 50 --seed "$i" --data-dir "$work/kill" > "$work/out.txt" 2> /dev/null &
  child=$!
  sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
  kill -9 "$child" 2>/dev/null
  wait "$child" 2>/dev/null
  while read -r _ level result _; do
    next=$level; [ "$result" = win ] && next=$((level + 1))
    [ "$next" -gt "$floor" ] && floor=$next
  done < <(grep '^level ' "$work/out.txt")
  out="$("$build/tidycrown" --autoplay 1 --seed "$i" --data-dir "$work/kill" 2> "$work/restart-log.txt")"
  first="$(echo "$out" | awk '$1 == "level" { print $2; exit }')"
  repaired='Unreadable|kept aside|not valid|Player record:|\[error\]'
  if grep -qE "$repaired" "$work/restart-log.txt" || [ -z "$first" ] || [ "$first" -lt "$floor" ]; then
    echo "kill $i: restart at level '${first}', floor $floor"; grep -E "$repaired" "$work/restart-log.txt"
    bad=$((bad + 1))
  fi
  while read -r _ level result _; do
    next=$level; [ "$result" = win ] && next=$((level + 1))
    [ "$next" -gt "$floor" ] && floor=$next
  done < <(echo "$out" | grep '^level ')
  # Keep the record short of the last level, so later kills still land in levels.
  [ "$floor" -gt 95 ] && rm -rf "$work/kill" && mkdir -p "$work/kill" && floor=1
done
echo "kill loop: $kills kills, $bad bad restarts"
[ "$bad" -eq 0 ] || fail=1
exit "$fail"
