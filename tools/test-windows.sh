#!/usr/bin/env bash
# Builds seilwelle.exe twice (the same bytes both times), checks that it needs no DLL of its own,
# and works it under wine on a private Xvfb with openbox as a user would: its window must show
# exactly the pictures the headless program draws, and every way of ending it must end it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SEILWELLE_WINDOWS_BUILD:-$root/build-windows}
export SEILWELLE_WINDOWS_BUILD=$build
program=$build/seilwelle.exe
# SEILWELLE_RECORD_TOOL names a built native seilwelle-record and SEILWELLE_PANEL_POINTS that
# build's panel-points/panel_points.json, whose shell form beside it gives the points the test
# clicks; without them both are built here, into build-windows/native-recorder/.
recorder=${SEILWELLE_RECORD_TOOL:-}
panel_points=${SEILWELLE_PANEL_POINTS:-}
# shellcheck source=tests/support/wine.sh
source "$root/tests/support/wine.sh"

screen_size=2560x1200  # tests/support/xvfb.sh's screen
# A display at 150 %: Windows' 144 dots per inch, where the window opens half as large again.
scaled_dpi=144
step_clicks=10
# What a user waits for: a picture to settle (a window's opening and a program's end: wine.sh).
settle_seconds=5

# ---- the test's folder and desktop, and their cleanup, set before either exists

work=""
# Whatever ended the script, everything it started is ended and its folder removed, and the
# script ends with the code it had: a cleanup that failed part way would leave Xvfb behind.
cleanup() {
  local status=$?
  stop_wine_desktop
  [[ -z $work ]] || rm -rf "$work" || true
  exit "$status"
}
trap cleanup EXIT
work=$(mktemp -d)

# ---- results

passed=0
failed=0
pass() { echo "ok    $1"; passed=$((passed + 1)); }
fail() { echo "FAIL  $1${2:+: $2}"; failed=$((failed + 1)); }
skipped=0
skip() { echo "skip  $1${2:+: $2}"; skipped=$((skipped + 1)); }

# ---- building, twice

echo "== build"
mkdir -p "$build"
"$root/tools/build-windows.sh" >"$build/build.log" 2>&1 || { tail -n 40 "$build/build.log"; exit 1; }
# The page size, as the program's build read it from its screen.h.
page_side() { sed -n "s/^SEILWELLE_PAGE_$1:INTERNAL=//p" "$build/program/CMakeCache.txt"; }
window_size=$(page_side WIDTH)x$(page_side HEIGHT)
[[ $window_size =~ ^[0-9]+x[0-9]+$ ]] || { echo "no page size in $build/program/CMakeCache.txt" >&2; exit 1; }
scaled_window_size=$(($(page_side WIDTH) * scaled_dpi / 96))x$(($(page_side HEIGHT) * scaled_dpi / 96))
# Not in build-windows.sh's native/, whose build of the icon tool alone has the recorder off.
if [[ -z $recorder || -z $panel_points ]]; then
  cmake -S "$root" -B "$build/native-recorder" -DCMAKE_BUILD_TYPE=Release -DSEILWELLE_WINDOW=OFF \
    -DSEILWELLE_TESTS=OFF -DSEILWELLE_BENCH=OFF >/dev/null
  cmake --build "$build/native-recorder" --target seilwelle-record seilwelle_panel_points -j"$(nproc)" >/dev/null
  recorder=${recorder:-$build/native-recorder/record/seilwelle-record}
  panel_points=${panel_points:-$build/native-recorder/panel-points/panel_points.json}
fi
# panel_press_NAME for each button, panel_off beside the panel.
# shellcheck source=/dev/null
source "${panel_points%.json}.sh"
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
# The resource directory's first level names the types: 3 icon, 10 data (the guide and the
# worksheet), 14 icon group, 16 version, 24 manifest.
types=$(awk '/^[0-9a-f]+   Entry: ID:/ { print $4 }' <<<"$headers" | tr '\n' ' ')
[[ $types == *0x000003*0x00000a*0x00000e*0x000010*0x000018* ]] && pass "icon, guide, version and manifest resources" ||
  fail "resources are missing" "types $types"

# The data of the resource TYPE/1 of a PE file, read as Windows reads it.
pe_resource() { python3 "$root/tests/support/pe_resource.py" "$1" "$2"; }

# The manifest (type 24): per-monitor DPI awareness, made for Windows 10 and 11, UTF-8.
manifest=$(pe_resource "$program" 24) || manifest=""
declares() { python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parseString(sys.stdin.buffer.read())' <<<"$manifest" &&
  grep -q "$1" <<<"$manifest"; }
declares '<dpiAwareness[^>]*>PerMonitorV2' && pass "the manifest is well-formed and declares per-monitor DPI awareness" ||
  fail "the manifest declares no per-monitor DPI awareness"
declares '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' && pass "the manifest names Windows 10 and 11" ||
  fail "the manifest does not name Windows 10 and 11"
declares '<activeCodePage[^>]*>UTF-8<' && pass "the manifest asks for UTF-8 as the code page" ||
  fail "the manifest asks for no UTF-8 code page"
# The version information (type 16) is UTF-16 text.
version_strings=$(pe_resource "$program" 16 | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -c '[:print:]©' ' ')
[[ $version_strings == *"LegalCopyright © "*"seilwelle"* ]] && pass "the version information names the copyright" ||
  fail "the version information names no copyright"

# ---- the desktop: Xvfb, openbox, a wine prefix of our own

start_wine_desktop "$work"
echo "== wine on $DISPLAY"

# Waits until the window shows exactly the recorder's picture made with the given options; on a
# mismatch keeps both pictures and names how many pixels differ.
shows_recorded() {
  local name=$1
  shift
  "$recorder" "$@" "$work/$name.expected.png" >/dev/null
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

expect_exit() {
  local what=$1 wanted=$2
  wait_for_exit
  [[ $exit_code == "$wanted" ]] && pass "$what" || fail "$what" "exit code $exit_code, wanted $wanted"
  [[ $exit_code == running ]] && stop_program
  return 0
}

# ---- the window, clicked and typed at

start_program "$program"
if ! find_window; then
  fail "a window opens" "none within ${wine_open_seconds} s; stderr: $(cat "$work/stderr")"
  stop_program
else
  size=$(window_size)
  [[ $size == "$window_size" ]] && pass "the window opens at $window_size" || fail "window size" "$size"
  check_picture "the start picture is the recorder's first frame" start --frames 0:0
  type_key E
  sleep 0.5
  if kill -0 "$program_pid" 2>/dev/null; then pass "a capital E does nothing"; else fail "a capital E ended it"; fi
  click "${panel_press_fest[@]}"
  check_picture "a click on fest gives the headless picture" fest --end fest --frames 0:0
  click "${panel_press_step[@]}"
  click "${panel_press_gs[@]}"
  # In step mode the click that feeds the hump is answered by the frame of the pass after it.
  check_picture "step mode: the hump fed" step-1 --end fest --step --shape gs --frames 1:1
  for _ in $(seq "$step_clicks"); do click "${panel_off[@]}"; done
  check_picture "step mode: $step_clicks steps later" step-$((step_clicks + 1)) \
    --end fest --step --shape gs --frames $((step_clicks + 1)):$((step_clicks + 1))
  # F11 and Alt+Enter switch to the whole screen and back; the picture stays as it was.
  for key in F11 alt+Return; do
    if switch_to "$key" "$screen_size"; then
      pass "$key fills the screen"
    elif [[ $key == alt+Return ]]; then
      # Some runs of wine here lose every Alt chord that xdotool types, while F11 in the same run
      # works; the program's own answer to Alt+Enter is checked in the native window tests.
      skip "$key fills the screen" "wine took no Alt+Return in $wine_key_tries tries"
      continue
    else
      fail "$key fills the screen" "$(window_size)"
    fi
    switch_to "$key" "$window_size" && pass "$key again gives the window back" ||
      fail "$key again gives the window back" "$(window_size)"
  done
  check_picture "back from fullscreen the picture is as it was" step-$((step_clicks + 1))-again \
    --end fest --step --shape gs --frames $((step_clicks + 1)):$((step_clicks + 1))
  # In step mode the wait for the next click reads the keys itself; back in run mode "e" ends it.
  click "${panel_press_run[@]}"
  type_key e
  expect_exit "e ends it with exit code 0" 0
fi

# The close request openbox sends for Alt+F4, as for the close button.
start_program "$program"
if find_window; then
  for _ in $(seq "$wine_key_tries"); do
    type_chord alt F4
    wait_for_exit
    [[ $exit_code == running ]] || break
    xdotool keyup alt || true
  done
  [[ $exit_code == 0 ]] && pass "a close request ends it with exit code 0" ||
    fail "a close request ends it with exit code 0" "exit code $exit_code"
  [[ $exit_code == running ]] && stop_program
else
  fail "a window opens for the close request"
  stop_program
fi

# A program of the GUI subsystem has no console, so wine hands it no Ctrl+C; the same file marked
# for the console subsystem (one field of the PE header) gets one and must end as on Linux.
console_exe=$work/console.exe
cp "$program" "$console_exe"
python3 "$root/tests/support/pe_console_subsystem.py" "$console_exe"
start_program "$console_exe"
if find_window; then
  kill -INT "$program_pid"
  expect_exit "Ctrl+C in its console ends it with exit code 0" 0
else
  fail "a window opens for Ctrl+C"
  stop_program
fi

# Without a way to open its window the program says so on stderr and in a message box.
SDL_VIDEODRIVER=none-such start_program "$program"
if find_window && [[ $(window_size) != "$window_size" ]]; then
  pass "a start-up error shows a message box"
  type_key Return
  expect_exit "the message box closed, it ends with exit code 1" 1
else
  fail "a start-up error shows a message box"
  stop_program
fi
line=$(cat "$work/stderr")
[[ $line == "seilwelle: cannot open the window: "* ]] && pass "and one line on stderr" ||
  fail "the start-up error line" "$line"

# A German Windows (wine takes its user's language from the locale, here one of the test's own)
# says it in German, from the catalogue inside the program.
mkdir -p "$work/locales"
localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8" 2>/dev/null || true
LOCPATH=$work/locales LANG=de_DE.UTF-8 SDL_VIDEODRIVER=none-such start_program "$program"
if find_window; then
  type_key Return
  expect_exit "in German too, the message box closed, it ends with exit code 1" 1
else
  fail "a start-up error in German shows a message box"
  stop_program
fi
line=$(cat "$work/stderr")
[[ $line == "seilwelle: das Fenster lässt sich nicht öffnen: "* ]] && pass "and its line is German" ||
  fail "the German start-up error line" "$line"

# "--anleitung" writes the guide and the worksheet the program carries into the user's temp folder
# and opens the guide with the program Windows has for web pages, without a window of its own.
# That program is here one of the test's: it copies the file it is given, so that the test sees
# which file was opened.
guide_opened='C:\opened.html'
wine reg add 'HKCR\.html' /ve /d seilwelle.testpage /f >/dev/null 2>&1
wine reg add 'HKCR\seilwelle.testpage\shell\open\command' /ve /d "C:\windows\system32\cmd.exe /c copy \"%1\" $guide_opened" \
  /f >/dev/null 2>&1
wineserver -w
guide_code=0
timeout $((wine_open_seconds * 3)) "$wine_loader" "$program" --anleitung 2>"$work/stderr" || guide_code=$?
opened=$WINEPREFIX/drive_c/opened.html
for _ in $(seq $((settle_seconds * 10))); do [[ -s $opened ]] && break; sleep 0.1; done
temp_folder=$(find "$WINEPREFIX/drive_c/users" -name seilwelle-anleitung.html -printf '%h\n' | head -n 1)
[[ $guide_code == 0 ]] && pass "--anleitung ends with exit code 0" || fail "--anleitung ends with exit code 0" "exit code $guide_code"
cmp -s "${temp_folder:-none}/seilwelle-anleitung.html" "$build/program/app/seilwelle-anleitung.html" &&
  grep -q 'href="seilwelle-arbeitsblatt.pdf"' "$temp_folder/seilwelle-anleitung.html" &&
  pass "--anleitung writes the guide it carries into the temp folder, linking the worksheet beside it" ||
  fail "--anleitung writes the guide into the temp folder" "${temp_folder:-no guide written}"
cmp -s "${temp_folder:-none}/seilwelle-arbeitsblatt.pdf" "$root/docs/arbeitsblatt/reflexion-am-festen-und-losen-ende.pdf" &&
  pass "and the worksheet's PDF beside it" || fail "--anleitung writes the worksheet beside the guide"
cmp -s "$opened" "$build/program/app/seilwelle-anleitung.html" && pass "and opens the guide with the program for web pages" ||
  fail "--anleitung opens the guide" "the program for web pages was given $( [[ -e $opened ]] && echo another file || echo nothing)"

# On a display at 150 % the program, aware of the scale, opens its window at 150 %, drawn crisp:
# only the page's own colours, none blended between them.
# It is started under the release's name, which carries the version; the window is named after
# the program all the same (find_window looks for "seilwelle").
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$scaled_dpi" /f >/dev/null 2>&1
wineserver -w
released=$work/seilwelle-$(cd "$root" && dpkg-parsechangelog -SVersion | sed 's/-[^-]*$//').exe
cp "$program" "$released"
start_program "$released"
if find_window; then
  size=$(window_size)
  [[ $size == "$scaled_window_size" ]] && pass "at 150 % the window opens at $scaled_window_size, named seilwelle" ||
    fail "at 150 % the window size" "$size"
  "$recorder" --frames 0:0 "$work/start-colours.png" >/dev/null
  for _ in $(seq $((settle_seconds * 10))); do
    import -window "$window_id" "$work/scaled.png"
    [[ $(identify -format %wx%h "$work/scaled.png") == "$scaled_window_size" ]] && break
    sleep 0.1
  done
  colours() { convert "$1" -unique-colors txt:- | awk 'NR > 1 { print $3 }' | sort -u; }
  blended=$(comm -23 <(colours "$work/scaled.png") <(colours "$work/start-colours.png") | wc -l)
  [[ $blended -eq 0 ]] && pass "at 150 % the picture holds only the page's colours" ||
    fail "at 150 % the picture is blurred" "$blended colours not on the page"
  type_key e
  expect_exit "at 150 % e ends it with exit code 0" 0
else
  fail "a window opens at 150 %"
  stop_program
fi

echo "windows: $passed passed, $failed failed, $skipped skipped"
[[ $failed -eq 0 ]]
