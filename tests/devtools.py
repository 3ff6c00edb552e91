"""Headless Chromium driven over its DevTools pipe (file descriptors 3 and 4): one browser for
many pages, and input that is real to the page, not events a script makes up."""
import json
import os
import select
import subprocess
import time


class Chromium:
    """One headless browser with one tab, which `load` takes from page to page."""

    def __init__(self, program, profile, timeout=30):
        self.timeout = timeout
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        # The pipes may already be 3 to 6: copy both ends away first, then into place.
        def fds():
            reading, writing = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(reading, 3)
            os.dup2(writing, 4)
        self.process = subprocess.Popen(
            [program, '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
             '--user-data-dir=' + profile, '--remote-debugging-pipe', 'about:blank'],
            preexec_fn=fds, close_fds=False,  # keeps 3 and 4; the pipes' other ends close on exec
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.pending = b''
        self.events = []
        try:
            # The one tab: a tab of a second window might never have the focus.
            deadline = time.monotonic() + timeout
            while True:
                tabs = [t for t in self.call('Target.getTargets')['targetInfos'] if t['type'] == 'page']
                if tabs:
                    break
                if time.monotonic() > deadline:
                    raise RuntimeError('chromium opened no tab')
                time.sleep(0.05)
            self.session = self.call('Target.attachToTarget', targetId=tabs[0]['targetId'],
                                     flatten=True)['sessionId']
            self.call('Page.enable', self.session)
            self.call('Page.bringToFront', self.session)
            self.call('Emulation.setFocusEmulationEnabled', self.session, enabled=True)
        except BaseException:
            self.close()
            raise

    def _read_message(self, deadline):
        while b'\0' not in self.pending:
            if not select.select([self.from_browser], [], [], max(0.0, deadline - time.monotonic()))[0]:
                raise RuntimeError('chromium did not answer in time')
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
        deadline = time.monotonic() + self.timeout
        while True:
            message = self._read_message(deadline)
            if message.get('id') == self.next_id:
                if 'error' in message:
                    raise RuntimeError(method + ': ' + message['error'].get('message', ''))
                return message.get('result', {})
            self.events.append(message)

    def load(self, path):
        """Opens the file in the tab, as the top document, and returns once it has loaded."""
        self.events.clear()
        self.call('Page.navigate', self.session, url='file://' + os.path.abspath(path))
        deadline = time.monotonic() + self.timeout
        while not any(e.get('method') == 'Page.loadEventFired' for e in self.events):
            self.events.append(self._read_message(deadline))

    def evaluate(self, expression):
        return self.call('Runtime.evaluate', self.session, expression=expression,
                         returnByValue=True)['result'].get('value')

    def press(self, key, code, key_code):
        for kind in ('rawKeyDown', 'keyUp'):
            self.call('Input.dispatchKeyEvent', self.session, type=kind, key=key, code=code,
                      windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)

    def close(self):
        try:
            self.call('Browser.close')
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
