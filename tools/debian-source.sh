# Sourced by the build scripts: fetches and unpacks one of Debian's source packages, the one whose
# binary package this machine installs, so that a library built for another target (SDL2 for
# Windows, giflib for the browser) is the very version the Linux build links.
#
#   fetch_debian_source BINARY_PACKAGE SOURCE_PACKAGE DIR   unpacks into DIR/source/SOURCE_PACKAGE-*

# The archive and suite this machine installs the binary package from, read from apt's own policy,
# so that the source comes from the mirror the machine already trusts.
debian_archive_of() {
  apt-cache policy "$1" |
    awk '$1 ~ /^[0-9]+$/ && $2 ~ /:\/\// && $3 ~ /\/main$/ && $NF == "Packages" { sub(/\/main$/, "", $3); print $2, $3; exit }'
}

# apt runs on a sources list, package lists and cache of our own: the machine's apt state stays as
# it was, no deb-src entry is left behind, and the only lock apt takes is the one in our own lists
# directory, so it never waits for, nor holds up, the machine's own apt.
fetch_debian_source() {
  local binary=$1 source_package=$2 dir=$3 archive apt_dir uri suite
  archive=$(debian_archive_of "$binary")
  if [[ -z $archive ]]; then
    echo "$(basename "$0"): apt knows no archive for $binary; run apt-get update first" >&2
    exit 1
  fi
  apt_dir=$dir/apt
  rm -rf "$dir/source"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dir/source"
  read -r uri suite <<<"$archive"
  echo "deb-src $uri $suite main" >"$apt_dir/sources.list"
  local options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=-"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -q)
  apt-get "${options[@]}" update
  (cd "$dir/source" && apt-get "${options[@]}" source "$source_package")
}

# The unpacked source's folder, or nothing.
debian_source_dir() {
  find "$2/source" -mindepth 1 -maxdepth 1 -type d -name "$1-*" 2>/dev/null | head -n 1
}
