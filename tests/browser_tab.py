#!/usr/bin/env python3
"""Presses Tab in headless Chromium on a page and prints, a line each, the href of every element
the focus lands on, until it leaves the page's links or after LIMIT presses.

browser_tab.py CHROMIUM PAGE PROFILE [LIMIT]

Chromium is driven over its DevTools pipe (file descriptors 3 and 4), so the keys are real
input to the page, not events a script makes up: only real ones move the focus."""
import json
import os
import subprocess
import sys
import time


class DevTools:
    def __init__(self, chromium, profile, url):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # Chromium reads commands on fd 3 and answers on fd 4.
        # The pipes may already be 3 to 6: copy both ends away first, then into place.
        def fds():
            reading, writing = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(reading, 3)
            os.dup2(writing, 4)
        self.process = subprocess.Popen(
            [chromium, '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
             '--user-data-dir=' + profile, '--remote-debugging-pipe', url],
            preexec_fn=fds, close_fds=False,  # keeps 3 and 4; the pipes' other ends close on exec
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.pending = b''
        self.events = []

    def _read_message(self):
        while b'\0' not in self.pending:
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise RuntimeError('chromium closed its pipe')
            self.pending += chunk
        message, self.pending = self.pending.split(b'\0', 1)
        return json.loads(message)

    def call(self, method, session=None, **params):
        self.next_id += 1
        request = {'id': self.next_id, 'method': method, 'params': params}
        if session:
            request['sessionId'] = session
        os.write(self.to_browser, json.dumps(request).encode() + b'\0')
        while True:
            message = self._read_message()
            if message.get('id') == self.next_id:
                if 'error' in message:
                    raise RuntimeError(method + ': ' + message['error'].get('message', ''))
                return message.get('result', {})
            self.events.append(message)

    def close(self):
        try:
            self.call('Browser.close')
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    chromium, page, profile = sys.argv[1:4]
    limit = int(sys.argv[4]) if len(sys.argv) > 4 else 50
    url = 'file://' + os.path.abspath(page)
    tools = DevTools(chromium, profile, url)
    try:
        # The one tab, opened on the page; a tab of a second window might never have the focus.
        deadline = time.monotonic() + 30
        while True:
            tabs = [t for t in tools.call('Target.getTargets')['targetInfos'] if t['type'] == 'page']
            if tabs:
                break
            if time.monotonic() > deadline:
                raise RuntimeError('chromium opened no tab')
            time.sleep(0.05)
        session = tools.call('Target.attachToTarget', targetId=tabs[0]['targetId'], flatten=True)['sessionId']
        tools.call('Page.bringToFront', session)
        tools.call('Emulation.setFocusEmulationEnabled', session, enabled=True)
        while tools.call('Runtime.evaluate', session, returnByValue=True,
                         expression='location.href + " " + document.readyState')['result'].get('value') != url + ' complete':
            if time.monotonic() > deadline:
                raise RuntimeError('the page never finished loading')
            time.sleep(0.05)
        for _ in range(limit):
            for kind in ('rawKeyDown', 'keyUp'):
                tools.call('Input.dispatchKeyEvent', session, type=kind, key='Tab', code='Tab',
                           windowsVirtualKeyCode=9, nativeVirtualKeyCode=9)
            focused = tools.call('Runtime.evaluate', session, returnByValue=True,
                                 expression="document.activeElement && document.activeElement.getAttribute('href')")
            href = focused['result'].get('value')
            if href is None:
                break
            print(href)
    finally:
        tools.close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
