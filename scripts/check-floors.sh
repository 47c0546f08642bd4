#!/usr/bin/env bash
# The game's folders include only downwards (docs/conventions.md, "Floors"). Prints every include
# that goes sideways or up and exits 1 if there is any.
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"
# folder: the game folders it may include
declare -A MAY=(
  [core]=""
  [road]="core"
  [ads]="core"
  [runner]="core road"
  [level]="core road runner"
  [meta]="core road runner level ads"
  [devtools]="core road runner level ads meta"
  [app]="core road runner level ads meta devtools"
)
bad=0
for dir in "${!MAY[@]}"; do
  for f in "$dir"/*.h "$dir"/*.cpp; do
    [ -e "$f" ] || continue
    while read -r inc; do
      to=${inc%%/*}
      [ "$to" = "$dir" ] && continue
      [ -n "${MAY[$to]+x}" ] || continue
      if [[ " ${MAY[$dir]} " != *" $to "* ]]; then
        echo "floors: $f includes $inc ($dir may include: ${MAY[$dir]:-no other game folder})"
        bad=1
      fi
    done < <(sed -n 's/^#include "\([a-z]*\/[^"]*\)".*/\1/p' "$f")
  done
done
[ $bad = 0 ] && echo "floors: every game folder includes only downwards"
exit $bad
