#!/usr/bin/env python3
"""Times kiroman side by side with cat, aa3d and /bin/true and prints one
table of ratios against the targets.

    compare.py [--frames N] [--runs N] [--keep DIR] [--static KIROMAN] [--floor FLOOR] KIROMAN

With --floor, the minimal program of bench/floor.cpp runs in the same
rounds, and its rows say how close the tool comes to what the machine
allows.

Every run reads its keys from /dev/null (each pause passes at once) and
writes its standard output to /dev/null, in a temporary directory that
holds the depth maps and the recordings. Runs are started directly
(posix_spawn, no shell) and timed from start to exit; the commands compared
take turns, round after round, so that a shared machine that speeds up or
slows down does so for all of them alike (a tool that runs one command's
runs in a block, such as hyperfine, lets that skew a ratio). Each time is
the median of its runs, with the spread: min..max for the long runs,
p25..p75 for the start-up. Peak memory comes from /usr/bin/time (median of
five runs), the processor time of a waiting playback from wait4.
"""
import argparse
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


def interleaved(work, commands, rounds, warmup=1):
    """Wall times of the commands, which take turns round after round.
    commands are (name, argv, stdin, before): before, when given, is called
    ahead of each run and not timed. Returns {name: [seconds]}."""
    times = {name: [] for name, _, _, _ in commands}
    here = os.getcwd()
    os.chdir(work)  # posix_spawn starts the child where this process stands
    try:
        for round_ in range(warmup + rounds):
            # Each round starts with the next command, so that none always
            # follows the same one.
            turn = round_ % len(commands)
            for name, argv, stdin, before in commands[turn:] + commands[:turn]:
                if before:
                    before()
                actions = [(os.POSIX_SPAWN_OPEN, 0, stdin, os.O_RDONLY, 0),
                           (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
                path = shutil.which(argv[0])
                start = time.perf_counter()
                pid = os.posix_spawn(path, argv, os.environ, file_actions=actions)
                _, status = os.waitpid(pid, 0)
                elapsed = time.perf_counter() - start
                if status != 0:
                    fail('%s ended with status %d' % (' '.join(argv), os.waitstatus_to_exitcode(status)))
                if round_ >= warmup:
                    times[name].append(elapsed)
    finally:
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
    p.add_argument('--frames', type=int, default=20000, help='blocks of each large depth map')
    p.add_argument('--runs', type=int, default=15, help='rounds of the long runs')
    p.add_argument('--keep', help='work in this directory and leave its files there')
    p.add_argument('--static', help='a statically linked build, whose start-up is timed too')
    p.add_argument('--floor', help='the minimal program (bench/floor.cpp), timed in the same rounds')
    p.add_argument('kiroman')
    a = p.parse_args()
    for tool in ('aa3d', 'cat'):
        if shutil.which(tool) is None:
            fail('%s is missing (bench/run.sh installs it)' % tool)
    if not os.access('/usr/bin/time', os.X_OK):
        fail('/usr/bin/time is missing (Debian package time)')
    work = a.keep or tempfile.mkdtemp(prefix='kiroman-bench-')
    os.makedirs(work, exist_ok=True)
    try:
        measure(os.path.abspath(a.kiroman), a.static and os.path.abspath(a.static), work, a.frames, a.runs,
                a.floor and os.path.abspath(a.floor))
    finally:
        if not a.keep:
            shutil.rmtree(work)


# The kinds of depth map (bench/gen_depth_map.py) and the targets of each:
# the default mode against cat of the map, aa3d against the default mode
# over the same rows (how many times faster), /S against the default mode.
KINDS = (('shapes', 3.5, 20, 1.3), ('band', 3.5, 40, 1.3), ('noise', 9, 12, 1.3))
# /V against cat of the recording, for the recordings of these kinds.
PLAYED = (('band', 1.6), ('shapes', 1.6))
# kiroman on a file of blank lines between two blocks, against cat of it.
BLANK_TARGET = 1.5


def measure(k, static, work, frames, runs, floor=None):
    for kind, _, _, _ in KINDS:
        generate(os.path.join(work, kind + '.txt'), '--kind', kind, '--frames', str(frames))
        generate(os.path.join(work, kind + '-rows.txt'), '--kind', kind, '--frames', str(frames), '--stacked')
    generate(os.path.join(work, 'blank.txt'), '--blank-lines', str(100 * 1000 * 1000))
    generate(os.path.join(work, 'small.txt'), '--frames', '10', '--rows', '8', '--cols', '40')
    with open(os.path.join(work, 'example.txt'), 'wb') as f:
        f.write(EXAMPLE)

    def no_recording(kind):
        def remove():
            path = os.path.join(work, kind + '.rds')
            if os.path.exists(path):
                os.remove(path)
        return remove

    # The recordings that /V plays, and a check that the runs timed do the
    # whole work: each recording and its playback hold exactly what the
    # default mode draws.
    for kind, _, _, _ in KINDS:
        no_recording(kind)()
        shown = run_quietly(work, [k, kind + '.txt'])
        run_quietly(work, [k, '/S', kind + '.txt'])
        with open(os.path.join(work, kind + '.rds'), 'rb') as f:
            recorded = f.read()
        if recorded != shown + b'\x1a':
            fail('the recording of %s differs from what the default mode drew' % kind)
        if run_quietly(work, [k, '/V', kind + '.rds']) != shown:
            fail('the playback of %s differs from what the default mode drew' % kind)
        print('%s: %d frames of 39 x 125 digits, %.1f MB; recording %.1f MB'
              % (kind, frames, os.path.getsize(os.path.join(work, kind + '.txt')) / 1e6, len(recorded) / 1e6))
    no_recording('small')()
    run_quietly(work, [k, '/S', 'small.txt'])
    print('kiroman %s' % k)

    # Every /S run starts without a recording, so that none asks before
    # overwriting; the removal is not timed.
    commands = []
    for kind, _, _, _ in KINDS:
        commands += [(kind, [k, kind + '.txt'], os.devnull, None),
                     ('cat ' + kind, ['cat', kind + '.txt'], os.devnull, None),
                     ('aa3d ' + kind, ['aa3d', '-s', '10', '-w', '140'], kind + '-rows.txt', None),
                     ('/S ' + kind, [k, '/S', kind + '.txt'], os.devnull, no_recording(kind))]
    for kind, _ in PLAYED:
        commands += [('/V ' + kind, [k, '/V', kind + '.rds'], os.devnull, None),
                     ('cat rds ' + kind, ['cat', kind + '.rds'], os.devnull, None)]
    if floor:
        for kind, _, _, _ in KINDS:
            commands += [('floor ' + kind, [floor, kind + '.txt'], os.devnull, None),
                         ('floor /S ' + kind, [floor, '-s', kind + '.txt', 'floor.rds'], os.devnull, None)]
        for kind, _ in PLAYED:
            commands.append(('floor /V ' + kind, [floor, '-v', kind + '.rds'], os.devnull, None))
    commands += [('blank', [k, 'blank.txt'], os.devnull, None),
                 ('cat blank', ['cat', 'blank.txt'], os.devnull, None)]
    if floor:
        commands += [('floor blank', [floor, 'blank.txt'], os.devnull, None),
                     ('floor -b blank', [floor, '-b', 'blank.txt'], os.devnull, None)]
    t = interleaved(work, commands, runs)
    started = [('kiroman', [k, '/P', 'example.txt'], os.devnull, None),
               ('aa3d', ['aa3d', '-s', '10', '-w', '140'], 'example.txt', None),
               ('true', ['/bin/true'], os.devnull, None)]
    if static:
        started.append(('static', [static, '/P', 'example.txt'], os.devnull, None))
    s = interleaved(work, started, 500, warmup=20)
    med = statistics.median

    def ratio(a, b):
        """The median of the per-round ratios of a to b: each round's pair
        ran side by side, so a drift of the machine's speed cancels."""
        return med(x / y for x, y in zip(t[a], t[b]))

    table = Table()
    for kind, most, _, _ in KINDS:
        r = ratio(kind, 'cat ' + kind)
        table.add('default mode vs cat, %s' % kind, spread_ms(t[kind]), 'cat ' + spread_ms(t['cat ' + kind]),
                  '%.2fx' % r, '<= %gx' % most, r <= most)
    for kind, _, least, _ in KINDS:
        r = ratio('aa3d ' + kind, kind)
        table.add('default mode vs aa3d, %s' % kind, spread_ms(t[kind]), 'aa3d ' + spread_ms(t['aa3d ' + kind]),
                  '%.1fx faster' % r, '>= %gx faster' % least, r >= least)
    for kind, _, _, most in KINDS:
        r = ratio('/S ' + kind, kind)
        table.add('/S vs default mode, %s' % kind, spread_ms(t['/S ' + kind]), 'default ' + spread_ms(t[kind]),
                  '%.2fx' % r, '<= %gx' % most, r <= most)
    for kind, most in PLAYED:
        r = ratio('/V ' + kind, 'cat rds ' + kind)
        table.add('/V vs cat of the recording, %s' % kind, spread_ms(t['/V ' + kind]),
                  'cat ' + spread_ms(t['cat rds ' + kind]), '%.2fx' % r, '<= %gx' % most, r <= most)
    if floor:
        for kind, most, _, _ in KINDS:
            r = ratio('floor ' + kind, 'cat ' + kind)
            f = ratio(kind, 'floor ' + kind)
            table.add('(floor) minimal program vs cat, %s' % kind, 'kiroman %.2fx the floor' % f,
                      'floor ' + spread_ms(t['floor ' + kind]), '%.2fx' % r, '(floor)', True)
        for kind, _, _, _ in KINDS:
            r = ratio('floor /S ' + kind, 'floor ' + kind)
            table.add('(floor) its /S vs its default, %s' % kind, 'floor ' + spread_ms(t['floor /S ' + kind]),
                      'floor ' + spread_ms(t['floor ' + kind]), '%.2fx' % r, '(floor)', True)
        for kind, _ in PLAYED:
            r = ratio('floor /V ' + kind, 'cat rds ' + kind)
            table.add('(floor) its /V vs cat of the recording, %s' % kind, 'floor ' + spread_ms(t['floor /V ' + kind]),
                      'cat ' + spread_ms(t['cat rds ' + kind]), '%.2fx' % r, '(floor)', True)
    r = ratio('blank', 'cat blank')
    table.add('100 MB of blank lines vs cat of them', spread_ms(t['blank']), 'cat ' + spread_ms(t['cat blank']),
              '%.2fx' % r, '<= %gx' % BLANK_TARGET, r <= BLANK_TARGET)
    if floor:
        for what, name in (('mapped', 'floor blank'), ('read', 'floor -b blank')):
            r = ratio(name, 'cat blank')
            f = ratio('blank', name)
            table.add('(floor) blank lines %s vs cat of them' % what, 'kiroman %.2fx the floor' % f,
                      'floor ' + spread_ms(t[name]), '%.2fx' % r, '(floor)', True)
    r = med(s['kiroman']) / med(s['aa3d'])
    table.add('/P start-up vs aa3d, worked example', quartiles_us(s['kiroman']), 'aa3d ' + quartiles_us(s['aa3d']),
              '%.3fx' % r, '<= 1x', r <= 1)
    if static:
        r = med(s['static']) / med(s['aa3d'])
        table.add('/P start-up of the static build vs aa3d', quartiles_us(s['static']),
                  'aa3d ' + quartiles_us(s['aa3d']), '%.3fx' % r, '<= 1x', r <= 1)
    r = med(s['kiroman']) / med(s['true'])
    table.add('/P start-up vs /bin/true', quartiles_us(s['kiroman']), 'true ' + quartiles_us(s['true']),
              '%.3fx' % r, '(floor)', True)

    cat_kb = peak_kb(work, ['cat', 'shapes.txt'])
    for what, argv, before in (('default mode', [k, 'shapes.txt'], None),
                               ('/S', [k, '/S', 'shapes.txt'], no_recording('shapes')),
                               ('/V', [k, '/V', 'shapes.rds'], None),
                               ('/P', [k, '/P', 'example.txt'], None)):
        kb = peak_kb(work, argv, before=before)
        r = kb / cat_kb
        table.add('peak memory, ' + what, '%d KiB' % kb, 'cat %d KiB' % cat_kb, '%.2fx' % r, '<= 1.1x', r <= 1.1)
    kb = peak_kb(work, ['aa3d', '-s', '10', '-w', '140'], stdin='shapes-rows.txt', runs=1)
    table.add('peak memory, aa3d over the rows', '-', 'aa3d %d KiB' % kb, '%.2fx' % (kb / cat_kb), '(peer)', True)

    cpu, wall = cpu_share(work, [k, '/V1', 'small.rds'])
    share = cpu / wall * 100
    table.add('/V1 playback of 10 frames, CPU/wall', '%.1f ms CPU' % (cpu * 1e3), '%.2f s wall' % wall,
              '%.3f %%' % share, '< 1 %', share < 1)
    print()
    table.show()


if __name__ == '__main__':
    main()
