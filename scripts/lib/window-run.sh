# Shared by the scripts that run the real window under Xvfb (the window smoke test and the
# start-up benchmark). Source it; then call rerun_under_xvfb "$@" first thing.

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
