# shellcheck shell=bash
# Working a Windows program under wine as a user would, on a desktop of its own: a private Xvfb
# (tests/support/xvfb.sh), openbox as the window manager and a fresh wine prefix. Sourced, not run.
#
#   start_wine_desktop DIR    the desktop, its wine prefix in DIR; exports DISPLAY, WINEPREFIX and
#                             TMPDIR (in DIR)
#   stop_wine_desktop         ends wine, openbox and Xvfb; never fails, so a cleanup may call it
#                             whatever of the desktop was started
#   start_program EXE         EXE started in the background: program_pid, its stderr in DIR/stderr
#   find_window               its visible window within wine_open_seconds: window_id
#   wait_for_exit             its exit code within wine_exit_seconds, or "running": exit_code
#   stop_program              kills it
#   window_size, size_becomes WxH, click X Y, type_key KEY, type_chord MODIFIER KEY,
#   switch_to KEY WxH         the window looked at and worked
#
# Needs the xdotool commands, and the program's window named after the program, "seilwelle".

# shellcheck source=tests/support/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# What a user waits for: a window to open, a program to end.
wine_open_seconds=20
wine_exit_seconds=5
# Wine under Xvfb loses a typed Alt chord now and then: such a key is pressed up to this often.
wine_key_tries=3
wine_loader=/usr/lib/wine/wine64

wine_dir=""
openbox_pid=""

start_wine_desktop() {
  wine_dir=$1
  export WINEPREFIX=$wine_dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Wine leaves a folder of its own in the temporary folder behind: it goes with DIR.
  mkdir -p "$wine_dir/tmp"
  export TMPDIR=$wine_dir/tmp
  start_xvfb
  export DISPLAY=$xvfb_display
  openbox >/dev/null 2>&1 &
  openbox_pid=$!
  wineboot -i >/dev/null 2>&1
}

stop_wine_desktop() {
  if [[ -n $wine_dir ]]; then
    wineserver -k 2>/dev/null || true
  fi
  if [[ -n $openbox_pid ]]; then
    kill "$openbox_pid" 2>/dev/null || true
    wait "$openbox_pid" 2>/dev/null || true
    openbox_pid=""
  fi
  stop_xvfb || true
}

start_program() {
  "$wine_loader" "$1" 2>"$wine_dir/stderr" &
  program_pid=$!
}

find_window() {
  window_id=""
  for _ in $(seq $((wine_open_seconds * 10))); do
    window_id=$(xdotool search --onlyvisible --pid "$program_pid" --name '^seilwelle$' 2>/dev/null | head -n 1) || true
    [[ -n $window_id ]] && return 0
    sleep 0.1
  done
  return 1
}

window_size() { { xdotool getwindowgeometry "$window_id" || true; } | awk '/Geometry:/ { print $2 }'; }

# Waits up to five seconds for the window to have the size WxH; a switch to the whole screen and
# back takes wine a while under load. Returns whether it came.
size_becomes() {
  local wanted=$1
  for _ in $(seq 50); do
    [[ $(window_size) == "$wanted" ]] && return 0
    sleep 0.1
  done
  return 1
}

# Not a command substitution: only this shell may wait for its child.
wait_for_exit() {
  exit_code=running
  for _ in $(seq $((wine_exit_seconds * 10))); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      exit_code=0
      wait "$program_pid" || exit_code=$?
      return 0
    fi
    sleep 0.1
  done
}

stop_program() {
  kill -9 "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
}

# The window is worked with xdotool, whose failure (a window gone, a window manager gone) the
# check after it reports: it must not end the whole test.
click() {
  xdotool mousemove --window "$window_id" "$1" "$2" click 1 || true
  sleep 0.25  # one pass per click in step mode: the press must not fall into the last one
}

type_key() { xdotool windowactivate --sync "$window_id" key "$1" || true; }

# A chord as a hand types it, the modifier down a moment before the key: pressed within the same
# instant, wine now and then translated the key before it had seen the modifier.
type_chord() {
  local modifier=$1 key=$2
  xdotool windowactivate --sync "$window_id" keydown "$modifier" sleep 0.1 key "$key" sleep 0.1 keyup "$modifier" || true
}

press_fullscreen_key() {
  if [[ $1 == alt+Return ]]; then type_chord alt Return; else type_key "$1"; fi
}

# The key pressed until the window has the size it must give, with Alt let go of between: wine
# may take Alt for still held after it lost a chord.
switch_to() {
  local key=$1 wanted=$2
  for _ in $(seq "$wine_key_tries"); do
    press_fullscreen_key "$key"
    size_becomes "$wanted" && return 0
    xdotool keyup alt || true
  done
  return 1
}
