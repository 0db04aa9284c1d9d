# Sourced by the scripts that drive Fernwise on a virtual X display (scripts/screenshot.sh, the clipboard test
# in tests/app): a temporary folder, an Xvfb display, and the open dialog answered with xdotool. Every wait is
# bounded; what was started is stopped on exit.
#   xvfb_session_start [FOLDER]: makes $work (a fresh temporary folder; FOLDER when given, which must not exist
#     yet: a fixed name for pictures), starts Xvfb (on a display it picks itself) and exports DISPLAY, and
#     XDG_RUNTIME_DIR (a folder in $work) when the environment names none, else Qt would make one in the
#     temporary folder and leave it there.
#   xvfb_session_spawn COMMAND...: runs COMMAND in the background, stopped on exit.
#   xvfb_open_statement NAME: types NAME into the open dialog that Fernwise shows at its start, then Enter,
#     and waits for the dialog to go.
work=
xvfb_session_pids=()
xvfb_session_cleanup() {
  for pid in "${xvfb_session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # What was started has ended before its folder goes, so nothing writes there again.
  for pid in "${xvfb_session_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "$work" ] && rm -rf "$work"
}
trap xvfb_session_cleanup EXIT

xvfb_session_spawn() {
  "$@" &
  xvfb_session_pids+=($!)
}

xvfb_session_start() {
  if [ -n "${1:-}" ]; then
    mkdir -m 700 "$1" || { echo "$1 is in use (another run?); remove it once that run is done" >&2; return 1; }
    work=$1
  else
    work=$(mktemp -d)
  fi
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$work/.runtime"
    export XDG_RUNTIME_DIR=$work/.runtime
  fi
  # Xvfb picks a free display itself, so parallel runs do not collide; it ends by itself within 5 minutes.
  timeout 300 Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_session_pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -1 "$work/display")"
}

# Keys go to the focused window (there is no window manager). The file-name completer's list (a window named
# like the program) would stay on screen and take Enter: Escape closes it.
xvfb_open_statement() {
  local title='Please select a bank file to convert' dialog w
  dialog=$(timeout 60 xdotool search --sync --onlyvisible --name "$title" | head -1)
  [ -n "$dialog" ] || { echo "the open dialog did not show" >&2; return 1; }
  timeout 5 xdotool windowfocus --sync "$dialog"
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 5 "$1"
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
    xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "the open dialog stayed open" >&2
  return 1
}
