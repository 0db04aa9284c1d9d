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
source "$(dirname "$0")/../../scripts/xvfb-session.sh"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
xvfb_session_start || fail "no display"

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
  ASAN_OPTIONS=detect_leaks=0 xvfb_session_spawn timeout 120 "$program" >"$work/program.log" 2>&1
xvfb_open_statement household.ofx || fail "the statement was not chosen: $(cat "$work/program.log")"

# The statement is read once the dialog has gone; File > Save (Ctrl+S) converts the checked rows.
sleep 1
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Fernwise \(' | head -1)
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
