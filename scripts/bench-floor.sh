#!/usr/bin/env bash
# The game beside the floor program (tools/floor: a window, a clear, one textured quad, a swap) on
# this machine, run in turns (game, floor, game, floor ...) so a machine that speeds up or slows
# down weighs on both alike. Prints each case's medians and the ratio game / floor, the median of
# the pairs' ratios.
#   bench-floor.sh BUILD-DIR        (REPS=5 FRAMES=600 SIZE=720x1280 LEVEL=largest GL=gl33)
# Under Xvfb when there is no display; Mesa's software rasteriser there is the slowest GPU a player
# can have, so it is where the frame is measured.
set -euo pipefail
build=${1:?usage: bench-floor.sh build-dir}
exe=$build/vorplex
floor=$build/tools/floor/floor
for f in "$exe" "$floor"; do
  [ -x "$f" ] || { echo "bench-floor: $f not built" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ] && [ -z "${BENCH_FLOOR_IN_XVFB:-}" ]; then
  export BENCH_FLOOR_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1440x1440x24" "$0" "$@"
fi
REPS=${REPS:-5}
FRAMES=${FRAMES:-600}
SIZE=${SIZE:-720x1280}
GL=${GL:-gl33}
assets=$build/assets
# The largest level: the template with the most objects (as bench/level_play.cpp picks it).
if [ -z "${LEVEL:-}" ]; then
  LEVEL=0 most=-1 i=0
  for t in $(grep -o '"Levels/[^"]*"' "$assets/Scenes/Gameplay.json" | tr -d '"'); do
    i=$((i + 1))
    n=$(grep -o '"name"' "$assets/$t.json" | wc -l)
    if [ "$n" -gt "$most" ]; then most=$n LEVEL=$i largest=$t; fi
  done
  echo "bench-floor: largest level $largest (level $LEVEL, $most objects)"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "nan"}'; }
field() { grep -o "\"median\": *[0-9.e+-]*" "$1" | head -1 | sed 's/.*: *//'; }

# case name, then the game's flags
cases=(
  "Gameplay|--level $LEVEL --autoplay"
  "Main|--scene Main"
  "Result|--scene Result"
  "RewardSkin|--scene RewardSkin"
  "Shop|--scene Shop"
  "RoadDemo|--scene RoadDemo"
  "RunnerDemo|--scene RunnerDemo"
)
game() {  # report, flags...
  local report=$1
  shift
  rm -rf "$work/data"
  mkdir -p "$work/data"
  # shellcheck disable=SC2086
  "$exe" --size "$SIZE" --gl "$GL" --frames "$FRAMES" --fixed-dt 0.016667 --ads none --log-level error \
    --data-dir "$work/data" --report "$report" "$@" >"$work/log" 2>&1 ||
    { echo "bench-floor: the game failed: $*" >&2; cat "$work/log" >&2; exit 1; }
}
printf '%-12s %10s %10s %8s\n' case game_ms floor_ms ratio
for c in "${cases[@]}"; do
  name=${c%%|*}
  flags=${c#*|}
  : >"$work/g" && : >"$work/f" && : >"$work/r"
  for _ in $(seq "$REPS"); do
    # shellcheck disable=SC2086
    game "$work/game.json" $flags
    "$floor" --size "$SIZE" --gl "$GL" --frames "$FRAMES" --report "$work/floor.json"
    g=$(field "$work/game.json") f=$(field "$work/floor.json")
    echo "$g" >>"$work/g" && echo "$f" >>"$work/f"
    awk -v g="$g" -v f="$f" 'BEGIN {print g / f}' >>"$work/r"
  done
  printf '%-12s %10.3f %10.3f %8.2f\n' "$name" "$(median <"$work/g")" "$(median <"$work/f")" "$(median <"$work/r")"
done

# Start to first frame, whole process (start, first frame shown, quit), wall time; the sound card
# is probed as at a player's start.
now() { date +%s%N; }
: >"$work/g" && : >"$work/f" && : >"$work/r" && : >"$work/h"
for _ in $(seq $((REPS * 2 + 1))); do
  rm -rf "$work/data" && mkdir -p "$work/data"
  t0=$(now)
  "$exe" --size "$SIZE" --gl "$GL" --frames 1 --level "$LEVEL" --ads none --log-level error \
    --data-dir "$work/data" >/dev/null 2>&1
  t1=$(now)
  "$floor" --size "$SIZE" --gl "$GL" --frames 1
  t2=$(now)
  rm -rf "$work/data" && mkdir -p "$work/data"
  "$exe" --headless --size "$SIZE" --frames 1 --level "$LEVEL" --ads none --log-level error \
    --data-dir "$work/data" >/dev/null 2>&1
  t3=$(now)
  echo $(((t1 - t0) / 1000)) >>"$work/g" && echo $(((t2 - t1) / 1000)) >>"$work/f"
  echo $(((t3 - t2) / 1000)) >>"$work/h"
  awk -v g=$((t1 - t0)) -v f=$((t2 - t1)) 'BEGIN {print g / f}' >>"$work/r"
done
ms() { awk -v u="$(median <"$1")" 'BEGIN {print u / 1000}'; }
printf '%-12s %10.1f %10.1f %8.2f\n' start_ms "$(ms "$work/g")" "$(ms "$work/f")" "$(median <"$work/r")"
printf '%-12s %10.1f\n' headless_ms "$(ms "$work/h")"
