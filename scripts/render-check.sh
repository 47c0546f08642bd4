#!/usr/bin/env bash
# Renders a scene asset under Xvfb and checks the screenshot's regions (render tests).
#   render-check.sh vorplex shotcheck SCENE checks.json out.png [size] [frames] [more flags...]
set -euo pipefail
exe=$1 check=$2 scene=$3 checks=$4 out=$5 size=${6:-540x960} frames=${7:-45}
shift $(($# < 7 ? $# : 7))
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
rm -f "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" --scene "$scene" --size "$size" --frames "$frames" \
  --fixed-dt 0.0166667 --screenshot "$out" --data-dir "$data" --log-level warning "$@"
"$check" "$out" "$checks"
