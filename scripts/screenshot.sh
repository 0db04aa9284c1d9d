#!/usr/bin/env bash
# Takes the README's picture of the window: builds Fernwise (as run.sh does), starts it on a virtual X
# display with its settings in a temporary home, types an OFX statement's name into the open dialog that
# opens by itself, and saves the window as a PNG.
#   scripts/screenshot.sh [--first-start] [OUTPUT.png] [STATEMENT]
# Defaults: docs/window.png and tests/fixtures/app/household.ofx. --first-start keeps no stored size, so the
# window opens at the size of a first start.
set -euo pipefail
cd "$(dirname "$0")/.."
first_start=0
if [ "${1:-}" = --first-start ]; then
  first_start=1
  shift
fi
out=${1:-docs/window.png}
statement=$(realpath "${2:-tests/fixtures/app/household.ofx}")
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERNWISE_TESTS=OFF -DFERNWISE_BENCH=OFF >/dev/null
cmake --build build --target fernwise >/dev/null

source scripts/xvfb-session.sh
xvfb_session_start

# A roomier window than the first start's, and the statement in the folder the dialog starts in.
home=$work/home
mkdir -p "$home/data/Kestrelton" "$home/Downloads"
if [ "$first_start" = 0 ]; then
  printf '[main]\nformleft=0\nformtop=0\nformwidth=1100\nformheight=700\n' >"$home/data/Kestrelton/Fernwise.ini"
fi
cp "$statement" "$home/Downloads/"
HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=xcb \
  xvfb_session_spawn build/app/fernwise >/dev/null 2>&1
xvfb_open_statement "$(basename "$statement")"

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Fernwise \(' | head -1)
# Time for the window to paint over the place the dialog left.
sleep 2
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "wrote $out"
