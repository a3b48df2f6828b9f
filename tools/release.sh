#!/usr/bin/env bash
# Builds every file a school needs into dist/ (or SEILWELLE_DIST), each named with the version
# from debian/changelog, the version's one home:
#   seilwelle-VERSION.html             the one-file page: a browser, a USB stick, a web server
#   seilwelle-VERSION.exe              the Windows program, copied and double-clicked
#   seilwelle_VERSION-REVISION_ARCH.deb  the Debian package (Debian's own name for it)
#   seilwelle-VERSION-scorm.zip        the page as a SCORM 1.2 package for learning platforms
#   seilwelle-VERSION.tar.gz           the sources, with debian/, as they are now
#   SHA256SUMS                         the checksums of all of them (sha256sum -c SHA256SUMS)
# Installs first what that needs (tools/install-deps.sh --release). A second run gives the same
# bytes: every file is made reproducibly, dated with the release's time from debian/changelog.
# The page, the Windows program and the package are built in their own scripts' folders
# (build-web/, build-windows/, build-deb/), which a later run reuses.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dist=${SEILWELLE_DIST:-$root/dist}
web_build=${SEILWELLE_WEB_BUILD:-$root/build-web}
windows_build=${SEILWELLE_WINDOWS_BUILD:-$root/build-windows}
deb_build=$root/build-deb

"$root/tools/install-deps.sh" --release
debian_version=$(cd "$root" && dpkg-parsechangelog -SVersion)
version=${debian_version%-*}
release_time=$(cd "$root" && dpkg-parsechangelog -STimestamp)
export SOURCE_DATE_EPOCH=$release_time

step() { echo "== $*"; }

# The icon tool draws the page's and the Windows program's icons; one native build serves both.
icon_tool=${SEILWELLE_ICON_TOOL:-}
if [[ -z $icon_tool ]]; then
  step "the icon tool"
  cmake -S "$root" -B "$root/build-release/icon-tool" -DCMAKE_BUILD_TYPE=Release -DSEILWELLE_WINDOW=OFF \
    -DSEILWELLE_RECORDER=OFF >/dev/null
  cmake --build "$root/build-release/icon-tool" --target seilwelle-icon >/dev/null
  icon_tool=$root/build-release/icon-tool/tools/seilwelle-icon
fi
export SEILWELLE_ICON_TOOL=$icon_tool

step "the page"
SEILWELLE_WEB_BUILD=$web_build "$root/tools/build-web.sh" >/dev/null
step "the Windows program"
SEILWELLE_WINDOWS_BUILD=$windows_build "$root/tools/build-windows.sh" >/dev/null
step "the Debian package"
"$root/tools/build-deb.sh" "$deb_build" >/dev/null

step "dist/"
rm -rf "$dist"
mkdir -p "$dist"
page=seilwelle-$version.html
program=seilwelle-$version.exe
deb=$(cd "$deb_build" && echo seilwelle_"$debian_version"_*.deb)
scorm=seilwelle-$version-scorm.zip
sources=seilwelle-$version.tar.gz
cp "$web_build/site/seilwelle.html" "$dist/$page"
cp "$windows_build/seilwelle.exe" "$dist/$program"
cp "$deb_build/$deb" "$dist/$deb"
python3 "$root/tools/make_scorm.py" "$dist/$page" "$version" "$release_time" "$dist/$scorm"
"$root/tools/source-archive.sh" "$dist/$sources"
# Copied files keep the build's time stamps; the release's own is theirs.
touch --date="@$release_time" "$dist"/*
(cd "$dist" && sha256sum "$page" "$program" "$deb" "$scorm" "$sources" >SHA256SUMS)
touch --date="@$release_time" "$dist/SHA256SUMS"
ls -l "$dist"
