#!/usr/bin/python3
"""Walks the running program's accessibility tree over AT-SPI and checks one screen's rows.

Usage: a11y_walk.py <pid> <screen>   (a screen of TABLE; dump prints the tree)

A row is (role, name, states): the name is a string to match whole or a compiled pattern;
every state listed must be set, a state prefixed with "!" must not be. The walk is repeated
until every row of the screen is found or the time is up: the screen may still be opening.
Only objects on screen count, so rows of the screens underneath cannot stand in.
"""
import re
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

ARABIC = "[\u0600-\u06ff]"


def aye(n):
    """An ayah's row: "آیه N: " then its Arabic text, a dash, then the Persian translation."""
    return re.compile(f"^آیه {n}: {ARABIC}.* — .*{ARABIC}")


TABLE = {
    "home": [
        ("push button", "پشتیبانی", []),
        ("push button", "حالت تمام صفحه", []),
        ("push button", "بستن نوار امکانات", []),
        ("text", "نام سوره", ["editable"]),
        # The list has loaded: the keys that follow this walk reach its rows, not an empty
        # list (a slow build, such as the sanitized one, shows the window well before).
        ("push button", "الفاتحة", []),
    ],
    "reader": [
        ("list", "سورة الفاتحة", []),
        ("list item", aye(1), []),
        ("list item", aye(2), []),
        ("push button", "صفحه 1", []),
        ("push button", "جزء 1", []),
        ("push button", "آیه 1", []),
        ("push button", "سرعت پخش 1.0X", []),
    ],
    # After End: the last ayah is the current one, and the indicators say so.
    "reader-end": [
        ("push button", "آیه 7", []),
    ],
    "search": [
        ("text", "متن جستجو", ["editable", "focused"]),
        # A checkable button is what Qt 6.4 shows as a check box: its state is what counts.
        ("check box", "جستجو در قرآن", ["checked"]),
        ("check box", "جستجو در ترجمه", ["!checked"]),
    ],
}
# What has the keyboard when the screen has opened: (role, name) as above.
FOCUS = {
    "home": ("text", "نام سوره"),
    "reader": ("list item", aye(1)),
    "reader-end": ("list item", aye(7)),
}

TIMEOUT_S = 30


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.set_cache_mask(Atspi.Cache.NONE)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    return None


def walk(node, depth=0):
    """(depth, role, name, states) of every object on screen; an object off screen hides its
    children too."""
    try:
        states = {pyatspi.stateToString(s) for s in node.getState().getStates()}
        role = node.getRoleName()
        name = node.name or ""
        children = list(node) if "showing" in states or depth == 0 else []
    except GLib.Error:
        return  # gone while we looked: the next walk sees the screen as it is now
    if depth > 0 and "showing" not in states:
        return
    yield depth, role, name, states
    for child in children:
        if child is not None:
            yield from walk(child, depth + 1)


def matches(name, want):
    return want.search(name) is not None if isinstance(want, re.Pattern) else name == want


def describe(role, want, states=()):
    shown = want.pattern if isinstance(want, re.Pattern) else want
    return f"{role} {shown!r}" + (f" [{', '.join(states)}]" if states else "")


def row_found(nodes, role, want, states):
    for _, r, name, have in nodes:
        if r == role and matches(name, want) and all(
            (s[1:] not in have) if s.startswith("!") else (s in have) for s in states
        ):
            return True
    return False


def focus_of(nodes):
    """The object with the keyboard: the innermost focused one (its scopes say focused too)."""
    focused = [(r, name) for _, r, name, have in nodes if "focused" in have]
    return focused[-1] if focused else None


def check_screen(app, screen):
    rows = TABLE[screen]
    want_focus = FOCUS.get(screen)
    deadline = time.monotonic() + TIMEOUT_S
    while True:
        app.clear_cache()
        nodes = list(walk(app))
        missing = [row for row in rows if not row_found(nodes, *row)]
        focused = focus_of(nodes)
        focus_ok = want_focus is None or (
            focused is not None and focused[0] == want_focus[0] and matches(focused[1], want_focus[1])
        )
        if (not missing and focus_ok) or time.monotonic() > deadline:
            break
        time.sleep(0.3)
    for row in rows:
        print(f"{'FAIL' if row in missing else 'ok  '} - {screen}: {describe(*row)}")
    if want_focus is not None:
        print(f"{'ok  ' if focus_ok else 'FAIL'} - {screen}: focus on {describe(*want_focus)}"
              f" (focused: {describe(*focused) if focused else 'nothing'})")
    ok = not missing and focus_ok
    if not ok:
        dump(nodes)
    return ok


def dump(nodes):
    for depth, role, name, states in nodes:
        marks = sorted(states & {"focused", "checked", "checkable", "editable", "selected"})
        print(f"     | {'  ' * depth}{role} {name!r} {' '.join(marks)}")


def main():
    pid, screen = int(sys.argv[1]), sys.argv[2]
    deadline = time.monotonic() + TIMEOUT_S
    app = find_app(pid)
    while app is None and time.monotonic() < deadline:
        time.sleep(0.3)
        app = find_app(pid)
    if app is None:
        print(f"FAIL - {screen}: the program is not on the accessibility bus")
        return 1
    if screen == "dump":
        dump(list(walk(app)))
        return 0
    return 0 if check_screen(app, screen) else 1


if __name__ == "__main__":
    sys.exit(main())
