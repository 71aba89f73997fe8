# Shared by the fault cases (source it with the build folder as $1): the harness, a fresh data
# home removed on exit, the generated books, and the rows of the table.
BENCH_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(cd "${1:?usage: $0 BUILD}" && pwd)
INVOKE=$BUILD/quillspire-invoke
export PYTHONPATH=$BENCH_ROOT/bench/lib:$BENCH_ROOT/bench/gen${PYTHONPATH:+:$PYTHONPATH}
export PYTHONDONTWRITEBYTECODE=1
CASE_DIR=$(mktemp -d -p "${TMPDIR:-/tmp}" qs-fault.XXXXXX)
chmod 0755 "$CASE_DIR"
trap 'chmod -R u+rwX "$CASE_DIR" 2>/dev/null; rm -rf "$CASE_DIR"' EXIT
export XDG_DATA_HOME=$CASE_DIR/xdg
LIBRARY=$XDG_DATA_HOME/com.quillspire.app/library.db
# Kept between runs when QS_BENCH_BOOKS is set (the generators are deterministic).
BOOKS=${QS_BENCH_BOOKS:-$CASE_DIR/books}

books() { python3 "$BENCH_ROOT/bench/gen/make_books.py" "$BOOKS" "$@" >/dev/null; }

# row CASE SEEN LOST: one line of the table; LOST empty means nothing was lost.
row() { echo "| $1 | $2 | ${3:+LOST: }${3:-nothing lost} |"; }

# new_home: an empty data home for the next case.
new_home() {
  chmod -R u+rwX "$XDG_DATA_HOME" 2>/dev/null || true
  rm -rf "$XDG_DATA_HOME"
  mkdir -p "$XDG_DATA_HOME"
}

# invoke NAME ARGS: one call in a process of its own; its answer line (events left out).
invoke() { "$INVOKE" "$@" 2>/dev/null | grep -v '^{"event"' | tail -1; }

# sql QUERY: the library read by the sqlite3 program, opened for reading.
sql() { sqlite3 "file:$LIBRARY?mode=ro" "$1"; }

# as_unprivileged_user PROGRAM: the path of a wrapper that runs PROGRAM as the user `nobody`
# when this runs as root (root writes whatever the permissions say), else PROGRAM itself. The
# case folder and the data home are given to that user.
as_unprivileged_user() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "$1"
    return
  fi
  local wrapper=$CASE_DIR/as-nobody-$(basename "$1")
  printf '#!/bin/sh\nexec setpriv --reuid=nobody --regid=nogroup --clear-groups %q "$@"\n' "$1" >"$wrapper"
  chmod 0755 "$wrapper"
  mkdir -p "$XDG_DATA_HOME"
  chown -R nobody:nogroup "$CASE_DIR"
  echo "$wrapper"
}
