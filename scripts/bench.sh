#!/usr/bin/env bash
# Builds the benchmarks and prints the speed goals beside what this machine measures.
# Each row of ROWS is one figure:
#   label | goal (<= or >= and a value) | unit | benchmark program | benchmark name | value
# where value is a counter of that benchmark or "time" (its real time, in its own unit).
# Programs run once each (under a virtual display when one is needed and none is set).
# BUILD_DIR, JOBS and REPETITIONS (median of that many runs; default 1) may be set.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
reps="${REPETITIONS:-1}"

ROWS=$(cat <<'EOF'
level 100 in a window 720x1280, settling    | >= 60  | fps | gameplay/gameplay_window_bench | BM_Level100Window/720/1280/iterations:1/manual_time  | fps_settling
level 100 in a window 720x1280, at rest     | >= 60  | fps | gameplay/gameplay_window_bench | BM_Level100Window/720/1280/iterations:1/manual_time  | fps_rest
level 100 in a window 1080x2340, settling   | >= 45  | fps | gameplay/gameplay_window_bench | BM_Level100Window/1080/2340/iterations:1/manual_time | fps_settling
level 100 in a window 1080x2340, at rest    | >= 45  | fps | gameplay/gameplay_window_bench | BM_Level100Window/1080/2340/iterations:1/manual_time | fps_rest
level start in a window, longest frame      | <= 16  | ms  | gameplay/gameplay_window_bench | BM_Level100Window/720/1280/iterations:1/manual_time  | start_worst_ms
level start headless, longest frame         | <= 16  | ms  | gameplay/gameplay_bench        | BM_Level100Frame/iterations:1/manual_time            | start_worst_ms
heap asleep after the drop                  | <= 3   | s   | gameplay/gameplay_bench        | BM_Level100Frame/iterations:1/manual_time            | asleep_s
heap asleep after the drop, worst of 51     | <= 3   | s   | gameplay/gameplay_bench        | BM_HeapAsleepOverSeeds/50/iterations:1               | worst_s
idle level in a window                      | <= 5   | %   | gameplay/gameplay_window_bench | BM_Level100Idle/iterations:1/manual_time             | core_percent
level 100 headless over 15 s, median frame  | <= 0.5 | ms  | gameplay/gameplay_bench        | BM_Level100Frame/iterations:1/manual_time            | median_ms
level 100 headless over 15 s, worst frame   | <= 4   | ms  | gameplay/gameplay_bench        | BM_Level100Frame/iterations:1/manual_time            | worst_ms
bus publish, 1 subscriber                   | <= 15  | ns  | bus/bus_bench                  | BM_PublishTyped/1                                    | time
bus publish, 10 subscribers                 | <= 60  | ns  | bus/bus_bench                  | BM_PublishTyped/10                                   | time
tween driver, 10 000 tweens                 | <= 100 | us  | tween/tween_bench              | BM_FrameWithTweens/10000                             | time
2 000 rectangles into a 2048 atlas          | <= 5   | ms  | atlas/atlas_bench              | MaxRects/rule:0/sorted:0                             | time
EOF
)

programs=$(echo "$ROWS" | awk -F'|' '{gsub(/ /, "", $4); print $4}' | sort -u)
targets=$(for p in $programs; do basename "$p"; done | tr '\n' ' ')
cmake -S "$root" -B "$build" -G Ninja >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target $targets >/dev/null

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
load_before="$(uptime | sed 's/.*load average: //')"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for p in $programs; do
    run=("$build/bench/$p" --benchmark_format=json --benchmark_repetitions="$reps")
    if [ "$p" = "gameplay/gameplay_window_bench" ] && [ -z "${DISPLAY:-}" ]; then
        run=(xvfb-run -a -s "-screen 0 1280x1400x24" "${run[@]}")
    fi
    SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" "${run[@]}" >"$out/$(basename "$p").json" 2>"$out/$(basename "$p").log" ||
        echo "note: $p failed, see its rows" >&2
done

echo "machine: $(nproc) cores; load average (1, 5, 15 min) before: $load_before; after: $(uptime | sed 's/.*load average: //')"
ROWS="$ROWS" python3 - "$out" <<'PY'
import json, os, statistics, sys
out = sys.argv[1]
rows = [[c.strip() for c in line.split("|")] for line in os.environ["ROWS"].splitlines() if line.strip()]
print(f"{'figure':46} {'goal':>12} {'measured':>12}  met")
for label, goal, unit, program, name, value in rows:
    try:
        with open(os.path.join(out, program.split("/")[-1] + ".json")) as f:
            data = json.load(f)
    except (OSError, ValueError):
        data = {"benchmarks": []}
    got = []
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" or b.get("run_name", b["name"]) != name or b.get("error_occurred"):
            continue
        v = b.get("real_time") if value == "time" else b.get(value)
        if v is not None:
            got.append(float(v))
    op, limit = goal.split()
    shown = f"{goal} {unit}"
    if not got:
        print(f"{label:46} {shown:>12} {'n/a':>12}  -")
        continue
    v = statistics.median(got)
    met = v <= float(limit) if op == "<=" else v >= float(limit)
    print(f"{label:46} {shown:>12} {v:>12.3g}  {'yes' if met else 'NO'}")
PY
