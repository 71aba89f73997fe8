# Shared by the bench scripts (source it): where the programs and the corpus are, a work
# folder removed on exit, the generated books, and small helpers. Every script prints how long
# it took when it ends.

BENCH_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BUILD:-$BENCH_ROOT/build}
INVOKE=${INVOKE:-$BUILD/quillspire-invoke}
BENCH_PY=$BENCH_ROOT/bench/lib
export PYTHONPATH=$BENCH_ROOT/bench/lib:$BENCH_ROOT/bench/gen${PYTHONPATH:+:$PYTHONPATH}
export PYTHONDONTWRITEBYTECODE=1 # no __pycache__ left in the checkout

# bench_start NAME: makes $WORK (on the disk, or under $BENCH_TMP) and removes it on exit.
bench_start() {
  BENCH_NAME=$1
  BENCH_T0=$EPOCHREALTIME
  WORK=$(mktemp -d -p "${BENCH_TMP:-${TMPDIR:-/tmp}}" "qs-$1.XXXXXX")
  trap bench_end EXIT
  # Figures move with the machine's load: every run states it.
  echo "$1: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
}

bench_end() {
  local status=$?
  rm -rf "$WORK"
  awk -v n="$BENCH_NAME" -v a="$BENCH_T0" -v b="$EPOCHREALTIME" \
    -v l="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN { printf "%s took %.0f s (load average %s)\n", n, b - a, l }'
  return $status
}

# need TOOL...: every tool is on PATH, or the script stops with a clear line.
need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$BENCH_NAME: $tool is needed" >&2; exit 2; }
  done
}

need_build() { # PROGRAM...
  local program
  for program in "$@"; do
    [ -x "$program" ] || { echo "$BENCH_NAME: no $program (run make build first)" >&2; exit 2; }
  done
}

# bench_books NAME...: makes the generated books (bench/gen/make_books.py) and sets $BOOKS to
# their folder: $QS_BENCH_BOOKS when set (kept between runs, since every generator is
# deterministic), else a folder inside $WORK.
bench_books() {
  BOOKS=${QS_BENCH_BOOKS:-$WORK/books}
  python3 "$BENCH_ROOT/bench/gen/make_books.py" "$BOOKS" "$@" >/dev/null
}

# The corpus of real books: $QUILLSPIRE_CORPUS, or the project's own (tests/fixtures/books).
find_corpus() {
  CORPUS=${QUILLSPIRE_CORPUS:-$BENCH_ROOT/tests/fixtures/books}
  [ -d "$CORPUS" ] || { echo "$BENCH_NAME: no corpus at $CORPUS" >&2; exit 2; }
  CORPUS=$(cd "$CORPUS" && pwd)
}

# median: the median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# load1: the one-minute load average, printed beside every figure.
load1() { cut -d' ' -f1 /proc/loadavg; }

# verdict VALUE OP LIMIT: "met" or "NOT met" (OP is <=, <, >= or >), "no figure" without a
# value; every figure that a benchmark checks against a goal is printed with it.
verdict() {
  awk -v v="$1" -v op="$2" -v l="$3" 'BEGIN {
    if (v == "" || v == "-" || v ~ /nan/) { print "no figure"; exit }
    if (op == "<=") ok = v + 0 <= l + 0
    else if (op == "<") ok = v + 0 < l + 0
    else if (op == ">=") ok = v + 0 >= l + 0
    else ok = v + 0 > l + 0
    print ok ? "met" : "NOT met" }'
}
