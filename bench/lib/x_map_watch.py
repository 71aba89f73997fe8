#!/usr/bin/env python3
"""Prints "MAP EPOCH_MS WIDTH HEIGHT" for every top-level window mapped on $DISPLAY (through
libX11 with ctypes, so nothing but the X library is needed), after a first line "READY".
The start-up benchmark reads the moment the window appears from it.

Usage: x_map_watch.py   (runs until killed)"""
import ctypes
import sys
import time

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


def main():
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("x_map_watch: no display")
    x.XSelectInput(display, x.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    x.XSync(display, 0)
    print("READY", flush=True)
    event = (ctypes.c_long * 24)()
    while True:
        x.XNextEvent(display, ctypes.byref(event))
        now = time.time() * 1000
        mapped = ctypes.cast(ctypes.byref(event), ctypes.POINTER(XMapEvent)).contents
        if mapped.type != MAP_NOTIFY:
            continue
        root, at_x, at_y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = (ctypes.c_uint() for _ in range(4))
        x.XGetGeometry(display, mapped.window, ctypes.byref(root), ctypes.byref(at_x), ctypes.byref(at_y),
                       ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth))
        print(f"MAP {now:.1f} {width.value} {height.value}", flush=True)


if __name__ == "__main__":
    main()
