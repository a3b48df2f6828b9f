#!/usr/bin/env bash
# tools/serve-web.sh: every failure (a port that is no port, one taken, no python3, a page that
# does not build) is one line and exit status 1; once it prints its addresses, the port printed
# answers with the page, and a request's control characters reach the log escaped. The script
# runs in a scratch copy of the tree whose page builder is a stand-in.
# shellcheck disable=SC2016 # the stand-in's body, in single quotes, expands when it runs
set -euo pipefail
# shellcheck source=tests/support/script_check.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/script_check.sh"
# The caller's page is not the test's.
unset SEILWELLE_WEB_BUILD
command -v python3 >/dev/null || { echo "skip: python3 is not installed"; exit 77; }

scratch=$(mktemp -d)
server_pids=()
stop_servers() {
  local pid
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap stop_servers EXIT
tree=$scratch/tree
copy_tree "$tree" tools/serve-web.sh tools/shown.sh tools/serve_web.py
# The stand-in builds the page, fails when BUILD=fails, and reports success without a page when
# BUILD=nothing; each run leaves a mark.
stand_in "$tree" build-web.sh 'touch "$(dirname "$0")/../built"
[[ ${BUILD:-} != fails ]] || exit 1
[[ ${BUILD:-} == nothing ]] && exit 0
site=${SEILWELLE_WEB_BUILD:-$(dirname "$0")/../build-web}/site
mkdir -p "$site"
echo "the page" >"$site/seilwelle.html"'
site=$tree/build-web/site

# A refusal comes at once; a script that serves instead is stopped after a while, and fails.
serve() { timeout 20 env "$@" "$BASH" "$tree/tools/serve-web.sh" "${port_args[@]}" >"$scratch/out" 2>"$scratch/err"; }
fails() { ! "$@"; }
refused_in_one_line() { fails serve "$@" && one_line "$scratch/err"; }
says() { grep -q -- "$1" "$scratch/err"; }
raw_control_characters() { grep -q '[[:cntrl:]]' "$1"; }
exits_with() {
  local status=0 wanted=$1
  shift
  "$@" || status=$?
  [[ $status -eq $wanted ]]
}
not_built() { [[ ! -e $tree/built ]]; }

# ---- refusals before anything is built or bound

mkdir -p "$site" && echo "the page" >"$site/seilwelle.html"
for port in abc -1 65536 99999999999 " 80" $'80\e[31m'; do
  port_args=("$port")
  check "port $(printf '%q' "$port"): refused in one line" refused_in_one_line
  check "  naming the port, with no raw control character" fails raw_control_characters "$scratch/err"
done
port_args=(8000 8001)
check "two ports: the usage line and exit status 2" exits_with 2 serve

bin=$scratch/bin
mkdir "$bin" && ln -s "$(command -v dirname)" "$bin/dirname"
rm -rf "$site"
port_args=(0)
check "no python3: refused in one line" refused_in_one_line PATH="$bin"
check "  that says python3 is needed" says "needs python3"
check "  before the page is built" not_built
check "the page failing to build: the run fails" fails serve BUILD=fails
check "  its last line says so" bash -c 'tail -n 1 "$0" | grep -q "the page could not be built"' "$scratch/err"
check "  and it is the only one" one_line "$scratch/err"
check "a build that makes no page: refused in one line" refused_in_one_line BUILD=nothing
check "  that says so" says "the build made no page"

# ---- serving

# Starts serve-web.sh on PORT in the background, its stdout read as it comes through a pipe;
# returns once it has printed its last line of addresses (it listens by then), or has ended.
start_server() {
  mkfifo "$scratch/lines"
  bash "$tree/tools/serve-web.sh" "$1" >"$scratch/lines" 2>"$scratch/server-err" &
  server_pid=$!
  server_pids+=("$server_pid")
  exec {lines}<"$scratch/lines"
  served_port=
  local line
  while IFS= read -r line <&"$lines"; do
    echo "$line" >>"$scratch/out"
    [[ $line =~ http://[^:]+:([0-9]+)/ ]] && served_port=${BASH_REMATCH[1]}
    [[ $line == Beenden* ]] && return 0
  done
  return 1
}
page_is() {
  [[ $(python3 -c 'import sys, urllib.request; sys.stdout.write(urllib.request.urlopen(sys.argv[1]).read().decode())' \
    "http://127.0.0.1:$served_port/seilwelle.html") == "$1" ]]
}
# A request line with an escape sequence in it, as a device on the network may send.
send_raw_request() {
  python3 -c 'import socket, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1]))) as s:
    s.sendall(b"GET /\x1b[31mred HTTP/1.0\r\n\r\n")
    while s.recv(4096): pass' "$served_port"
}
logged() { grep -q -- "$1" "$scratch/server-err"; }
stops_on_sigterm() {
  kill -TERM "$server_pid" && exits_with 143 wait "$server_pid" && fails grep -q Traceback "$scratch/server-err"
}

: >"$scratch/out"
check "the page is built first when it is not there, then served" start_server 0
check "  saying so first" grep -q "building the page first" "$scratch/out"
check "  the port printed answers with the page" page_is "the page"
check "  a request's control characters reach the log escaped" send_raw_request
check "  ... as \\x1b" logged 'GET /\\x1b\[31mred'
check "  ... never raw" fails raw_control_characters "$scratch/server-err"
port_args=("$served_port")
check "the port that server holds, asked for again: refused in one line" refused_in_one_line
check "  that says it is taken, in German and English" says "schon belegt.*/ port $served_port is taken"
check "the server ends on SIGTERM, without a traceback" stops_on_sigterm

finish
