#!/usr/bin/env bash
# Writes the project's sources as they are now (every file git tracks or would track, so a change
# not yet committed is in it too) into ARCHIVE.tar.gz, under the folder seilwelle-VERSION/, the
# same bytes every time: names sorted, owner root, every time stamp the release date of
# debian/changelog, and gzip without a name or time of its own.
# With --without-debian the folder debian/ is left out: Debian's upstream tarball ("orig"), which
# debian/copyright's Files-Excluded describes, and to which Debian's tools add debian/ themselves.
#
#   tools/source-archive.sh [--without-debian] ARCHIVE.tar.gz
set -euo pipefail

leave_out='^$'
if [[ ${1:-} == --without-debian ]]; then
  leave_out='^debian/'
  shift
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[[ $# -eq 1 ]] || { echo "usage: source-archive.sh [--without-debian] ARCHIVE.tar.gz" >&2; exit 2; }
archive=$1
version=$(cd "$root" && dpkg-parsechangelog -SVersion | sed 's/-[^-]*$//')
release_time=$(cd "$root" && dpkg-parsechangelog -STimestamp)

files() {
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # Files deleted but not yet committed are gone from the tree, and so from the archive.
    git -C "$root" ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' name; do [[ -e $root/$name ]] && printf '%s\0' "$name"; done
  else
    # Unpacked from an archive like this one: everything but what builds leave behind.
    (cd "$root" && find . -path './build*' -prune -o -path ./dist -prune -o -type f -printf '%P\0')
  fi
}

mkdir -p "$(dirname "$archive")"
# A failure (a full disk, say) leaves no half-written archive behind.
trap 'rm -f "$archive.part"' EXIT
files | { grep -zv "$leave_out" || true; } | LC_ALL=C sort -z |
  tar --create --directory="$root" --transform="s,^,seilwelle-$version/," --sort=name --format=gnu \
    --owner=0 --group=0 --numeric-owner --mode=go-w,u+w --mtime="@$release_time" --null --files-from=- |
  gzip -9n >"$archive.part"
mv "$archive.part" "$archive"
