#!/usr/bin/env bash
# The main job: a standalone study run on the offline mock. Installs what is missing, builds the
# desktop player with the sample hot-update module, stages its asset root and runs it.
#   scripts/run.sh            frames back to back (headless)
#   scripts/run.sh --paced    frames at the game's target frame rate
#   scripts/run.sh --verbose  every console line on the terminal, not only the run's own
#   scripts/run.sh --window 393x852   frames drawn in a window of that size (needs a display)
# The terminal shows the module's lines, warnings and errors; every console line goes to a log
# file under build/dev/logs/, whose path is printed at the end. Other arguments go to the player
# (see build/dev/src/player/qvn_player --help). The player runs in the checkout's top folder, so
# a resource-server.conf there is picked up.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh dev --target qvn_player

args=()
headless=1
for a in "$@"; do
  if [ "$a" = "--paced" ]; then headless=0; else args+=("$a"); fi
  if [ "$a" = "--window" ]; then headless=0; fi
done
if [ "$headless" = 1 ]; then args=(--headless "${args[@]}"); fi
mkdir -p build/dev/logs
log="$PWD/build/dev/logs/run-$(date +%Y%m%d-%H%M%S)-$$.log"
trap 'echo "The whole log: $log"' EXIT
build/dev/src/player/qvn_player --log-file "$log" "${args[@]}"
