#!/usr/bin/env bash
# The main job: a standalone study run on the offline mock. Installs what is missing, builds the
# desktop player with the sample hot-update module, stages its asset root and runs it.
# The terminal shows the module's lines, warnings and errors; every console line goes to a log
# file under build/dev/logs/, whose path is printed at the end. The player runs in the checkout's
# top folder, so a resource-server.conf there is picked up.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'TEXT'
usage: scripts/run.sh [--paced] [--window WxH [--console]] [--verbose] [player arguments]
  (none)            frames back to back (headless)
  --paced           frames at the game's target frame rate
  --window WxH      frames drawn in a window of that size (needs a display); the window stays
                    open after the game quits, closing it ends the player
  --console         with --window, the testers' tools and console open from the first frame
  --verbose         every console line on the terminal, not only the run's own
Every console line goes to a log file under build/dev/logs/, whose path is printed at the end.
Other arguments go to the player:
TEXT
}

help=0
for a in "$@"; do
  if [ "$a" = "--help" ] || [ "$a" = "-h" ]; then help=1; fi
done
scripts/build.sh dev --target qvn_player
if [ "$help" = 1 ]; then
  usage
  exec build/dev/src/player/qvn_player --help
fi

args=()
headless=1
for a in "$@"; do
  if [ "$a" = "--paced" ]; then headless=0; else args+=("$a"); fi
  if [ "$a" = "--window" ] || [ "$a" = "--console" ]; then headless=0; fi
done
if [ "$headless" = 1 ]; then args=(--headless "${args[@]}"); fi
mkdir -p build/dev/logs
log="$PWD/build/dev/logs/run-$(date +%Y%m%d-%H%M%S)-$$.log"
finish() {
  # A bad command line ends the player before it writes any log.
  if [ -e "$log" ]; then echo "The whole log: $log"; fi
}
trap finish EXIT
# After Ctrl-C the terminal's cursor still stands behind its "^C" (the exit trap alone cannot
# tell: it sees status 0 then).
trap 'echo; exit 130' INT
build/dev/src/player/qvn_player --log-file "$log" "${args[@]}"
