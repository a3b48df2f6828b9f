#!/usr/bin/env bash
# The tree keeps the boundaries its folders claim: each rule names the folders, the includes they
# must not have, and why. A broken rule names the file and the line.
# Usage: layout_check.sh SOURCE_DIR
set -euo pipefail

cd "$1"
broken=0

# forbid WHY PATTERN FOLDER...: no #include line in the folders' sources matches PATTERN (grep -E).
forbid() {
  local why=$1 pattern=$2 found status
  shift 2
  status=0
  found=$(grep -rnE --include='*.cpp' --include='*.h' "^#include ($pattern)" "$@") || status=$?
  if ((status == 0)); then
    printf '%s:\n%s\n' "$why" "$found" >&2
    broken=1
  elif ((status != 1)); then
    echo "layout_check: grep failed on the rule: $why" >&2
    exit 2
  fi
}

forbid "only the core, the backends, the driver and the tests reach inside the platform" \
  '"platform/(internal|backends)/' app wave display record image files tools web bench
forbid "image/ needs libpng and the core alone, files/ the core alone" \
  '"(app|wave|display|driver|record|web|tools)/|<cairo|<gif_lib' image files
forbid "the writers the browser page shares build without cairo and without the rest of the recorder" \
  '<cairo|"record/(cairo|command_line|recording)/' record/encoders record/threads record/text
exit "$broken"
