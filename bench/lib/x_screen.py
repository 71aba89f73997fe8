#!/usr/bin/env python3
"""Watches and drives the screen of $DISPLAY from outside any program, so that two programs
are timed the same way (through libX11, libXdamage and libXtst with ctypes). Prints a first
line "READY", then one line per change of the screen's pixels (the X server's damage reports,
raw rectangles, on the root window with its inferiors):
    DAMAGE EPOCH_MS X Y WIDTH HEIGHT
and takes commands on standard input, one a line, each answered by one line:
    FOCUS           the largest mapped top-level window gets the keyboard focus and the pointer
                    moves to its centre: "FOCUSED WINDOW_ID X Y WIDTH HEIGHT" (or "FOCUSED none")
    TITLE           "TITLE TEXT" of the largest mapped top-level window (its WM_NAME)
    SIZE W H        the largest top-level window is moved to 0,0 and resized: "SIZED"
    CLICK X Y       a click of the first button at X,Y: "CLICKED EPOCH_MS"
    KEY KEYSYM      a press and release of the key (an X keysym name, e.g. Next for PageDown):
                    "KEY EPOCH_MS", stamped just before the press is sent
    QUIT
Every time is the wall clock in milliseconds since the epoch, as the window hooks report.

Usage: x_screen.py   (until QUIT or the end of standard input)"""
import ctypes
import os
import select
import sys
import time

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_RAW_RECTANGLES = 0
INCLUDE_INFERIORS = 1
REVERT_TO_PARENT = 2
IS_VIEWABLE = 2


class XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


class XDamageNotifyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("area", XRectangle), ("geometry", XRectangle)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def now_ms():
    return time.time() * 1000


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


class Screen:
    def __init__(self):
        x = self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.damage = ctypes.cdll.LoadLibrary("libXdamage.so.1")
        self.test = ctypes.cdll.LoadLibrary("libXtst.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(XWindowAttributes)]
        x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                      ctypes.POINTER(ctypes.c_int)]
        self.damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.damage.XDamageCreate.restype = ctypes.c_ulong
        self.test.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.test.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.test.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]

        self.display = x.XOpenDisplay(None)
        if not self.display:
            sys.exit("x_screen: no display")
        self.root = x.XDefaultRootWindow(self.display)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not self.damage.XDamageQueryExtension(self.display, ctypes.byref(event_base), ctypes.byref(error_base)):
            sys.exit("x_screen: the X server has no DAMAGE extension")
        self.damage_event = event_base.value  # XDamageNotify is the extension's first event
        # Child windows draw straight onto the screen here (no compositor): the root window's
        # damage, with its inferiors, is every change of the screen.
        self.damage.XDamageCreate(self.display, self.root, DAMAGE_REPORT_RAW_RECTANGLES)
        x.XSync(self.display, 0)

    def top_level(self):
        """(window, attributes) of the largest viewable child of the root, or None."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count))
        best = None
        for k in range(count.value):
            attributes = XWindowAttributes()
            if not self.x.XGetWindowAttributes(self.display, children[k], ctypes.byref(attributes)):
                continue
            if attributes.map_state != IS_VIEWABLE or attributes.override_redirect:
                continue
            area = attributes.width * attributes.height
            if best is None or area > best[1].width * best[1].height:
                best = (children[k], attributes)
        if children:
            self.x.XFree(children)
        return best

    def move_pointer(self, at_x, at_y):
        self.test.XTestFakeMotionEvent(self.display, -1, at_x, at_y, 0)

    def command(self, line):
        words = line.split()
        if not words:
            return True
        name = words[0]
        if name == "QUIT":
            return False
        if name == "FOCUS":
            found = self.top_level()
            if not found:
                say("FOCUSED none")
                return True
            window, a = found
            self.x.XSetInputFocus(self.display, window, REVERT_TO_PARENT, 0)
            self.move_pointer(a.x + a.width // 2, a.y + a.height // 2)
            self.x.XSync(self.display, 0)
            say(f"FOCUSED {window} {a.x} {a.y} {a.width} {a.height}")
        elif name == "TITLE":
            found = self.top_level()
            title = ctypes.c_char_p()
            if found and self.x.XFetchName(self.display, found[0], ctypes.byref(title)) and title.value:
                say("TITLE " + title.value.decode(errors="replace"))
            else:
                say("TITLE")
        elif name == "SIZE":
            found = self.top_level()
            if found:
                self.x.XMoveResizeWindow(self.display, found[0], 0, 0, int(words[1]), int(words[2]))
                self.x.XSync(self.display, 0)
            say("SIZED")
        elif name == "CLICK":
            self.move_pointer(int(words[1]), int(words[2]))
            stamp = now_ms()
            self.test.XTestFakeButtonEvent(self.display, 1, 1, 0)
            self.test.XTestFakeButtonEvent(self.display, 1, 0, 0)
            self.x.XSync(self.display, 0)
            say(f"CLICKED {stamp:.1f}")
        elif name == "KEY":
            code = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(words[1].encode()))
            stamp = now_ms()
            self.test.XTestFakeKeyEvent(self.display, code, 1, 0)
            self.test.XTestFakeKeyEvent(self.display, code, 0, 0)
            self.x.XSync(self.display, 0)
            say(f"KEY {stamp:.1f}")
        else:
            say(f"ERROR unknown command {name}")
        return True

    def drain(self):
        event = XDamageNotifyEvent()
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, ctypes.byref(event))
            if event.type == self.damage_event:
                a = event.area
                say(f"DAMAGE {now_ms():.1f} {a.x} {a.y} {a.width} {a.height}")

    def run(self):
        say("READY")
        connection = self.x.XConnectionNumber(self.display)
        stdin = sys.stdin.fileno()
        pending = b""
        while True:
            self.drain()
            ready, _, _ = select.select([connection, stdin], [], [])
            if stdin in ready:
                chunk = os.read(stdin, 4096)
                if not chunk:
                    return
                pending += chunk
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    if not self.command(line.decode()):
                        return


if __name__ == "__main__":
    Screen().run()
