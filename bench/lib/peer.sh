# Shared by the window benchmarks that measure Foliate, the peer e-book reader, beside the
# window in the same run (source it after window.sh): Foliate started and stopped in a session
# of its own, and the screen watched and driven from outside (lib/x_screen.py), so that both
# programs are timed the same way.
#
# Foliate comes from Debian (`apt-get install foliate`); without it a benchmark prints that it
# has no peer figure. It runs with its settings in memory, its files under $WORK, no
# accessibility bus, and its web process unsandboxed, as the window's is (the sandbox's D-Bus
# proxy does not start in this container and the book would never load).

FOLIATE_GROUP=""
SCREEN_LOG=""

# have_foliate: true when Foliate is installed; else says so once.
have_foliate() {
  command -v foliate >/dev/null && return 0
  echo "$BENCH_NAME: Foliate is not installed (apt-get install foliate): no peer figure" >&2
  return 1
}

# foliate_start BOOK LOG: starts Foliate on BOOK; sets FOLIATE_GROUP (its process group) and
# FOLIATE_START_MS.
foliate_start() {
  mkdir -p "$WORK/foliate-home"
  FOLIATE_START_MS=$(($(date +%s%N) / 1000000))
  HOME=$WORK/foliate-home NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
    WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1 \
    setsid dbus-run-session -- foliate "$1" >"$2" 2>&1 &
  FOLIATE_GROUP=$!
}

# foliate_pid: the Foliate process itself (the session bus beside it is not counted).
foliate_pid() {
  local child
  for child in $(pgrep -P "$FOLIATE_GROUP"); do
    if grep -q foliate "/proc/$child/cmdline" 2>/dev/null; then echo "$child"; return 0; fi
  done
  return 1
}

foliate_stop() {
  [ -n "$FOLIATE_GROUP" ] || return 0
  kill -- "-$FOLIATE_GROUP" 2>/dev/null || true
  wait "$FOLIATE_GROUP" 2>/dev/null || true
  FOLIATE_GROUP=""
}

peer_cleanup() {
  foliate_stop
  window_cleanup
}
trap peer_cleanup EXIT

# screen_start: starts the screen watcher (lib/x_screen.py); its lines go to $SCREEN_LOG.
screen_start() {
  SCREEN_LOG=$WORK/screen.log
  mkfifo "$WORK/screen.in"
  python3 "$BENCH_PY/x_screen.py" <"$WORK/screen.in" >"$SCREEN_LOG" &
  WINDOW_HELPERS+=("$!")
  exec 7>"$WORK/screen.in"
  wait_for_line "$SCREEN_LOG" READY "$!" 10
}

# screen_ask COMMAND ANSWER: sends COMMAND to the watcher and prints its answer line (the next
# line that starts with ANSWER), waiting up to 10 s.
screen_ask() {
  local before now
  before=$(grep -c "^$2" "$SCREEN_LOG" || true)
  echo "$1" >&7
  for _ in $(seq 200); do
    now=$(grep -c "^$2" "$SCREEN_LOG" || true)
    if [ "$now" -gt "$before" ]; then
      grep "^$2" "$SCREEN_LOG" | tail -1
      return 0
    fi
    sleep 0.05
  done
  echo "$BENCH_NAME: the screen watcher did not answer $1" >&2
  return 1
}

# screen_changes SINCE_MS QUIET_MS [MIN_SIDE]: "FIRST SETTLED CHANGES" of the screen after
# SINCE_MS (epoch ms): ms to its first change and to the last change before QUIET_MS without
# any, and the number of changes until then ("- - 0" when nothing changed); only changes of at
# least MIN_SIDE x MIN_SIDE pixels count (1).
screen_changes() {
  awk -v since="$1" -v quiet="$2" -v side="${3:-1}" '
    $1 == "DAMAGE" && $2 > since && $5 >= side && $6 >= side {
      if (first == "") first = $2
      else if ($2 - last >= quiet) exit
      last = $2
      count++
    }
    END {
      if (first == "") print "- - 0"
      else printf "%.1f %.1f %d\n", first - since, last - since, count
    }' "$SCREEN_LOG"
}

# screen_quiet QUIET_MS LIMIT_S [MIN_SIDE]: waits until the screen has not changed for QUIET_MS
# (at most LIMIT_S seconds); only changes of at least MIN_SIDE x MIN_SIDE pixels count (1).
screen_quiet() {
  local waited=0 last now
  while [ "$waited" -lt $(($2 * 20)) ]; do
    last=$(awk -v side="${3:-1}" '$1 == "DAMAGE" && $5 >= side && $6 >= side { t = $2 } END { print t }' \
      "$SCREEN_LOG")
    now=$(($(date +%s%N) / 1000000))
    if [ -z "$last" ] || awk -v l="$last" -v n="$now" -v q="$1" 'BEGIN { exit !(n - l >= q) }'; then
      return 0
    fi
    sleep 0.05
    waited=$((waited + 1))
  done
  return 1
}

# foliate_ready LIMIT_S: waits until Foliate's window is titled with something other than
# "Loading…" (the book is open) and the screen has then been quiet for 2 s.
foliate_ready() {
  local title
  for _ in $(seq $(($1 * 4))); do
    title=$(screen_ask TITLE TITLE | cut -c7-)
    if [ -n "$title" ] && [[ "$title" != Loading* ]] && [ "$title" != Foliate ]; then
      screen_quiet 2000 "$1"
      return $?
    fi
    sleep 0.25
  done
  echo "$BENCH_NAME: Foliate did not open the book (window title: ${title:-none})" >&2
  return 1
}
