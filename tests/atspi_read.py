"""Reads the editor's accessibility tree over AT-SPI, as a screen reader does, and checks what
it would say of the picture, the areas, the fields and the lists."""
import sys
import time

import pyatspi

EXPECTED = [
    ("image", "Picture, 400 by 300 pixels"),
    ("link", "Area 1, rectangle 185,135,215,165, link a.html, alt Door"),
    ("link", "Area 2, circle 40,40,20, link b.html, alt none"),
    ("text", "URL"),
    ("text", "Alt text"),
    ("text", "Name:"),
    ("list", ""),
]


def find_app(name, seconds=80):  # a sanitizer build on a busy machine is slow to start
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name and name in app.name:
                return app
        time.sleep(0.3)
    return None


def walk(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from walk(child)


def main():
    app = find_app(sys.argv[1])
    if app is None:
        print("the editor never appeared on the accessibility bus")
        return 2
    nodes = [(n.getRoleName(), n.name or "", n) for n in walk(app)]
    failed = 0
    for role, name in EXPECTED:
        if not any(r == role and (not name or n == name) for r, n, _ in nodes):
            print(f"missing: {role} {name!r}")
            failed += 1
    # The selection is the focused handle, which speaks for the first area.
    focused = [n for r, n, node in nodes if node.getState().contains(pyatspi.STATE_FOCUSED)]
    if EXPECTED[1][1] not in focused:
        print(f"focused: {focused!r}, not area 1")
        failed += 1
    lists = [node for r, n, node in nodes if r == "list" and node.childCount > 0]
    findings = [c.name for lst in lists for c in walk(lst)]
    if not any(f.startswith("Area 2: ") for f in findings):
        print(f"map check rows not readable: {findings!r}")
        failed += 1
    for role, name, _ in nodes:
        print(f"{role} | {name}")
    print(f"{len(EXPECTED) + 2 - failed} passed, {failed} failed")
    return 1 if failed else 0


sys.exit(main())
