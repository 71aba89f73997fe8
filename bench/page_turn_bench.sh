#!/usr/bin/env bash
# A page turn by key in the real window under Xvfb against Foliate's, the same book (the
# corpus's Emma EPUB) in a window of the same size (1400 x 900), in the same run: RUNS rounds,
# each one session of the window and one of Foliate, each session one turn to warm up and
# TURNS counted turns, medians of every counted turn.
#
# How a turn is timed, the same way for both programs, from outside them (lib/x_screen.py): a
# real PageDown is sent to the focused window through the X server's test extension, stamped
# just before it is sent; the X server's damage reports on the screen tell when its pixels
# change (of at least 64 x 64 pixels: not a scroll bar fading or a page number): the first
# change after the key, and the turn settled: the last change before 300 ms without any (the window's chapter area scrolls smoothly over several frames; Foliate shows
# the next page at once). The window is first clicked in its chapter area (the scroll target of
# the key), as a reader does; Foliate needs no click. Beside it, what the window's page itself
# sees (bench/hooks/page_turn.js): the key's arrival and the last scroll event of the turn.
# Goal: the window's turn settled at most 1.0 x Foliate's.
#
# Usage: bench/page_turn_bench.sh   (env: RUNS=5, TURNS=5, CHAPTER=3)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$BENCH_ROOT/scripts/lib/window-run.sh"
rerun_under_xvfb 1800 "$0" "$@"
bench_start page_turn_bench
source "$BENCH_PY/window.sh"
source "$BENCH_PY/peer.sh"
need python3
need_build "$INVOKE" "$BUILD/quillspire"
find_corpus
runs=${RUNS:-5}
turns=${TURNS:-5}
book=$CORPUS/epub2_pandoc_emma_cover.epub
QUIET_MS=${QUIET_MS:-300}
MIN_SIDE=64 # a change narrower or lower is a scroll bar's or a page number's, not the page's

export XDG_DATA_HOME=$WORK/data
python3 "$BENCH_PY/import_all.py" "$INVOKE" "$XDG_DATA_HOME" "$book" >/dev/null
make_hook "$WORK/hook.js" "const QS_CONFIG = { book: \"Emma\", chapter: ${CHAPTER:-3} };" \
  "$BENCH_ROOT/bench/hooks/page_turn.js"
screen_start

# turn LABEL: one PageDown; appends "FIRST SETTLED CHANGES" (ms after the key) to $WORK/LABEL
# and prints the key's time.
turn() {
  screen_quiet 500 20 "$MIN_SIDE" || true
  local key
  key=$(screen_ask "KEY Next" KEY | awk '{ print $2 }')
  sleep 1.5
  echo "$(screen_changes "$key" "$QUIET_MS" "$MIN_SIDE")" >>"$WORK/$1"
  echo "$key"
}

# window_session: one start of the window, one turn to warm up, then TURNS turns.
window_session() {
  local log=$WORK/window.log
  window_start "$WORK/hook.js" "$log"
  window_wait "$log" READY 120 || { window_stop; return 1; }
  read -r _ at_x at_y < <(sed -n 's/.*QS-READY \(.*\)/\1/p' "$log" | head -1)
  read -r _ _ left top _ < <(screen_ask FOCUS FOCUSED)
  screen_ask "CLICK $((left + at_x)) $((top + at_y))" CLICKED >/dev/null
  turn window-warm >/dev/null
  local key
  for _ in $(seq "$turns"); do
    key=$(turn window)
    # The page's own view: the key's arrival and the last scroll of this turn.
    awk -v k="$key" '
      /QS-KEYDOWN/ { split($0, a, "QS-KEYDOWN "); split(a[2], f, " "); if (f[1] > k && down == "") down = f[1] }
      /QS-SCROLLED/ { split($0, a, "QS-SCROLLED "); split(a[2], f, " "); if (f[1] > k) { last = f[1]; top = f[2] } }
      END { printf "%s %s %s\n", (down == "" ? "-" : down - k), (last == "" ? "-" : last - k), top }' \
      "$log" >>"$WORK/window-page"
  done
  window_stop
}

foliate_session() {
  foliate_start "$book" "$WORK/foliate.log"
  foliate_ready 300 || { foliate_stop; return 1; }
  screen_ask "SIZE 1400 900" SIZED >/dev/null
  sleep 1
  screen_ask FOCUS FOCUSED >/dev/null
  turn foliate-warm >/dev/null
  for _ in $(seq "$turns"); do turn foliate >/dev/null; done
  foliate_stop
}

peer=0
if have_foliate; then peer=1; fi
for round in $(seq "$runs"); do
  window_session
  if [ "$peer" = 1 ]; then foliate_session; fi
  echo "round $round of $runs done (load $(load1))" >&2
done

col() { awk -v c="$1" '$c != "-" { print $c }' "$2" | median; }
echo "PageDown, median of $runs x $turns turns (ms after the key; load $(load1)):"
printf '  %-34s %12s %12s %10s\n' program "first change" settled changes
printf '  %-34s %12.0f %12.0f %10s\n' "the window" "$(col 1 "$WORK/window")" "$(col 2 "$WORK/window")" \
  "$(col 3 "$WORK/window")"
echo "  (the window's page: the key arrived after $(col 1 "$WORK/window-page") ms, its last scroll event after $(col 2 "$WORK/window-page") ms)"
if [ "$peer" = 1 ]; then
  printf '  %-34s %12.0f %12.0f %10s\n' Foliate "$(col 1 "$WORK/foliate")" "$(col 2 "$WORK/foliate")" \
    "$(col 3 "$WORK/foliate")"
  ratio=$(awk -v o="$(col 2 "$WORK/window")" -v t="$(col 2 "$WORK/foliate")" 'BEGIN { printf "%.2f", o / t }')
  echo "turn settled: the window $ratio x Foliate's (goal <= 1.0: $(verdict "$ratio" '<=' 1.0))"
else
  echo "turn settled: no peer figure (Foliate is not installed)"
fi
echo "every turn (first change, settled, changes):"
echo "  the window: $(awk '{ printf "%s/%s/%s ", $1, $2, $3 }' "$WORK/window")"
if [ "$peer" = 1 ]; then echo "  Foliate:    $(awk '{ printf "%s/%s/%s ", $1, $2, $3 }' "$WORK/foliate")"; fi
