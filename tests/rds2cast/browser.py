"""Headless Chromium, the real client of an SVG: it renders a file to PNG at
a moment of its animation, shows what a page exposes of it, and logs every
request the browser makes.
"""
import json
import os
import re
import subprocess
import tempfile

PAGE_SCRIPT = r'''
for (const animation of document.getAnimations()) {
  animation.pause();
  animation.currentTime = MOMENT;
}
const svg = document.querySelector('svg');
const cell = {width: svg.width.baseVal.value / COLUMNS, height: svg.height.baseVal.value / LINES};
const lines = {};
const misplaced = [];
for (const text of svg.querySelectorAll('text')) {
  if (getComputedStyle(text).visibility !== 'visible' || text.getNumberOfChars() === 0) continue;
  const line = Math.floor(text.getStartPositionOfChar(0).y / cell.height);
  if (line in lines) misplaced.push('two texts on line ' + line);
  lines[line] = text.textContent;
  for (let i = 0; i < text.getNumberOfChars(); i++) {
    const x = text.getStartPositionOfChar(i).x;
    if (Math.abs(x - i * cell.width) > 0.5) misplaced.push('line ' + line + ', character ' + i + ' at x ' + x);
  }
}
document.getElementById('result').textContent = JSON.stringify({lines: lines, misplaced: misplaced});
'''


def flags(profile, netlog):
    chosen = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--disable-extensions', '--hide-scrollbars',
              '--user-data-dir=' + profile, '--log-net-log=' + netlog,
              # What the browser would fetch for itself resolves nowhere and
              # goes to a closed local port: nothing leaves the machine.
              '--host-resolver-rules=MAP * ~NOTFOUND', '--proxy-server=http://127.0.0.1:9']
    if os.geteuid() == 0:
        chosen.append('--no-sandbox')  # root may not use the sandbox
    return chosen


class Browser:
    def __init__(self, work):
        self.work = work
        self.netlogs = []

    def run(self, url, more, timeout=120):
        profile = tempfile.mkdtemp(prefix='profile-', dir=self.work)
        netlog = os.path.join(self.work, 'netlog-%d.json' % len(self.netlogs))
        self.netlogs.append(netlog)
        done = subprocess.run(['chromium'] + flags(profile, netlog) + more + [url], stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        if done.returncode != 0:
            raise AssertionError('chromium failed: %s' % done.stderr.decode(errors='replace')[-2000:])
        return done.stdout.decode('utf-8', 'replace')

    def render_file(self, path, png, window, moment):
        """The file itself, its animation run to the moment (ms) in virtual
        time, as a PNG."""
        self.run('file://' + path, ['--window-size=%d,%d' % window, '--virtual-time-budget=%d' % moment,
                                    '--screenshot=' + png])

    def render_paused(self, svg_text, png, window, moment, cells):
        """The SVG in a page, every animation paused at the moment (ms): the
        PNG, and what the page exposes: the text shown on each line and any
        character that stands off its cell."""
        markup = svg_text.split('?>', 1)[1] if svg_text.startswith('<?xml') else svg_text
        script = (PAGE_SCRIPT.replace('MOMENT', str(moment)).replace('COLUMNS', str(cells[0]))
                  .replace('LINES', str(cells[1])))
        page = ('<html xmlns="http://www.w3.org/1999/xhtml"><head><style>body{margin:0}</style></head><body>'
                + markup + '<pre id="result" style="display:none"></pre><script>//<![CDATA[\n' + script
                + '//]]></script></body></html>')
        path = os.path.join(self.work, 'paused-%d.xhtml' % moment)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(page)
        dom = self.run('file://' + path, ['--window-size=%d,%d' % window, '--screenshot=' + png, '--dump-dom'])
        found = re.search(r'<pre id="result"[^>]*>(.*?)</pre>', dom, re.S)
        if not found or not found.group(1):
            raise AssertionError('the page exposed nothing: %s' % dom[-2000:])
        exposed = json.loads(found.group(1).replace('&quot;', '"').replace('&lt;', '<').replace('&gt;', '>')
                             .replace('&amp;', '&'))
        return {int(k): v for k, v in exposed['lines'].items()}, exposed['misplaced']

    def page_requests(self):
        """Every request a page made in any run so far (the browser's own,
        for updates or accounts, have no origin)."""
        found = []
        for netlog in self.netlogs:
            with open(netlog, encoding='utf-8') as f:
                log = json.load(f)
            start = log['constants']['logEventTypes']['URL_REQUEST_START_JOB']
            for event in log['events']:
                params = event.get('params', {})
                if event['type'] == start and 'url' in params and params.get('initiator') != 'not an origin':
                    found.append(params['url'])
        return found
