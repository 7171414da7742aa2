#!/usr/bin/env python3
"""Times kiroman side by side with cat, aa3d and /bin/true and prints one
table of ratios against the targets.

    compare.py [--frames N] [--runs N] [--keep DIR] KIROMAN

Every run reads its keys from /dev/null (each pause passes at once) and
writes its standard output to /dev/null, in a temporary directory that
holds the depth maps and the recordings. Wall times of the long runs come
from hyperfine (median of its runs, spread min..max); start-up times from
interleaved runs started directly with posix_spawn (median, spread p25..p75);
peak memory from /usr/bin/time (median of five runs); the processor time
of a waiting playback from wait4.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

EXAMPLE = (b'000000000000000000000000\n000000001111111100000000\n'
           b'000000001122221100000000\n000000000000000000000000\n')


def fail(message):
    sys.exit('compare.py: ' + message)


def generate(out, *args):
    subprocess.run([sys.executable, os.path.join(HERE, 'gen_depth_map.py'), *args, out], check=True)


def run_quietly(work, argv, stdin=os.devnull):
    """One run; returns standard output."""
    with open(os.path.join(work, stdin), 'rb') as keys:
        done = subprocess.run(argv, cwd=work, stdin=keys, stdout=subprocess.PIPE)
    if done.returncode != 0:
        fail('%s ended with status %d' % (' '.join(argv), done.returncode))
    return done.stdout


def hyperfine(work, commands, runs, warmup, shell=False, prepare=None):
    """Times the commands (without a shell unless asked: hyperfine then gives
    them /dev/null as input and output); returns {command: [seconds]}."""
    out = os.path.join(work, 'hyperfine.json')
    argv = ['hyperfine', '--style', 'none', '--warmup', str(warmup), '--min-runs', str(runs),
            '--export-json', out]
    if not shell:
        argv.append('-N')
    if prepare:
        argv += ['--prepare', prepare]
    done = subprocess.run(argv + commands, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if done.returncode != 0:
        fail('hyperfine failed:\n' + done.stderr.decode())
    with open(out) as f:
        return {r['command']: r['times'] for r in json.load(f)['results']}


def startup(work, commands, rounds):
    """Wall times of short runs started directly, the commands taking turns;
    commands are (name, argv, stdin); returns {name: [seconds]}."""
    times = {name: [] for name, _, _ in commands}
    here = os.getcwd()
    os.chdir(work)  # posix_spawn starts the child where this process stands
    for _ in range(rounds):
        for name, argv, stdin in commands:
            actions = [(os.POSIX_SPAWN_OPEN, 0, os.path.join(work, stdin), os.O_RDONLY, 0),
                       (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
            start = time.perf_counter()
            pid = os.posix_spawn(shutil.which(argv[0]), argv, os.environ, file_actions=actions)
            _, status = os.waitpid(pid, 0)
            times[name].append(time.perf_counter() - start)
            if status != 0:
                fail('%s ended with status %d' % (' '.join(argv), os.waitstatus_to_exitcode(status)))
    os.chdir(here)
    return times


def peak_kb(work, argv, stdin=os.devnull, runs=5, before=None):
    """Median maximum resident set size in KiB, by GNU time, which forks and
    execs argv itself (no shell adds its pages)."""
    sizes = []
    for _ in range(runs):
        if before:
            before()
        with open(os.path.join(work, stdin), 'rb') as keys:
            done = subprocess.run(['/usr/bin/time', '-f', '%M', *argv], cwd=work, stdin=keys,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
        sizes.append(int(done.stderr.decode().strip().splitlines()[-1]))
    return statistics.median(sizes)


def cpu_share(work, argv):
    """Runs argv; returns (processor seconds, wall seconds)."""
    with open(os.devnull, 'rb') as keys, open(os.devnull, 'wb') as screen:
        start = time.monotonic()
        child = subprocess.Popen(argv, cwd=work, stdin=keys, stdout=screen)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.monotonic() - start
    if status != 0:
        fail('%s ended with status %d' % (' '.join(argv), status))
    return usage.ru_utime + usage.ru_stime, wall


def spread_ms(times):
    """'median (min..max)' in milliseconds."""
    return '%.1f ms (%.1f..%.1f)' % (statistics.median(times) * 1e3, min(times) * 1e3, max(times) * 1e3)


def quartiles_us(times):
    """'median (p25..p75)' in microseconds."""
    q = statistics.quantiles(times, n=4)
    return '%.0f us (%.0f..%.0f)' % (statistics.median(times) * 1e6, q[0] * 1e6, q[2] * 1e6)


class Table:
    head = ('measure', 'kiroman', 'against', 'ratio', 'target', 'met')

    def __init__(self):
        self.rows = []

    def add(self, what, this, against, ratio, target, holds):
        self.rows.append((what, this, against, ratio, target, 'yes' if holds else 'NO'))

    def show(self):
        widths = [max(len(r[i]) for r in self.rows + [self.head]) for i in range(len(self.head))]
        line = '| ' + ' | '.join('%-*s' for _ in self.head) + ' |'
        print(line % tuple(x for pair in zip(widths, self.head) for x in pair))
        print('|' + '|'.join('-' * (w + 2) for w in widths) + '|')
        for r in self.rows:
            print(line % tuple(x for pair in zip(widths, r) for x in pair))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument('--frames', type=int, default=20000, help='blocks of the large depth map')
    p.add_argument('--runs', type=int, default=10, help='least runs of each long timed command')
    p.add_argument('--keep', help='work in this directory and leave its files there')
    p.add_argument('kiroman')
    a = p.parse_args()
    for tool in ('hyperfine', 'aa3d', 'cat'):
        if shutil.which(tool) is None:
            fail('%s is missing (bench/run.sh installs it)' % tool)
    if not os.access('/usr/bin/time', os.X_OK):
        fail('/usr/bin/time is missing (Debian package time)')
    work = a.keep or tempfile.mkdtemp(prefix='kiroman-bench-')
    os.makedirs(work, exist_ok=True)
    try:
        measure(os.path.abspath(a.kiroman), work, a.frames, a.runs)
    finally:
        if not a.keep:
            shutil.rmtree(work)


def measure(k, work, frames, runs):
    generate(os.path.join(work, 'map.txt'), '--frames', str(frames))
    generate(os.path.join(work, 'rows.txt'), '--frames', str(frames), '--stacked')
    generate(os.path.join(work, 'small.txt'), '--frames', '10', '--rows', '8', '--cols', '40')
    with open(os.path.join(work, 'example.txt'), 'wb') as f:
        f.write(EXAMPLE)

    def no_recording():
        path = os.path.join(work, 'map.rds')
        if os.path.exists(path):
            os.remove(path)

    # The recording that /V plays, and a check that the runs timed do the
    # whole work: the recording and its playback hold exactly what the
    # default mode draws.
    no_recording()
    shown = run_quietly(work, [k, 'map.txt'])
    run_quietly(work, [k, '/S', 'map.txt'])
    if os.path.exists(os.path.join(work, 'small.rds')):
        os.remove(os.path.join(work, 'small.rds'))
    run_quietly(work, [k, '/S', 'small.txt'])
    with open(os.path.join(work, 'map.rds'), 'rb') as f:
        recorded = f.read()
    if recorded != shown + b'\x1a':
        fail('the recording differs from what the default mode drew')
    if run_quietly(work, [k, '/V', 'map.rds']) != shown:
        fail('the playback differs from what the default mode drew')
    print('kiroman %s; depth map %d frames of 39 x 125 digits, %.1f MB; recording %.1f MB'
          % (k, frames, os.path.getsize(os.path.join(work, 'map.txt')) / 1e6, len(recorded) / 1e6))

    default = '%s map.txt' % k
    cat_map = 'cat map.txt'
    t = hyperfine(work, [default, cat_map], runs, 2)
    t.update(hyperfine(work, ['aa3d -s 10 -w 140 <rows.txt >/dev/null'], max(3, runs // 3), 1, shell=True))
    aa3d_rows = t.pop('aa3d -s 10 -w 140 <rows.txt >/dev/null')
    # Every /S run starts without a recording, so that none asks before
    # overwriting; the removal is not timed.
    save = hyperfine(work, ['%s /S map.txt' % k], runs, 2, prepare='rm -f map.rds')['%s /S map.txt' % k]
    default_again = hyperfine(work, [default], runs, 2)[default]
    view = '%s /V map.rds' % k
    cat_rds = 'cat map.rds'
    t.update(hyperfine(work, [view, cat_rds], runs, 2))
    s = startup(work, [('kiroman', [k, '/P', 'example.txt'], os.devnull),
                       ('aa3d', ['aa3d', '-s', '10', '-w', '140'], 'example.txt'),
                       ('true', ['/bin/true'], os.devnull)], 500)
    med = statistics.median

    table = Table()
    r = med(t[default]) / med(t[cat_map])
    table.add('default mode vs cat of the depth map', spread_ms(t[default]), 'cat ' + spread_ms(t[cat_map]),
              '%.2fx' % r, '<= 4x', r <= 4)
    r = med(aa3d_rows) / med(t[default])
    table.add('default mode vs aa3d over the same rows', spread_ms(t[default]), 'aa3d ' + spread_ms(aa3d_rows),
              '%.1fx faster' % r, '>= 20x faster', r >= 20)
    r = med(save) / med(default_again)
    table.add('/S vs default mode', spread_ms(save), 'default ' + spread_ms(default_again),
              '%.2fx' % r, '<= 1.2x', r <= 1.2)
    r = med(t[view]) / med(t[cat_rds])
    table.add('/V vs cat of the recording', spread_ms(t[view]), 'cat ' + spread_ms(t[cat_rds]),
              '%.2fx' % r, '<= 2x', r <= 2)
    r = med(s['kiroman']) / med(s['aa3d'])
    table.add('/P start-up vs aa3d, worked example', quartiles_us(s['kiroman']), 'aa3d ' + quartiles_us(s['aa3d']),
              '%.3fx' % r, '<= 1x', r <= 1)
    r = med(s['kiroman']) / med(s['true'])
    table.add('/P start-up vs /bin/true', quartiles_us(s['kiroman']), 'true ' + quartiles_us(s['true']),
              '%.3fx' % r, '(floor)', True)

    cat_kb = peak_kb(work, ['cat', 'map.txt'])
    for what, argv, before in (('default mode', [k, 'map.txt'], None),
                               ('/S', [k, '/S', 'map.txt'], no_recording),
                               ('/V', [k, '/V', 'map.rds'], None),
                               ('/P', [k, '/P', 'example.txt'], None)):
        kb = peak_kb(work, argv, before=before)
        r = kb / cat_kb
        table.add('peak memory, ' + what, '%d KiB' % kb, 'cat %d KiB' % cat_kb, '%.2fx' % r, '<= 1.1x', r <= 1.1)
    kb = peak_kb(work, ['aa3d', '-s', '10', '-w', '140'], stdin='rows.txt', runs=1)
    table.add('peak memory, aa3d over the rows', '-', 'aa3d %d KiB' % kb, '%.2fx' % (kb / cat_kb), '(peer)', True)

    cpu, wall = cpu_share(work, [k, '/V1', 'small.rds'])
    share = cpu / wall * 100
    table.add('/V1 playback of 10 frames, CPU/wall', '%.1f ms CPU' % (cpu * 1e3), '%.2f s wall' % wall,
              '%.3f %%' % share, '< 1 %', share < 1)
    print()
    table.show()


if __name__ == '__main__':
    main()
