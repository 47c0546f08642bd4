#!/usr/bin/env bash
# Kills an autoplay run with SIGKILL at random moments, many times over, and checks after each
# kill that the saved progress still loads and that coins and the level counter never went
# backwards (coins may drop only by a purchase, which adds a skin).
#   scripts/kill-test.sh path/to/vorplex [rounds=50]
set -euo pipefail
exe=${1:?usage: kill-test.sh path/to/vorplex [rounds]}
rounds=${2:-50}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
last_level=0
last_coins=0
last_owned=0
for ((i = 1; i <= rounds; i++)); do
  "$exe" --headless --autoplay --fixed-dt 0.016667 --seconds 100000 --data-dir "$data" \
    --log-level error >/dev/null 2>&1 &
  pid=$!
  # 0.2 s to 2.5 s of real time: start-up, mid-level and mid-save moments all come up
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 0.2 + (r % 230) / 100 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ls "$data"/prefs.json.corrupt-* >/dev/null 2>&1; then
    echo "kill-test: round $i: the store was set aside as corrupt" >&2
    exit 1
  fi
  # the game itself must load what was left (it writes its report only when it ran)
  "$exe" --headless --frames 1 --data-dir "$data" --report "$data/r.json" --log-level error >/dev/null
  read -r level coins owned < <(python3 -c '
import json, os, sys
store = json.load(open(sys.argv[1])) if os.path.exists(sys.argv[1]) else {}
user = json.loads(store.get("user.dat", "{}"))
shop = json.loads(store.get("shop_save", "{}"))
print(user.get("level", 1), user.get("coins", 0), len(shop.get("owned", [])))' "$data/prefs.json")
  if ((level < last_level)); then
    echo "kill-test: round $i: level went back from $last_level to $level" >&2
    exit 1
  fi
  # coins drop only by a purchase, and a purchase adds a skin
  if ((coins < last_coins && owned <= last_owned)); then
    echo "kill-test: round $i: coins went back from $last_coins to $coins" >&2
    exit 1
  fi
  last_level=$level
  last_coins=$coins
  last_owned=$owned
  echo "kill-test: round $i: level $level, coins $coins, skins $owned"
done
echo "kill-test: $rounds kills, the store loaded every time and progress never went back"
