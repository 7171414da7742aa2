"""Headless Chromium driven over the DevTools pipe (--remote-debugging-pipe:
the browser reads commands on descriptor 3 and answers on 4, each message
JSON ended by a NUL). Every request a page makes is logged, and every
download is kept under the work folder.
"""
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading


def flags(profile, more):
    chosen = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--disable-extensions', '--hide-scrollbars',
              '--remote-debugging-pipe', '--user-data-dir=' + profile, '--window-size=1400,1000',
              # What the browser would fetch for itself resolves nowhere and
              # goes to a closed local port: nothing leaves the machine.
              '--host-resolver-rules=MAP * ~NOTFOUND', '--proxy-server=http://127.0.0.1:9']
    if os.geteuid() == 0:
        chosen.append('--no-sandbox')  # root may not use the sandbox
    return chosen + more


class DevToolsError(AssertionError):
    pass


class Chromium:
    def __init__(self, work, more=(), timeout=120):
        self.work = work
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix='profile-', dir=work)
        self.downloads = tempfile.mkdtemp(prefix='downloads-', dir=work)
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()

        def descriptors():
            # Through copies above them, as either end may be 3 or 4 already
            # (and dup2 of a descriptor onto itself leaves it closed at exec).
            reading, writing = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.process = subprocess.Popen(['chromium'] + flags(self.profile, list(more)), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, 'chromium.log'), 'ab'),
                                        preexec_fn=descriptors, close_fds=False)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._next = 0
        self._answers = {}
        self._events = queue.Queue()
        self._lock = threading.Condition()
        self.requests = []  # every URL a page asked for
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.send('Browser.setDownloadBehavior', behavior='allowAndName', downloadPath=self.downloads,
                  eventsEnabled=True)
        target = self.send('Target.createTarget', url='about:blank')['targetId']
        self.session = self.send('Target.attachToTarget', targetId=target, flatten=True)['sessionId']
        for domain in ('Network', 'Page', 'Runtime', 'DOM'):
            self.page(domain + '.enable')

    def _read(self):
        pending = b''
        while True:
            chunk = os.read(self._from_browser, 65536)
            if not chunk:
                with self._lock:
                    self._answers[None] = None
                    self._lock.notify_all()
                return
            pending += chunk
            while b'\0' in pending:
                message, pending = pending.split(b'\0', 1)
                message = json.loads(message)
                if 'id' in message:
                    with self._lock:
                        self._answers[message['id']] = message
                        self._lock.notify_all()
                else:
                    if message.get('method') == 'Network.requestWillBeSent':
                        self.requests.append(message['params']['request']['url'])
                    self._events.put(message)

    def send(self, method, session=None, **params):
        with self._lock:
            self._next += 1
            number = self._next
        message = {'id': number, 'method': method, 'params': params}
        if session:
            message['sessionId'] = session
        os.write(self._to_browser, json.dumps(message).encode() + b'\0')
        with self._lock:
            if not self._lock.wait_for(lambda: number in self._answers or None in self._answers, self.timeout):
                raise DevToolsError('no answer to %s' % method)
            if number not in self._answers:
                raise DevToolsError('the browser ended before it answered %s' % method)
            answer = self._answers.pop(number)
        if 'error' in answer:
            raise DevToolsError('%s: %s' % (method, answer['error']))
        return answer.get('result', {})

    def page(self, method, **params):
        return self.send(method, session=self.session, **params)

    def event(self, method, matches=lambda params: True):
        """The next event of the method whose parameters match (others are
        let go)."""
        while True:
            try:
                message = self._events.get(timeout=self.timeout)
            except queue.Empty:
                raise DevToolsError('no %s came' % method)
            if message.get('method') == method and matches(message.get('params', {})):
                return message['params']

    def evaluate(self, expression, gesture=False):
        """The value of the expression in the page (a promise is waited for);
        gesture: as if the user's own act (a page may download more than
        a few files only so)."""
        answer = self.page('Runtime.evaluate', expression=expression, awaitPromise=True, returnByValue=True,
                           userGesture=gesture)
        if 'exceptionDetails' in answer:
            raise DevToolsError('%s: %s' % (expression, json.dumps(answer['exceptionDetails'])[:2000]))
        return answer['result'].get('value')

    def until(self, condition, value='true'):
        """Waits in the page until the condition (an expression) holds, then
        gives the value's."""
        return self.evaluate('new Promise(function (done) { (function check() { if (%s) done(%s); '
                             'else setTimeout(check, 5); })(); })' % (condition, value))

    def navigate(self, url):
        self.page('Page.navigate', url=url)
        self.event('Page.loadEventFired')

    def give_file(self, path):
        """The file to the page's first file input, as a user picks it."""
        root = self.page('DOM.getDocument')['root']['nodeId']
        node = self.page('DOM.querySelector', nodeId=root, selector='input[type=file]')['nodeId']
        self.page('DOM.setFileInputFiles', nodeId=node, files=[path])

    def download(self, kind):
        """Clicks the control of the kind's download: its name and bytes."""
        self.evaluate('document.querySelector(\'[data-download="%s"]\').click()' % kind, gesture=True)
        began = self.event('Browser.downloadWillBegin')
        self.event('Browser.downloadProgress',
                   lambda params: params['guid'] == began['guid'] and params['state'] in ('completed', 'canceled'))
        with open(os.path.join(self.downloads, began['guid']), 'rb') as f:
            return began['suggestedFilename'], f.read()

    def close(self):
        try:
            self.send('Browser.close')
        except DevToolsError:
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        shutil.rmtree(self.profile, ignore_errors=True)
