#!/usr/bin/env bash
# Serves the browser version to the classroom network: every device on the same network opens one
# of the addresses printed. Builds the page first if it is not there. Usage: serve-web.sh [PORT]
# (default 8000; 0 takes any free port, the one printed). Every failure (no python3, a port taken
# or not allowed, no page built) is one line and exit status 1; Ctrl+C ends it with status 0.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tools/shown.sh
source "$root/tools/shown.sh"
site=${SEILWELLE_WEB_BUILD:-$root/build-web}/site
port=${1:-8000}

# Said in German and in English, for the teacher whichever the machine speaks.
fail() {
  echo "serve-web.sh: $1 / $2" >&2
  exit 1
}

[[ $# -le 1 ]] || { echo "usage: serve-web.sh [PORT]" >&2; exit 2; }
if [[ ! $port =~ ^[0-9]{1,5}$ ]] || ((10#$port > 65535)); then
  fail "der Port ist $(shown "$port"), keine Zahl von 0 bis 65535" "the port is $(shown "$port"), not a number from 0 to 65535"
fi
command -v python3 >/dev/null ||
  fail "zum Bereitstellen der Seite fehlt python3 (Debian-Paket python3)" \
    "serving the page needs python3 (Debian package python3)"
if [[ ! -f $site/seilwelle.html ]]; then
  echo "Die Seite wird zuerst gebaut / building the page first"
  "$root/tools/build-web.sh" >/dev/null ||
    fail "die Seite ließ sich nicht bauen (tools/build-web.sh)" "the page could not be built (tools/build-web.sh)"
  [[ -f $site/seilwelle.html ]] ||
    fail "der Bau legte keine Seite $(shown "$site")/seilwelle.html an" "the build made no page $(shown "$site")/seilwelle.html"
fi

# Every address of this machine, not only 127.0.0.1, so the other devices reach it.
exec python3 "$root/tools/serve_web.py" "$site" "$((10#$port))"
