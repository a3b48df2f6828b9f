#!/usr/bin/env bash
# Builds the Debian source and binary packages with Debian's own tools, from debian/, into
# build-deb/ (or OUTDIR): the sources as they are now, without debian/, become
# seilwelle_VERSION.orig.tar.gz (tools/source-archive.sh), are unpacked beside it with debian/ put
# back and built there by dpkg-buildpackage, so the tree itself stays clean. Installs first what
# building the package needs, nothing for the tests.
# Install the result with: apt install ./build-deb/seilwelle_*.deb
#
#   tools/build-deb.sh [OUTDIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$root/build-deb}

# The folder is emptied and built anew each time, so it must be this script's: its own build-deb/,
# a new or empty one, or one it built before (which holds its mark). Any other is refused, never
# emptied: a folder named on the command line may be someone's desktop.
mark=.seilwelle-build-deb
is_ours() {
  [[ -e $out ]] || return 0
  [[ -d $out ]] || return 1
  [[ $(realpath "$out") == "$(realpath -m "$root/build-deb")" || -e $out/$mark || -z $(ls -A "$out") ]]
}
is_ours || {
  echo "build-deb.sh: $out is no folder of this script's (it holds what it did not make); name a new or empty one" >&2
  exit 1
}

"$root/tools/install-deps.sh" --package
version=$(cd "$root" && dpkg-parsechangelog -SVersion)
upstream_version=${version%-*}

rm -rf "$out"
mkdir -p "$out"
touch "$out/$mark"
orig=$out/seilwelle_$upstream_version.orig.tar.gz
"$root/tools/source-archive.sh" --without-debian "$orig"
tar -xzf "$orig" -C "$out"
cp -a "$root/debian" "$out/seilwelle-$upstream_version/"
# Every core unless the caller says otherwise; the log is kept beside the packages.
(cd "$out/seilwelle-$upstream_version" &&
  DEB_BUILD_OPTIONS="parallel=${SEILWELLE_JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc) \
  >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log" >&2
  echo "build-deb.sh: dpkg-buildpackage failed; its whole log is $out/build.log" >&2
  exit 1
}
# The guide as a web page with its pictures, as the build made it, for passing on beside the
# Windows program and the page.
build_dir=$out/seilwelle-$upstream_version/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)
if [[ -d $build_dir/share/doc/seilwelle ]]; then
  mkdir -p "$out/share/doc"
  cp -a "$build_dir/share/doc/seilwelle" "$out/share/doc/"
fi
rm -rf "$out/seilwelle-$upstream_version"
ls "$out"/seilwelle_"$version"_*.deb
