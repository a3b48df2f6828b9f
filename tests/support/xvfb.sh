# A private Xvfb server for the test scripts: start_xvfb sets xvfb_display and xvfb_pid, stop_xvfb
# ends that server. Sourced, not run.

# Xvfb picks a free display itself and reports its number on the descriptor given to -displayfd.
start_xvfb() {
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 2560x1200x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $number_file ]] && break
    sleep 0.1
  done
  xvfb_display=:$(tr -d '\n' <"$number_file")
  rm -f "$number_file"
  [[ $xvfb_display != ":" ]] || { echo "Xvfb did not start" >&2; exit 1; }
}

stop_xvfb() {
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  return 0
}
