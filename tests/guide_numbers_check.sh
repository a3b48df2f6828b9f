#!/usr/bin/env bash
# Every number with two decimals that the guide states (in its text, not in its comments or code)
# is one that the commands of its section "Die Zahlen nachprüfen" print when run with this build's
# recorder: a change that moves a number the guide gives, or a number written without its
# command, fails here and names the number.
# Usage: guide_numbers_check.sh GUIDE RECORDER
set -euo pipefail

guide=$1
recorder=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$(realpath "$recorder")" "$work/seilwelle-record"

# The section's shell blocks, in order, as one script, run where the recorder is seilwelle-record.
awk '/^## Die Zahlen nachprüfen/ { on = 1; next } /^## / { on = 0 }
     on && /^```sh$/ { code = 1; next } code && /^```$/ { code = 0; next } code' "$guide" >"$work/commands.sh"
[[ -s $work/commands.sh ]] || { echo "the guide has no commands in \"Die Zahlen nachprüfen\"" >&2; exit 1; }
(cd "$work" && PATH=$work:$PATH bash -e commands.sh >output.txt) || { echo "the guide's commands failed" >&2; exit 1; }

missing=()
while read -r number; do
  grep -qF -- "${number/,/.}" "$work/output.txt" || missing+=("$number")
done < <(awk '/^```/ { code = !code; next } !code' "$guide" | sed 's/<!--[^>]*-->//g; s/`[^`]*`//g' |
         grep -oE '[0-9]+,[0-9]{2}' | sort -u)
if ((${#missing[@]} > 0)); then
  echo "the guide states ${missing[*]}, which none of its commands prints" >&2
  exit 1
fi
