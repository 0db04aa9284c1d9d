#!/usr/bin/env bash
# Takes the README's picture of the window: builds Fernwise (as run.sh does), starts it on a virtual X
# display with its settings in a home of its own, types an OFX statement's name into the open dialog that
# opens by itself, and saves the window as a PNG.
#   scripts/screenshot.sh [--first-start | --least] [--dialogs] [OUTPUT.png] [STATEMENT]
# Defaults: docs/window.png and tests/fixtures/app/household.ofx. --first-start keeps no stored size, so the
# window opens at the size of a first start; --least stores 640 x 420, which the window raises to its least
# size. --dialogs also saves the open dialog and the save dialog (OUTPUT-open.png, OUTPUT-save.png).
# The home is /tmp/fernwise-demo, so that the file field shows the same folder in every picture.
set -euo pipefail
cd "$(dirname "$0")/.."
size='formwidth=1100\nformheight=700\n'
dialogs=0
while [ $# -gt 0 ]; do
  case "$1" in
    --first-start) size= ;;
    --least) size='formwidth=640\nformheight=420\n' ;;
    --dialogs) dialogs=1 ;;
    *) break ;;
  esac
  shift
done
out=${1:-docs/window.png}
statement=$(realpath "${2:-tests/fixtures/app/household.ofx}")
mkdir -p "$(dirname "$out")"
out=$(realpath "$out")
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERNWISE_TESTS=OFF -DFERNWISE_BENCH=OFF >/dev/null
cmake --build build --target fernwise >/dev/null

source scripts/xvfb-session.sh
xvfb_session_start /tmp/fernwise-demo

# The statement in the folder the dialog starts in.
home=$work
mkdir -p "$home/data/Kestrelton" "$home/Downloads"
if [ -n "$size" ]; then
  printf "[main]\nformleft=0\nformtop=0\n$size" >"$home/data/Kestrelton/Fernwise.ini"
fi
cp "$statement" "$home/Downloads/"
HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=xcb \
  xvfb_session_spawn build/app/fernwise >/dev/null 2>&1

# The dialog named title, once it has listed its folder.
picture_of() {
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -1)
  sleep 1
  import -window "$window" "$2"
  echo "wrote $2"
}
if [ "$dialogs" = 1 ]; then
  picture_of 'Please select a bank file to convert' "${out%.png}-open.png"
fi
xvfb_open_statement "$(basename "$statement")"

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Fernwise \(' | head -1)
# Time for the window to paint over the place the dialog left.
sleep 2
import -window "$window" "$out"
echo "wrote $out"
if [ "$dialogs" = 1 ]; then
  timeout 5 xdotool windowfocus --sync "$window"
  xdotool key ctrl+s
  picture_of 'Please select folder and filename to save' "${out%.png}-save.png"
  xdotool key Escape
fi
