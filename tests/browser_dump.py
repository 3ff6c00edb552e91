#!/usr/bin/env python3
"""Writes the document headless Chromium builds from each page, serialized as --dump-dom does
(the document element's outer HTML), to OUT/dom-NAME: one browser for every page, each page
loaded as the top document, so that it chooses its own encoding.

browser_dump.py CHROMIUM PROFILE OUT PAGE..."""
import os
import sys

sys.dont_write_bytecode = True  # the source tree is not the place for a cache
from devtools import Chromium  # noqa: E402


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    program, profile, out = sys.argv[1:4]
    browser = Chromium(program, profile)
    try:
        for page in sys.argv[4:]:
            browser.load(page)
            dom = browser.evaluate('document.documentElement ? document.documentElement.outerHTML : ""')
            with open(os.path.join(out, 'dom-' + os.path.basename(page)), 'w', encoding='utf-8',
                      newline='') as written:
                written.write(dom)
    finally:
        browser.close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
