#!/usr/bin/env bash
# "Convert" to "Clipboard" in the real program on a virtual X display, the clipboard read by another program
# (xclip) while Fernwise still owns it, and compared with the expected text.
#   fm_form_main_Convert_xclip_test.sh PROGRAM FIXTURES
# Exits 77 (skipped) when Xvfb, xdotool or xclip is missing. Every wait is bounded, and the display and the
# program end by themselves even when this script is killed.
set -euo pipefail
program=$1
fixtures=$2
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Xvfb picks a free display itself, so parallel runs do not collide.
timeout 60 Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"

# Settings: the "Clipboard" target, already used once (no hint), nothing opened after saving.
home=$work/home
mkdir -p "$home/data/Kestrelton" "$home/Downloads"
cat >"$home/data/Kestrelton/Fernwise.ini" <<'INI'
[main]
formleft=0
formtop=0
formwidth=1000
formheight=650
csvtarget=Clipboard
OpenAfterSave=0
csvtargetused=1

[main_csvtargetused]
0=11
INI
cp "$fixtures/household.ofx" "$home/Downloads/"
HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=xcb \
  ASAN_OPTIONS=detect_leaks=0 timeout 50 "$program" >"$work/program.log" 2>&1 &
pids+=($!)

# The open dialog comes up by itself: the statement's name goes into its file-name field. Keys reach the
# focused window (there is no window manager); Escape closes the name completer's list when it shows.
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name 'Please select a bank file to convert' | head -1)
[ -n "$dialog" ] || fail "the open dialog did not show"
timeout 5 xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 5 household.ofx
sleep 0.5
for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
  if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Fernwise ]; then
    xdotool key Escape
    sleep 0.3
    break
  fi
done
xdotool key Return

for _ in $(seq 100); do
  xdotool search --onlyvisible --name 'Please select a bank file to convert' >/dev/null 2>&1 || break
  sleep 0.1
done
# The statement is read once the dialog has gone; File > Save (Ctrl+S) converts the checked rows.
sleep 1
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Fernwise \(' | head -1)
[ -n "$window" ] || fail "the window did not show: $(cat "$work/program.log")"
timeout 5 xdotool windowfocus --sync "$window"
sleep 0.3
xdotool key ctrl+s

got=$work/clipboard.txt
for _ in $(seq 100); do
  timeout 5 xclip -selection clipboard -o -t UTF8_STRING >"$got" 2>/dev/null && [ -s "$got" ] && break
  sleep 0.1
done
[ -s "$got" ] || fail "nothing on the clipboard"
timeout 5 xclip -selection clipboard -o -t TARGETS | grep -qx UTF8_STRING || fail "no UTF8_STRING target"
if ! cmp -s "$got" "$fixtures/household.clipboard.txt"; then
  diff "$fixtures/household.clipboard.txt" "$got" >&2 || true
  fail "the clipboard differs from household.clipboard.txt"
fi
echo "the clipboard holds $(wc -l <"$got") lines, as expected"
