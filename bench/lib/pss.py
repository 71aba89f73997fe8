#!/usr/bin/env python3
"""Proportional set size of a process and of its whole tree (the window and the web
processes it starts), from /proc/PID/smaps_rollup. Prints "MAIN_MIB TREE_MIB PROCESSES".

Usage: pss.py PID"""
import os
import sys


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            return next(int(line.split()[1]) for line in f if line.startswith("Pss:"))
    except (OSError, StopIteration):
        return 0


def children():
    """parent pid -> [child pids] of every process."""
    tree = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        tree.setdefault(parent, []).append(int(name))
    return tree


def tree_of(pid):
    tree, found, todo = children(), [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(tree.get(current, []))
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    pid = int(sys.argv[1])
    members = tree_of(pid)
    print(f"{pss_kib(pid) / 1024:.1f} {sum(pss_kib(p) for p in members) / 1024:.1f} {len(members)}")


if __name__ == "__main__":
    main()
