#!/usr/bin/env bash
# Builds every file a school needs into dist/ (or SEILWELLE_DIST), each named with the version
# from debian/changelog, the version's one home:
#   seilwelle-VERSION.html             the one-file page: a browser, a USB stick, a web server
#   seilwelle-VERSION.exe              the Windows program, copied and double-clicked
#   seilwelle_VERSION-REVISION_ARCH.deb  the Debian package (Debian's own name for it)
#   seilwelle_VERSION-REVISION_ARCH.buildinfo  what it was built from: Debian's record of the
#                                      build, with every package installed then, to build it again
#   seilwelle-VERSION-unterrichtsmaterial.zip  the lesson: the guide for teachers as a web page
#                                      with its pictures, the worksheet as PDF and DOCX, and the
#                                      page with its app files beside them (tools/make_materials.py)
#   seilwelle-VERSION-scorm.zip        the page as a SCORM 1.2 package for learning platforms, with
#                                      the guide and SCORM's schema files (tools/make_scorm.py)
#   seilwelle-VERSION.tar.gz           the sources, with debian/, as they are now
#   SHA256SUMS                         the checksums of all of them (sha256sum -c SHA256SUMS)
# Installs first what that needs (tools/install-deps.sh --release). A second run gives the same
# bytes: every file is made reproducibly, dated with the release's time from debian/changelog.
# The .buildinfo alone says when its package was built: an earlier release's is kept while it
# says all else the same, since it is then as true of the new package, which is the same bytes.
# The page, the Windows program and the package are built in their own scripts' folders
# (build-web/, build-windows/, build-deb/), which a later run reuses.
#
# The folder may hold other files (a teacher's desktop, a USB stick): they stay as they are. Only
# the release's own files are replaced: the names above, and an earlier release's files that its
# SHA256SUMS names and whose bytes it still vouches for. Everything is made in a hidden folder
# beside them and put in place only once all of it is made, so a failure leaves the folder as it
# was. A file of someone else's under one of the release's names is never overwritten: the run
# stops before building, naming it (replacing it would lose it, and another name would make a
# release whose checksums name files that are not there).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tools/shown.sh
source "$root/tools/shown.sh"
dist=${SEILWELLE_DIST:-$root/dist}
shown_dist=$(shown "$dist")
web_build=${SEILWELLE_WEB_BUILD:-$root/build-web}
windows_build=${SEILWELLE_WINDOWS_BUILD:-$root/build-windows}
deb_build=$root/build-deb

step() { echo "== $*"; }
fail() {
  echo "release.sh: $*" >&2
  exit 1
}

"$root/tools/install-deps.sh" --release
debian_version=$(cd "$root" && dpkg-parsechangelog -SVersion)
version=${debian_version%-*}
release_time=$(cd "$root" && dpkg-parsechangelog -STimestamp)
export SOURCE_DATE_EPOCH=$release_time

page=seilwelle-$version.html
program=seilwelle-$version.exe
deb_name=seilwelle_${debian_version}_$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$deb_name.deb
buildinfo=$deb_name.buildinfo
materials=seilwelle-$version-unterrichtsmaterial.zip
scorm=seilwelle-$version-scorm.zip
sources=seilwelle-$version.tar.gz
sums=SHA256SUMS
release_files=("$page" "$program" "$deb" "$buildinfo" "$materials" "$scorm" "$sources")
# The guide's web page with its pictures and the worksheet it links, as the package's build made it.
guide=$deb_build/share/doc/seilwelle
schemas=$root/build-release/scorm-schemas

# ---- which files in the folder are an earlier release's

# An earlier release's SHA256SUMS: every line a checksum and a seilwelle file beside it.
is_release_list() {
  [[ -f $1 && ! -L $1 && -s $1 ]] && ! grep -qvE '^[0-9a-f]{64}  seilwelle[^/]*$' "$1"
}

# The files of the earlier release whose bytes its list still vouches for, one name a line.
earlier_release_files() {
  is_release_list "$dist/$sums" || return 0
  local sum name
  while read -r sum name; do
    if [[ -f $dist/$name && ! -L $dist/$name && $(sha256sum <"$dist/$name") == "$sum  -" ]]; then
      echo "$name"
    fi
  done <"$dist/$sums"
}

# A name the release may put its file under: nothing is there, or what is there is the earlier
# release's own file.
may_replace() {
  local name=$1
  [[ -e $dist/$name || -L $dist/$name ]] || return 0
  [[ $name == "$sums" ]] && { is_release_list "$dist/$sums"; return; }
  grep -qxF -- "$name" <<<"$earlier"
}

is_release_file() {
  local name
  for name in "${release_files[@]}"; do [[ $1 == "$name" ]] && return 0; done
  return 1
}

# Stops, naming the first file of someone else's that the release would overwrite.
refuse_others() {
  local name
  earlier=$(earlier_release_files)
  for name in "${release_files[@]}" "$sums"; do
    may_replace "$name" ||
      fail "$shown_dist/$name is not a file this script made; move it away or set SEILWELLE_DIST to another folder"
  done
}

if [[ -e $dist && ! -d $dist ]]; then
  fail "$shown_dist is not a folder"
fi
# Before the long builds, so that a refusal comes at once; again before anything is put in place.
earlier=
if [[ -d $dist ]]; then
  refuse_others
fi

# ---- the builds, each in its own script's folder

# The icon tool draws the page's and the Windows program's icons; one native build serves both.
icon_tool=${SEILWELLE_ICON_TOOL:-}
if [[ -z $icon_tool ]]; then
  step "the icon tool"
  { cmake -S "$root" -B "$root/build-release/icon-tool" -DCMAKE_BUILD_TYPE=Release -DSEILWELLE_WINDOW=OFF \
    -DSEILWELLE_RECORDER=OFF >/dev/null &&
    cmake --build "$root/build-release/icon-tool" --target seilwelle-icon >/dev/null; } ||
    fail "the icon tool could not be built; $shown_dist is as it was"
  icon_tool=$root/build-release/icon-tool/tools/seilwelle-icon
fi
export SEILWELLE_ICON_TOOL=$icon_tool

step "the page"
SEILWELLE_WEB_BUILD=$web_build "$root/tools/build-web.sh" >/dev/null ||
  fail "the page could not be built; $shown_dist is as it was"
step "the Windows program"
SEILWELLE_WINDOWS_BUILD=$windows_build "$root/tools/build-windows.sh" >/dev/null ||
  fail "the Windows program could not be built; $shown_dist is as it was"
step "the Debian package"
"$root/tools/build-deb.sh" "$deb_build" >/dev/null ||
  fail "the Debian package could not be built; $shown_dist is as it was"
[[ -f $deb_build/$deb && -f $deb_build/$buildinfo ]] ||
  fail "the Debian package build made no $deb with its $buildinfo; $shown_dist is as it was"
[[ -f $guide/anleitung.html ]] || fail "the Debian package build made no guide in $guide; $shown_dist is as it was"
step "SCORM's schema files"
"$root/tools/scorm-schemas.sh" "$schemas" || fail "SCORM's schema files could not be had; $shown_dist is as it was"

# ---- the release, made beside the folder's files and then put in place

step "$shown_dist"
made_dist=false
if [[ ! -d $dist ]]; then
  mkdir -p "$dist" 2>/dev/null || fail "cannot make the folder $shown_dist"
  made_dist=true
fi
stage=$(mktemp -d "$dist/.seilwelle-release.XXXXXX" 2>/dev/null) || fail "cannot write into $shown_dist"
finished=false
clean_up() {
  rm -rf "$stage"
  if ! $finished && $made_dist; then
    rmdir "$dist" 2>/dev/null || true
  fi
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The earlier release's .buildinfo when it says all the new one says but the build's date.
keep_earlier_buildinfo() {
  grep -qxF -- "$buildinfo" <<<"$earlier" &&
    cmp -s <(grep -v '^Build-Date:' "$dist/$buildinfo") <(grep -v '^Build-Date:' "$stage/$buildinfo") &&
    cp "$dist/$buildinfo" "$stage/$buildinfo"
}

make_release() {
  local site=$web_build/site
  # The page alone has nothing beside it: it links no guide and offers no app.
  python3 "$root/tools/release_files.py" page-beside "$site/seilwelle.html" "$stage/$page" &&
    cp "$windows_build/seilwelle.exe" "$stage/$program" &&
    cp "$deb_build/$deb" "$deb_build/$buildinfo" "$stage/" &&
    { keep_earlier_buildinfo || true; } &&
    python3 "$root/tools/make_materials.py" "$site/seilwelle.html" "$guide" "$root/docs/arbeitsblatt" "$site" \
      "$version" "$release_time" "$stage/$materials" &&
    python3 "$root/tools/make_scorm.py" "$site/seilwelle.html" "$version" "$release_time" "$stage/$scorm" \
      --guide "$guide" --schemas "$schemas" &&
    "$root/tools/source-archive.sh" "$stage/$sources" &&
    (cd "$stage" && sha256sum "${release_files[@]}" >"$sums") &&
    # Copied files keep the build's time stamps; the release's own is theirs.
    touch --date="@$release_time" "${release_files[@]/#/$stage/}" "$stage/$sums"
}
# The tool's own reason, on a full disk for one, goes into the one line that says so.
if ! errors=$(make_release 2>&1 >/dev/null); then
  reason=$(shown "${errors##*$'\n'}")
  fail "the release could not be written into $shown_dist${reason:+ ($reason)}; $shown_dist is as it was"
fi

# What the folder holds may have changed during the builds.
refuse_others
# While the files are swapped, the list in place vouches for the earlier ones and the new ones
# alike, so that a stop at any moment leaves no file of the release that the next run would take
# for someone else's; the new list alone comes last.
both=$stage/.both-lists
{ if is_release_list "$dist/$sums"; then cat "$dist/$sums"; fi && cat "$stage/$sums"; } >"$both" 2>/dev/null ||
  fail "the release could not be written into $shown_dist; $shown_dist is as it was"
mv -fT "$both" "$dist/$sums" || fail "could not put $sums in place in $shown_dist"
for name in "${release_files[@]}"; do
  mv -fT "$stage/$name" "$dist/$name" || fail "could not put $name in place in $shown_dist"
done
# The earlier release's files that this one has no more (another version's).
while IFS= read -r name; do
  [[ -n $name ]] || continue
  is_release_file "$name" || rm -f -- "${dist:?}/$name"
done <<<"$earlier"
mv -fT "$stage/$sums" "$dist/$sums" || fail "could not put $sums in place in $shown_dist"
finished=true
(cd "$dist" && ls -l -- "${release_files[@]}" "$sums")
