#!/usr/bin/env bash
# Fault cases: what a reader meets when bad luck or another program strikes (a full disk, a
# damaged or read-only library, a second program, a hostile file), and whether anything was
# lost. Runs every bench/faults/*.sh in name order with the build folder as its one argument;
# each prints its rows, and the whole is one table.
#
# Usage: bench/fault_bench.sh BUILD   (root for the cases that mount a small disk or run as
# an unprivileged user; those say so in their row when they cannot run)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 1 ] || { echo "usage: bench/fault_bench.sh BUILD" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
[ -x "$build/quillspire-invoke" ] || { echo "fault_bench: no $build/quillspire-invoke" >&2; exit 2; }
start=$EPOCHREALTIME
echo "fault_bench: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "| case | what the user sees | lost? |"
echo "|---|---|---|"
for case in "$here"/faults/*.sh; do
  bash "$case" "$build"
  status=$?
  [ $status -eq 0 ] || echo "| $(basename "$case") | the case script ended with status $status | ? |"
done
awk -v a="$start" -v b="$EPOCHREALTIME" -v l="$(cut -d' ' -f1-3 /proc/loadavg)" \
  'BEGIN { printf "fault_bench took %.0f s (load average %s)\n", b - a, l }'
