# Shared by the scripts that run the real window under Xvfb (the window tests, the screenshot
# scripts and the window benchmarks). Source it; then call rerun_under_xvfb "$@" first thing,
# or, in a window test, start_window_test.

# Re-runs the calling script under a fresh virtual X server with a work directory as
# `--inside DIR`, removes the directory afterwards and exits with the script's status.
# The screen is 1600x1000x24 unless XVFB_SCREEN says otherwise.
# Returns at once when already inside.
rerun_under_xvfb() { # SECONDS SCRIPT ARGS...
  local limit=$1 script=$2
  shift 2
  [ "${1:-}" = "--inside" ] && return 0
  local dir
  dir=$(mktemp -d)
  local status=0
  timeout "$limit" xvfb-run -a -s "-screen 0 ${XVFB_SCREEN:-1600x1000x24}" bash "$script" --inside "$dir" ||
    status=$?
  rm -rf "$dir"
  exit "$status"
}

# Waits until LOG holds PATTERN while process PID lives, for at most SECONDS; on failure
# prints LOG to standard error.
wait_for_line() { # LOG PATTERN PID SECONDS
  local log=$1 pattern=$2 pid=$3 tenths=$(($4 * 10)) waited=0
  until grep -q "$pattern" "$log"; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge "$tenths" ]; then
      cat "$log" >&2
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

# The start of a window test, called first thing with the script's time limit, "$0" and its
# arguments: re-runs the script under its own virtual X server, then sets `work` (the work
# directory) and a data directory of its own (XDG_DATA_HOME), and ends the processes the test
# adds to `children` when it exits.
start_window_test() { # SECONDS SCRIPT ARGS...
  rerun_under_xvfb "$@"
  work=$4
  export XDG_DATA_HOME=$work/data
  mkdir -p "$XDG_DATA_HOME"
  children=()
  trap end_children EXIT
}

end_children() {
  local pid
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
}
