#!/usr/bin/env bash
# Checks the Debian packages that tools/build-deb.sh builds from debian/ with Debian's own tools:
# lintian over the source and binary packages (no error, no warning; the pedantic findings are
# listed), the files of the binary package with their validators, and the package's autopkgtest
# (debian/tests/) run directly against it, unpacked into a scratch root, so that nothing on the
# machine changes. Needs an X server in DISPLAY (tools/test.sh passes its own).
#
#   tools/test-package.sh [DIR]   DIR: tools/build-deb.sh's output (default: built into build-deb/)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
built=${1:-}

[[ -n ${DISPLAY:-} ]] || { echo "test-package.sh needs an X server: run it under xvfb-run -a, or through tools/test.sh" >&2; exit 1; }

fail() {
  echo "package test: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
cleanup() {
  rm -rf "$scratch"
}
trap cleanup EXIT

echo "== package"
if [[ -z $built ]]; then
  built=$root/build-deb
  "$root/tools/build-deb.sh" "$built" >/dev/null || fail "tools/build-deb.sh failed"
fi
version=$(cd "$root" && dpkg-parsechangelog -SVersion)
changes=$(echo "$built"/seilwelle_"$version"_*.changes)
deb=$(echo "$built"/seilwelle_"$version"_*.deb)
[[ -f $changes && -f $deb ]] || fail "no seilwelle_${version}_ARCH.changes and .deb in $built"
echo "built $(basename "$deb"), depends: $(dpkg-deb -f "$deb" Depends)"
lintian --fail-on error,warning "$changes" >"$scratch/lintian" 2>&1 || { cat "$scratch/lintian" >&2; fail "lintian finds fault"; }
echo "lintian: no error, no warning; pedantic and experimental findings:"
# The fuzzers' seeds are data, long lines and all.
lintian --pedantic --display-experimental "$changes" 2>/dev/null |
  grep -v 'very-long-line-length-in-source-file .*\[tests/fuzz/corpus/' | sed 's/^/  /' || echo "  none"

# Installed: unpacked as dpkg would, into a root of its own, so that nothing on the machine changes.
installed=$scratch/root
dpkg-deb -x "$deb" "$installed"
usr=$installed/usr
desktop=$(echo "$usr"/share/applications/*.desktop)
desktop-file-validate --no-hints "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate-tree --no-net "$installed" >/dev/null || fail "appstreamcli validate-tree: $installed"
# The English pages and their German translations.
for page in man1/seilwelle man1/seilwelle-record de/man1/seilwelle de/man1/seilwelle-record; do
  file=$usr/share/man/$page.1.gz
  [[ -f $file ]] || fail "no manual page $page.1.gz"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man finds fault with $page.1: $warnings"
done
# man -L de finds the German pages where the package puts them.
for name in seilwelle seilwelle-record; do
  title=$(MANPATH=$usr/share/man MANWIDTH=80 man -L de "$name" 2>/dev/null | sed -n '/^BEZEICHNUNG/{n;p;q}')
  [[ $title =~ ^\ +$name\ +-\  ]] || fail "man -L de $name shows no German page: '$title'"
done
# The guide as a web page, with every picture it shows and every file it links beside it.
guide=$usr/share/doc/seilwelle/anleitung.html
[[ -f $guide ]] || fail "the guide $guide is not in the package"
while read -r file; do
  [[ -f $usr/share/doc/seilwelle/$file ]] || fail "the guide shows or links $file, which the package lacks"
done < <(grep -oE '(src|href)="[^"#:]+"' "$guide" | sed 's/^[a-z]*="//; s/"$//')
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

# Debian's own test of the installed package, run against the unpacked root.
for test in $(sed -n 's/^Tests: //p' "$root/debian/tests/control"); do
  echo "== autopkgtest $test"
  SEILWELLE_ROOT=$installed "$root/debian/tests/$test" || fail "the autopkgtest $test failed"
done

rm -rf "$installed"
[[ ! -e $installed ]] || fail "the scratch root stayed"
echo "removed again"
