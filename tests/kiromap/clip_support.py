"""What the clip tests (video.py, clip_reach.py) share: kiromap's
environment, its messages in the C.UTF-8 locale whatever the caller's,
ffmpeg as they call it, the failures counted, and a map's blocks and a
message as kiromap writes them."""
import os
import subprocess

ENV = {k: v for k, v in os.environ.items() if k not in ('LANG', 'LANGUAGE') and not k.startswith('LC_')}
ENV['LC_ALL'] = 'C.UTF-8'
failures = []


def fail(what, detail=''):
    failures.append(what)
    print('FAIL', what, detail)


def ffmpeg(*args):
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-nostdin', *args], check=True)


def blocks_of(stdout):
    text = stdout.decode('ascii').replace('\r\n', '\n').strip('\n')
    return [block.split('\n') for block in text.split('\n\n')] if text else []


def message(s):
    return s.replace('\n', '\r\n').encode('utf-8')
