#!/usr/bin/env python3
"""Proportional set size of a process and of its whole tree (the window and the web
processes it starts), from /proc/PID/smaps_rollup, the process's own resident size and peak
resident size, the part of its PSS that is anonymous memory (its heap and thread arenas,
not the mapped libraries), and the memory the tree has written for itself alone (private
dirty pages: heaps, stacks, relocated library data; unlike PSS, and unlike private clean
pages, it does not move with how many other programs map the same libraries), and its unique
set size (USS: private clean and private dirty pages). Prints "MAIN_PSS_MIB TREE_PSS_MIB
PROCESSES MAIN_RSS_MIB MAIN_PEAK_RSS_MIB MAIN_ANON_PSS_MIB TREE_PRIVATE_DIRTY_MIB
TREE_USS_MIB".

Usage: pss.py PID"""
import os
import sys


def field_kib(path, name):
    try:
        with open(path) as f:
            return next(int(line.split()[1]) for line in f if line.startswith(name + ":"))
    except (OSError, StopIteration):
        return 0


def pss_kib(pid):
    return field_kib(f"/proc/{pid}/smaps_rollup", "Pss")


def private_dirty_kib(pid):
    return field_kib(f"/proc/{pid}/smaps_rollup", "Private_Dirty")


def uss_kib(pid):
    return private_dirty_kib(pid) + field_kib(f"/proc/{pid}/smaps_rollup", "Private_Clean")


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
    status = f"/proc/{pid}/status"
    print(f"{pss_kib(pid) / 1024:.1f} {sum(pss_kib(p) for p in members) / 1024:.1f} {len(members)} "
          f"{field_kib(status, 'VmRSS') / 1024:.1f} {field_kib(status, 'VmHWM') / 1024:.1f} "
          f"{field_kib(f'/proc/{pid}/smaps_rollup', 'Pss_Anon') / 1024:.1f} "
          f"{sum(private_dirty_kib(p) for p in members) / 1024:.1f} "
          f"{sum(uss_kib(p) for p in members) / 1024:.1f}")


if __name__ == "__main__":
    main()
