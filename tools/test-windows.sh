#!/usr/bin/env bash
# Builds seilwelle.exe twice (the same bytes both times), checks that it needs no DLL of its own,
# and works it under wine on a private Xvfb with openbox as a user would: its window must show
# exactly the pictures the headless program draws, and every way of ending it must end it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SEILWELLE_WINDOWS_BUILD:-$root/build-windows}
export SEILWELLE_WINDOWS_BUILD=$build
program=$build/seilwelle.exe
# SEILWELLE_RECORD_TOOL names a built native seilwelle-record; otherwise it is built here.
recorder=${SEILWELLE_RECORD_TOOL:-}
source "$root/tests/support/xvfb.sh"

# The page size and a point on the panel buttons the test clicks.
window_size=1022x480
panel_y=462
fest_x=760
step_x=335
run_x=381
narrow_hump_x=27
off_panel=(500 200)
step_clicks=10
# What a user waits for: a window to open, a picture to settle, a program to end.
open_seconds=20
settle_seconds=5
exit_seconds=5

# ---- results

passed=0
failed=0
pass() { echo "ok    $1"; passed=$((passed + 1)); }
fail() { echo "FAIL  $1${2:+: $2}"; failed=$((failed + 1)); }

# ---- building, twice

echo "== build"
mkdir -p "$build"
"$root/tools/build-windows.sh" >"$build/build.log" 2>&1 || { tail -n 40 "$build/build.log"; exit 1; }
if [[ -z $recorder ]]; then
  cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DSEILWELLE_WINDOW=OFF \
    -DSEILWELLE_TESTS=OFF -DSEILWELLE_BENCH=OFF >/dev/null
  cmake --build "$build/native" --target seilwelle-record -j"$(nproc)" >/dev/null
  recorder=$build/native/record/seilwelle-record
fi
work=$(mktemp -d)
cp "$program" "$work/first.exe"
rm -rf "$build/program-again"
"$root/tools/build-windows.sh" "$build/program-again" >"$build/build-again.log" 2>&1 ||
  { tail -n 40 "$build/build-again.log"; exit 1; }
if cmp -s "$work/first.exe" "$program"; then
  pass "a second build in another folder gives the same $(stat -c %s "$program") bytes"
else
  fail "a second build gives other bytes" "$(cmp "$work/first.exe" "$program" | head -n 1)"
fi

# ---- the file itself

# The DLLs every Windows since Vista has in its system folder.
system_dlls=" advapi32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll setupapi.dll \
shell32.dll user32.dll version.dll winmm.dll "
headers=$(x86_64-w64-mingw32-objdump -p "$program")
foreign=""
for dll in $(awk '/DLL Name:/ { print tolower($3) }' <<<"$headers"); do
  [[ $system_dlls == *" $dll "* ]] || foreign+=" $dll"
done
[[ -z $foreign ]] && pass "imports only system DLLs" || fail "imports DLLs of its own" "$foreign"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" && pass "GUI subsystem" || fail "not the GUI subsystem"
# The resource directory's first level names the types: 3 icon, 14 icon group, 16 version.
types=$(awk '/^[0-9a-f]+   Entry: ID:/ { print $4 }' <<<"$headers" | tr '\n' ' ')
[[ $types == *0x000003*0x00000e*0x000010* ]] && pass "icon and version resources" ||
  fail "resources are missing" "types $types"

# ---- the desktop: Xvfb, openbox, a wine prefix of our own

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_loader=/usr/lib/wine/wine64
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ -n ${openbox_pid:-} ]] && kill "$openbox_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb
export DISPLAY=$xvfb_display
openbox >/dev/null 2>&1 &
openbox_pid=$!
wineboot -i >/dev/null 2>&1
echo "== wine on $DISPLAY"

# Starts the program (or another .exe given) in the background: program_pid, its stderr in
# $work/stderr.
start_program() {
  local exe=${1:-$program}
  "$wine_loader" "$exe" 2>"$work/stderr" &
  program_pid=$!
}

# The program's viewable top-level window named after it, within open_seconds: window_id.
find_window() {
  window_id=""
  for _ in $(seq $((open_seconds * 10))); do
    window_id=$(xdotool search --onlyvisible --pid "$program_pid" --name '^seilwelle$' 2>/dev/null | head -n 1) || true
    [[ -n $window_id ]] && return 0
    sleep 0.1
  done
  return 1
}

window_size() { xdotool getwindowgeometry "$window_id" | awk '/Geometry:/ { print $2 }'; }

# The program's exit code once it ended within exit_seconds, or "running": exit_code. (Not a
# command substitution: only this shell may wait for its child.)
wait_for_exit() {
  exit_code=running
  for _ in $(seq $((exit_seconds * 10))); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      exit_code=0
      wait "$program_pid" || exit_code=$?
      return
    fi
    sleep 0.1
  done
}

stop_program() {
  kill -9 "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
}

# Waits until the window shows exactly the recorder's picture made with the given options; on a
# mismatch keeps both pictures and names how many pixels differ.
shows_recorded() {
  local name=$1
  shift
  "$recorder" "$@" "$work/$name.expected.png"
  local differing=""
  for _ in $(seq $((settle_seconds * 10))); do
    import -window "$window_id" "$work/$name.png"
    differing=$(compare -metric AE "$work/$name.png" "$work/$name.expected.png" null: 2>&1) || true
    [[ $differing == 0 ]] && return 0
    sleep 0.1
  done
  mkdir -p "$build/test-failures"
  cp "$work/$name.png" "$work/$name.expected.png" "$build/test-failures/"
  echo "$differing pixels differ, see $build/test-failures/$name.png"
  return 1
}

check_picture() {
  local what=$1
  shift
  local why
  if why=$(shows_recorded "$@"); then pass "$what"; else fail "$what" "$why"; fi
}

click() {
  xdotool mousemove --window "$window_id" "$1" "$2" click 1
  sleep 0.25  # one pass per click in step mode: the press must not fall into the last one
}

type_key() { xdotool windowactivate --sync "$window_id" key "$1"; }

expect_exit() {
  local what=$1 wanted=$2
  wait_for_exit
  [[ $exit_code == "$wanted" ]] && pass "$what" || fail "$what" "exit code $exit_code, wanted $wanted"
  [[ $exit_code == running ]] && stop_program
  return 0
}

# ---- the window, clicked and typed at

start_program
if ! find_window; then
  fail "a window opens" "none within ${open_seconds} s; stderr: $(cat "$work/stderr")"
  stop_program
else
  size=$(window_size)
  [[ $size == "$window_size" ]] && pass "the window opens at $window_size" || fail "window size" "$size"
  check_picture "the start picture is the recorder's first frame" start --frames 0:0
  type_key E
  sleep 0.5
  if kill -0 "$program_pid" 2>/dev/null; then pass "a capital E does nothing"; else fail "a capital E ended it"; fi
  click "$fest_x" "$panel_y"
  check_picture "a click on fest gives the headless picture" fest --end fest --frames 0:0
  click "$step_x" "$panel_y"
  click "$narrow_hump_x" "$panel_y"
  # In step mode the click that feeds the hump is answered by the frame of the pass after it.
  check_picture "step mode: the hump fed" step-1 --end fest --step --shape gs --frames 1:1
  for _ in $(seq "$step_clicks"); do click "${off_panel[@]}"; done
  check_picture "step mode: $step_clicks steps later" step-$((step_clicks + 1)) \
    --end fest --step --shape gs --frames $((step_clicks + 1)):$((step_clicks + 1))
  # In step mode the wait for the next click reads the keys itself; back in run mode "e" ends it.
  click "$run_x" "$panel_y"
  type_key e
  expect_exit "e ends it with exit code 0" 0
fi

# The close request openbox sends for Alt+F4, as for the close button.
start_program
if find_window; then
  xdotool windowactivate --sync "$window_id" key alt+F4
  expect_exit "a close request ends it with exit code 0" 0
else
  fail "a window opens for the close request"
  stop_program
fi

# A program of the GUI subsystem has no console, so wine hands it no Ctrl+C; the same file marked
# for the console subsystem (one field of the PE header) gets one and must end as on Linux.
console_exe=$work/console.exe
cp "$program" "$console_exe"
python3 - "$console_exe" <<'PYTHON'
import struct, sys
path = sys.argv[1]
with open(path, "r+b") as exe:
    exe.seek(0x3C)
    pe_header = struct.unpack("<I", exe.read(4))[0]
    exe.seek(pe_header + 24 + 68)  # Subsystem, in the optional header after the COFF header
    exe.write(struct.pack("<H", 3))  # IMAGE_SUBSYSTEM_WINDOWS_CUI
PYTHON
start_program "$console_exe"
if find_window; then
  kill -INT "$program_pid"
  expect_exit "Ctrl+C in its console ends it with exit code 0" 0
else
  fail "a window opens for Ctrl+C"
  stop_program
fi

# Without a way to open its window the program says so on stderr and in a message box.
SDL_VIDEODRIVER=none-such start_program
if find_window && [[ $(window_size) != "$window_size" ]]; then
  pass "a start-up error shows a message box"
  xdotool windowactivate --sync "$window_id" key Return
  expect_exit "the message box closed, it ends with exit code 1" 1
else
  fail "a start-up error shows a message box"
  stop_program
fi
line=$(cat "$work/stderr")
[[ $line == "seilwelle: cannot open the window: "* ]] && pass "and one line on stderr" ||
  fail "the start-up error line" "$line"

echo "windows: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
