#!/usr/bin/env bash
# Takes the README's picture of the window: builds Fernwise (as run.sh does), starts it on a virtual X
# display with its settings in a temporary home, types an OFX statement's name into the open dialog that
# opens by itself, and saves the window as a PNG.
#   scripts/screenshot.sh [OUTPUT.png] [STATEMENT]
# Defaults: docs/window.png and tests/fixtures/app/household.ofx.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/window.png}
statement=$(realpath "${2:-tests/fixtures/app/household.ofx}")
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERNWISE_TESTS=OFF -DFERNWISE_BENCH=OFF >/dev/null
cmake --build build --target fernwise >/dev/null

home=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$home"
}
trap cleanup EXIT

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# A roomier window than the first start's, and the statement in the folder the dialog starts in.
mkdir -p "$home/data/Kestrelton" "$home/Downloads"
printf '[main]\nformleft=0\nformtop=0\nformwidth=1100\nformheight=700\n' >"$home/data/Kestrelton/Fernwise.ini"
cp "$statement" "$home/Downloads/"
HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=xcb \
  build/app/fernwise >/dev/null 2>&1 &
pids+=($!)

# The open dialog comes up by itself: the statement's name goes into its file-name field (keys reach the
# focused window; there is no window manager).
dialog=$(xdotool search --sync --onlyvisible --name 'Please select a bank file to convert' | head -1)
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 5 "$(basename "$statement")"
# The file-name completer's list (a window named like the program) would stay on screen: Escape closes it.
sleep 0.5
completer_shown() {
  for w in $(xdotool search --onlyvisible --name ''); do
    [ "$(xdotool getwindowname "$w")" = Fernwise ] && return 0
  done
  return 1
}
if completer_shown; then xdotool key Escape; sleep 0.3; fi
xdotool key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name 'Please select a bank file to convert' >/dev/null 2>&1 || break
  sleep 0.1
done

window=$(xdotool search --sync --onlyvisible --name '^Fernwise \(' | head -1)
# Time for the window to paint over the place the dialog left.
sleep 2
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "wrote $out"
