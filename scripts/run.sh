#!/usr/bin/env bash
# The main job: a standalone study run on the offline mock. Installs what is missing, builds the
# desktop player with the sample hot-update module, stages its asset root and runs it.
#   scripts/run.sh            frames back to back (headless)
#   scripts/run.sh --paced    frames at the game's target frame rate
#   scripts/run.sh --window 393x852   frames drawn in a window of that size (needs a display)
# Other arguments go to the player (see build/dev/src/player/qvn_player --help). The player runs
# in the checkout's top folder, so a resource-server.conf there is picked up.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target qvn_player -j "$(nproc)"

args=()
headless=1
for a in "$@"; do
  if [ "$a" = "--paced" ]; then headless=0; else args+=("$a"); fi
  if [ "$a" = "--window" ]; then headless=0; fi
done
if [ "$headless" = 1 ]; then args=(--headless "${args[@]}"); fi
exec build/dev/src/player/qvn_player "${args[@]}"
