#!/usr/bin/env bash
# Builds the Debian package from a configured build directory (default build/), checks it and its
# files with Debian's validators, looks for the German manual pages and the guide in it, unpacks it
# into a scratch root, starts the installed seilwelle the way the menu entry does, closes it with the
# key e, runs the installed seilwelle-record, and removes the scratch root again. Needs an X server in DISPLAY (tools/test.sh passes its own).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
window_deadline_s=20  # the window shows within a second; a loaded machine may take longer
exit_deadline_s=10

[[ -n ${DISPLAY:-} ]] || { echo "test-package.sh needs an X server: run it under xvfb-run -a, or through tools/test.sh" >&2; exit 1; }

fail() {
  echo "package test: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
program_pid=
cleanup() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

echo "== package"
(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null) || fail "cpack failed"
deb=$(echo "$scratch"/out/seilwelle_*_*.deb)
[[ -f $deb ]] || fail "no seilwelle_VERSION_ARCH.deb in $scratch/out"
echo "built $(basename "$deb"), depends: $(dpkg-deb -f "$deb" Depends)"
lintian --fail-on error "$deb" 2>/dev/null || fail "lintian found errors in $(basename "$deb")"

# Installed: unpacked as dpkg would, into a root of its own, so that nothing on the machine changes.
installed=$scratch/root
dpkg-deb -x "$deb" "$installed"
usr=$installed/usr
desktop=$(echo "$usr"/share/applications/*.desktop)
desktop-file-validate --no-hints "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate-tree --no-net "$installed" >/dev/null || fail "appstreamcli validate-tree: $installed"
# The English pages and their German translations.
for page in man1/seilwelle man1/seilwelle-record de/man1/seilwelle; do
  file=$usr/share/man/$page.1.gz
  [[ -f $file ]] || fail "no manual page $page.1.gz"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man finds fault with $page.1: $warnings"
done
# man -L de finds the German page where the package puts it.
title=$(MANPATH=$usr/share/man MANWIDTH=80 man -L de seilwelle 2>/dev/null | sed -n '/^BEZEICHNUNG/{n;p;q}')
[[ $title == *Reflexion* ]] || fail "man -L de seilwelle shows no German page: '$title'"
# The guide as a web page, with every picture it shows beside it.
guide=$usr/share/doc/seilwelle/anleitung.html
[[ -f $guide ]] || fail "the guide $guide is not in the package"
while read -r picture; do
  [[ -f $usr/share/doc/seilwelle/$picture ]] || fail "the guide shows $picture, which the package lacks"
done < <(grep -o 'src="[^"]*"' "$guide" | sed 's/^src="//; s/"$//')
# The sizes are the install rules' (packaging/linux/CMakeLists.txt): each icon is as large as its folder says.
icons=("$usr"/share/icons/hicolor/*x*/apps/seilwelle.png)
[[ -f ${icons[0]} ]] || fail "the package holds no icon under share/icons/hicolor"
for icon in "${icons[@]}"; do
  folder=${icon%/apps/seilwelle.png}
  size=${folder##*/}
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$icon" 2>/dev/null) || fail "unreadable icon $icon"
  [[ ${width}x${height} == "$size" ]] || fail "$icon is ${width}x${height}"
done

echo "== installed seilwelle, started as the menu entry says"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ $exec_line == seilwelle ]] || fail "the menu entry starts '$exec_line', not seilwelle"
PATH=$usr/bin:$PATH "$exec_line" &
program_pid=$!
window=$(timeout "$window_deadline_s" xdotool search --sync --onlyvisible --name '^seilwelle$' | head -n1) ||
  fail "no window within ${window_deadline_s}s"
# Task bars match the window to its menu entry by its class, and show the icon it carries.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ -n $wm_class ]] || fail "the menu entry names no StartupWMClass"
xprop -id "$window" WM_CLASS | grep -q "\"$wm_class\"" || fail "the window's class is not $wm_class: $(xprop -id "$window" WM_CLASS)"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (64 x 64)' || fail "the window carries no icon"
echo "window class $wm_class, with its icon"
eval "$(xdotool getwindowgeometry --shell "$window")"
# Keys go to the window under the pointer when no window manager gives out the focus.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) sleep 0.2 key e
code=0
for _ in $(seq $((exit_deadline_s * 10))); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the window stayed open ${exit_deadline_s}s after the key e"
wait "$program_pid" || code=$?
program_pid=
[[ $code -eq 0 ]] || fail "seilwelle ended with exit code $code"
echo "window opened and closed, exit code 0"

echo "== installed seilwelle-record"
help=$("$usr/bin/seilwelle-record" --help) || fail "seilwelle-record --help failed"
[[ $help == "Usage: seilwelle-record "* ]] || fail "seilwelle-record --help printed no usage"
"$usr/bin/seilwelle-record" --end fest --shape gs --frames 45:45 "$scratch/crest.png" || fail "seilwelle-record"

rm -rf "$installed"
[[ ! -e $installed ]] || fail "the scratch root stayed"
echo "removed again"
