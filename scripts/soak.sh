#!/usr/bin/env bash
# The long soak, a README command (not a CI step):
#   scripts/soak.sh [LEVELS] [KILLS]     (default 300 levels, 200 kills)
# 1. The bot plays LEVELS levels in one process of the ASan/UBSan build (build-asan), the
#    simulated host answering each level's videos at random, while the development server is
#    restarted every few seconds with a random fault (slow, error status, garbage, empty, or
#    down so that connections are refused). Resident memory is sampled every 5 s into
#    build/reports/soak-rss.txt. Passes when the run ends with status 0, without sanitizer or
#    leak reports, and the log holds no error but the expected ones.
# 2. The bot (normal build) is killed with SIGKILL at random moments KILLS times; every restart
#    must load the record it left (no repair logged) no older than the last finished level.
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
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1"

BUILD_DIR="$asan" BUILD_TARGET="tidycrown devserver" "$root/scripts/build.sh" \
  -DTC_SANITIZE=address,undefined -DTC_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug > /dev/null
BUILD_DIR="$build" BUILD_TARGET="tidycrown devserver" "$root/scripts/build.sh" > /dev/null
work="$(mktemp -d /tmp/tidycrown-soak-XXXXXX)"
server=""
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
port=$((20000 + RANDOM % 20000))
faults=(normal slow:1500 status:500 status:503 garbage empty down)
routes=(login attribution task track)

# ---- 1. the long run
mkdir -p "$work/data"
"$asan/tidycrown" --autoplay "$levels" --seed "${SOAK_SEED:-1}" --simulate-host random --misplay 20 \
  --data-dir "$work/data" --dev-server-url "http://127.0.0.1:$port" --record "$reports/soak.run" \
  > "$reports/soak-lines.txt" 2> "$reports/soak-log.txt" &
game=$!
: > "$reports/soak-rss.txt"
tick=0
while kill -0 "$game" 2>/dev/null; do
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
  echo "$tick $(ps -o rss= -p "$game" 2>/dev/null | tr -d ' ')" >> "$reports/soak-rss.txt"
  sleep 5
  tick=$((tick + 1))
done
wait "$game"
status=$?
fail=0
echo "long run: status $status, $(grep -c '^level ' "$reports/soak-lines.txt") level lines"
tail -n 1 "$reports/soak-lines.txt"
[ "$status" -eq 0 ] || fail=1
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$reports/soak-log.txt"; then
  echo "sanitizer report in $reports/soak-log.txt"; fail=1
fi
# Expected failures: what the faulty server and the unanswered videos cause, nothing else.
unexpected="$(grep '\[error\]' "$reports/soak-log.txt" | grep -vE 'Request Error|status [0-9]+|not JSON|garbage|parse' || true)"
if [ -n "$unexpected" ]; then echo "unexpected errors:"; echo "$unexpected" | sort | uniq -c | head -20; fail=1; fi
awk 'NF == 2 && $2 > 0 { if (!first) first = $2; last = $2; if ($2 > max) max = $2 }
     END { printf "resident memory: first %d kB, last %d kB, highest %d kB\n", first, last, max }' "$reports/soak-rss.txt"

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
  if grep -qE 'Unreadable|kept aside|not valid' "$work/restart-log.txt" || [ -z "$first" ] || [ "$first" -lt "$floor" ]; then
    echo "kill $i: restart at level '${first}', floor $floor"; grep -E 'Unreadable|kept aside|not valid' "$work/restart-log.txt"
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
