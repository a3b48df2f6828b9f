# shellcheck shell=bash
# Sourced by the tests of the scripts a teacher or packager runs: each case is reported on its own
# line and one failure does not hide the next; the scripts run in a scratch copy of the tree where
# the slow builders they call can be stood in for.
#
#   check NAME COMMAND...    runs COMMAND; a case passes when it succeeds
#   finish                   the summary, and the exit status: failed when any case failed
#   copy_tree ROOT FILE...   copies those files of the real tree into ROOT, paths kept
#   stand_in ROOT TOOL BODY  writes ROOT/tools/TOOL as a bash script of BODY
#   snapshot DIR             every entry below DIR: type, size, time stamp, mode and bytes' checksum
#   one_line FILE            succeeds when FILE holds exactly one line

source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
checks_passed=0
checks_failed=0

# Its locals have names of their own, since the command sees them.
check() {
  local check_name=$1
  shift
  if "$@"; then
    echo "ok    $check_name"
    checks_passed=$((checks_passed + 1))
  else
    echo "FAIL  $check_name"
    checks_failed=$((checks_failed + 1))
  fi
}

finish() {
  echo "$checks_passed passed, $checks_failed failed"
  [[ $checks_failed -eq 0 ]]
}

copy_tree() {
  local root=$1 file
  shift
  for file in "$@"; do
    mkdir -p "$root/$(dirname "$file")"
    cp -p "$source_root/$file" "$root/$file"
  done
}

stand_in() {
  mkdir -p "$1/tools"
  printf '#!/usr/bin/env bash\nset -euo pipefail\n%s\n' "$3" >"$1/tools/$2"
  chmod +x "$1/tools/$2"
}

snapshot() {
  (cd "$1" && find . -mindepth 1 -printf '%p %y %s %T@ %m\n' | LC_ALL=C sort &&
    find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}

one_line() { [[ $(wc -l <"$1") -eq 1 ]]; }
