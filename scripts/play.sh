#!/usr/bin/env bash
# Plays the game in a window; without a display, says so and plays headless under Xvfb
# with the built-in player, writing a screenshot.
set -euo pipefail
exe=${1:?usage: play.sh path/to/vorplex [flags...]}
shift || true
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
shot="$(dirname "$exe")/play.png"
report="$(dirname "$exe")/play-report.json"
if command -v xvfb-run >/dev/null 2>&1; then
  echo "play: no display found; playing under Xvfb with --autoplay for 20 s; screenshot: $shot, report: $report"
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}  # no sound card behind a virtual display
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" --autoplay --seconds 20 --fixed-dt 0.0166667 \
    --screenshot "$shot" --report "$report" "$@"
fi
echo "play: no display and no xvfb-run; running headless with --autoplay for 20 s (no picture); report: $report"
exec "$exe" --headless --autoplay --seconds 20 --fixed-dt 0.0166667 --report "$report" "$@"
