#!/usr/bin/env bash
# Regenerates the skins' preview pictures: runs the CaptureSkins scene under Xvfb, copies every
# picture into assets/Resources/Skins/Preview/ and lays them out on one contact sheet.
#   capture-skins.sh [path/to/vorplex] [contact-sheet.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/default/vorplex}
sheet=${2:-$(dirname "$exe")/skin_sheet.png}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# two frames per skin; the scene's skins come from ShopData
xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" --scene CaptureSkins --frames 90 --fixed-dt 0.0166667 \
  --data-dir "$data" --assets "$root/assets" --log-level warning
shots="$data/SkinPreviews"
skins=$(python3 -c 'import json,sys; print(" ".join(json.load(open(sys.argv[1]))["skinList"]))' \
  "$root/assets/Resources/ShopData.json")
out="$root/assets/Resources/Skins/Preview"
mkdir -p "$out"
pictures=()
for s in $skins; do
  [ -f "$shots/$s.png" ] || { echo "capture-skins: no picture for $s" >&2; exit 1; }
  cp "$shots/$s.png" "$out/$s.png"
  pictures+=("$out/$s.png")
done
python3 "$root/scripts/contact-sheet.py" "$sheet" 4 "${pictures[@]}"
echo "capture-skins: ${#pictures[@]} previews in $out; contact sheet $sheet"
