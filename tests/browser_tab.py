#!/usr/bin/env python3
"""Presses Tab in headless Chromium on a page and prints, a line each, the href of every element
the focus lands on, until it leaves the page's links or after LIMIT presses.

browser_tab.py CHROMIUM PAGE PROFILE [LIMIT]

Only real key presses move the focus, which a page's own script cannot make."""
import sys

sys.dont_write_bytecode = True  # the source tree is not the place for a cache
from devtools import Chromium  # noqa: E402


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    program, page, profile = sys.argv[1:4]
    limit = int(sys.argv[4]) if len(sys.argv) > 4 else 50
    browser = Chromium(program, profile)
    try:
        browser.load(page)
        for _ in range(limit):
            browser.press('Tab', 'Tab', 9)
            href = browser.evaluate("document.activeElement && document.activeElement.getAttribute('href')")
            if href is None:
                break
            print(href)
    finally:
        browser.close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
