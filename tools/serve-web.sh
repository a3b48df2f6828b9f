#!/usr/bin/env bash
# Serves the browser version to the classroom network: every device on the same network opens one
# of the addresses printed. Builds the page first if it is not there. Usage: serve-web.sh [PORT]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
site=${SEILWELLE_WEB_BUILD:-$root/build-web}/site
port=${1:-8000}

[[ -f $site/seilwelle.html ]] || "$root/tools/build-web.sh" >/dev/null
# Said in German and in English, for the teacher whichever the machine speaks.
command -v python3 >/dev/null || {
  echo "Zum Bereitstellen der Seite fehlt python3 (Debian-Paket python3) / serving the page needs python3 (Debian package python3)" >&2
  exit 1
}

echo "Auf den Tablets im Browser öffnen / On the tablets, open:"
for address in $(hostname -I); do
  [[ $address == *:* ]] || echo "  http://$address:$port/seilwelle.html"
done
echo "Beenden mit Strg+C / Stop with Ctrl+C."
# Every address of this machine, not only 127.0.0.1, so the other devices reach it. The server's
# own English greeting is left out; its line for each request, on stderr, stays.
exec python3 -m http.server --bind 0.0.0.0 --directory "$site" "$port" >/dev/null
