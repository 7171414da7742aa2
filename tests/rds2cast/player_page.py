"""Headless Chromium driven over its DevTools protocol on a pipe (fds 3 and
4, messages ended by NUL): a page opened from a file, keys pressed on it,
what its DOM shows read back, and every request it makes logged, both as
the protocol reports them and in the browser's network log.
"""
import json
import os
import subprocess
import tempfile
import time

import browser


class Failed(Exception):
    pass


class Page:
    def __init__(self, web, url, window=(1200, 900), timeout=60):
        self.web = web
        self.timeout = timeout
        profile = tempfile.mkdtemp(prefix='profile-', dir=web.work)
        netlog = os.path.join(web.work, 'netlog-%d.json' % len(web.netlogs))
        web.netlogs.append(netlog)
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()

        def on_fds_3_and_4():
            # Out of the way first: either may itself be 3 or 4.
            reading, writing = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.process = subprocess.Popen(
            ['chromium'] + browser.flags(profile, netlog) + ['--remote-debugging-pipe',
                                                              '--window-size=%d,%d' % window, 'about:blank'],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            preexec_fn=on_fds_3_and_4, pass_fds=(3, 4))
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b''
        self._next_id = 0
        self.requests = []  # every URL the page asked for
        self.exceptions = []
        self.session = None
        self.url = url
        try:
            target = next(t for t in self.call('Target.getTargets')['targetInfos'] if t['type'] == 'page')
            self.session = self.call('Target.attachToTarget', targetId=target['targetId'], flatten=True)['sessionId']
            for domain in ('Page', 'Network', 'Runtime'):
                self.call(domain + '.enable')
            self.call('Page.navigate', url=url)
            self.wait_for(lambda: self.evaluate('document.readyState') == 'complete', 'the page to load')
        except Failed:
            # A page that never opened leaves no browser behind.
            self.close()
            raise

    def _message(self):
        while b'\0' not in self._buffer:
            chunk = os.read(self._from_browser, 65536)
            if not chunk:
                raise Failed('chromium ended: %s' % self.process.stderr.read().decode(errors='replace')[-2000:])
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b'\0', 1)
        return json.loads(message)

    def _note(self, message):
        method = message.get('method')
        if method == 'Network.requestWillBeSent':
            self.requests.append(message['params']['request']['url'])
        elif method == 'Runtime.exceptionThrown':
            self.exceptions.append(message['params']['exceptionDetails'].get('text', ''))

    def call(self, method, **params):
        self._next_id += 1
        command = {'id': self._next_id, 'method': method, 'params': params}
        if self.session:
            command['sessionId'] = self.session
        os.write(self._to_browser, json.dumps(command).encode() + b'\0')
        while True:
            message = self._message()
            if message.get('id') == self._next_id:
                if 'error' in message:
                    raise Failed('%s: %s' % (method, message['error']))
                return message['result']
            self._note(message)

    def evaluate(self, expression):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True)
        if 'exceptionDetails' in result:
            raise Failed('%s: %s' % (expression, result['exceptionDetails']))
        return result['result'].get('value')

    def wait_for(self, condition, what):
        """Polls the condition until it holds, within the timeout."""
        deadline = time.monotonic() + self.timeout
        while not condition():
            if time.monotonic() > deadline:
                raise Failed('waited %d s for %s' % (self.timeout, what))
            time.sleep(0.05)

    def press(self, key, code):
        for kind in ('keyDown', 'keyUp'):
            self.call('Input.dispatchKeyEvent', type=kind, key=key, code=code, text=key if kind == 'keyDown' else '')

    def close(self):
        try:
            self.call('Browser.close')
        except (Failed, OSError):
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
