#!/usr/bin/env python3
"""Times kiroman side by side with cat, aa3d and /bin/true, and rds2cast
beside it on the recordings that were its worst, and prints one table of
ratios against the targets.

    compare.py [--frames N] [--runs N] [--keep DIR] [--static KIROMAN] [--floor FLOOR] KIROMAN

With --floor, the minimal program of bench/floor.cpp runs in the same
rounds, and its rows say how close the tool comes to what the machine
allows.

Every run reads its keys from /dev/null (each pause passes at once) and
writes its standard output to /dev/null, in a temporary directory that
holds the depth maps and the recordings. Each row names the state of the
page cache its files were read in (bench/pagecache.py): cached (written
before the rounds and left in the cache) or read back (a copy of the file
whose pages are dropped ahead of each run). The floor's /S, like kiroman's,
starts each run without its old recording. Runs are started directly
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

from pagecache import CACHED, DISK, Cached, drop_pages, ready, resident_bytes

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


def interleaved(work, commands, rounds, warmup=1, refused=()):
    """Wall times of the commands, which take turns round after round.
    commands are (name, argv, stdin, before[, stdout]): before, when given, is
    called ahead of each run and not timed; stdout is /dev/null unless given;
    those named in refused must end with status 1. Returns {name: [seconds]}."""
    times = {command[0]: [] for command in commands}
    here = os.getcwd()
    os.chdir(work)  # posix_spawn starts the child where this process stands
    try:
        for round_ in range(warmup + rounds):
            # Each round starts with the next command, so that none always
            # follows the same one.
            turn = round_ % len(commands)
            for name, argv, stdin, before, *out in commands[turn:] + commands[:turn]:
                if before:
                    before()
                stdout = out[0] if out else os.devnull
                actions = [(os.POSIX_SPAWN_OPEN, 0, stdin, os.O_RDONLY, 0),
                           (os.POSIX_SPAWN_OPEN, 1, stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
                           (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
                path = shutil.which(argv[0])
                start = time.perf_counter()
                pid = os.posix_spawn(path, argv, os.environ, file_actions=actions)
                _, status = os.waitpid(pid, 0)
                elapsed = time.perf_counter() - start
                if os.waitstatus_to_exitcode(status) != (1 if name in refused else 0):
                    fail('%s ended with status %d' % (' '.join(argv), os.waitstatus_to_exitcode(status)))
                if round_ >= warmup:
                    times[name].append(elapsed)
    finally:
        os.chdir(here)
    return times


def peak_kb(work, argv, stdin=os.devnull, runs=5, before=None, status=0):
    """Median maximum resident set size in KiB, by GNU time, which forks and
    execs argv itself (no shell adds its pages)."""
    sizes = []
    for _ in range(runs):
        if before:
            before()
        account = os.path.join(work, 'peak.time')
        with open(os.path.join(work, stdin), 'rb') as keys:
            done = subprocess.run(['/usr/bin/time', '-q', '-o', account, '-f', '%M', *argv], cwd=work, stdin=keys,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode != status:
            fail('%s ended with status %d' % (' '.join(argv), done.returncode))
        with open(account) as f:
            sizes.append(int(f.read().split()[-1]))
    return statistics.median(sizes)


def loaded_libraries(argv):
    """The shared libraries a run loads, as the dynamic loader counts those
    it initialises (LD_DEBUG=libs), dlopen's included."""
    done = subprocess.run(argv, env=dict(os.environ, LD_DEBUG='libs'), stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return done.stderr.decode(errors='replace').count('calling init:')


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
    head = ('page cache', 'measure', 'kiroman', 'against', 'ratio', 'target', 'met')

    def __init__(self):
        self.rows = []

    def add(self, state, what, this, against, ratio, target, holds):
        self.rows.append((state, what, this, against, ratio, target, 'yes' if holds else 'NO'))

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
# The default mode against the floor, and /V against the floor's /V; /S
# against the default mode and a plain write of the same recording.
FLOOR_TARGET = 1.1
WRITE_TARGET = 1.1
# rds2cast on recordings of frames that change nothing or a line each: each
# format within this many times the cast of an ordinary recording of about
# the same size (frames of noise), as rds2cast's tests hold it, and within
# the memory rds2cast(1) states in all for a cast or an SVG.
RDS2CAST_TARGET = 8
# rds2cast(1): at most 33 MiB over a conversion of almost nothing to the
# same format, which its code and libraries take (at most 5 MiB, and 14 MiB
# for a GIF, for which alone libgd is loaded): 38 MiB in all, 47 for a GIF.
RDS2CAST_REST_KIB = {'cast': 5 * 1024, 'svg': 5 * 1024, 'gif': 14 * 1024}
RDS2CAST_MORE_KIB = 33 * 1024
RDS2CAST_MEMORY_KIB = {f: rest + RDS2CAST_MORE_KIB for f, rest in RDS2CAST_REST_KIB.items()}
FRAME_MARKER = b'\x1b[1;1H\r\n'
# name, what is put in place of the frame marker, the formats refused as
# over the limit
RDS2CAST_RECORDINGS = (
    ('1,000,000 unchanged frames', FRAME_MARKER * 1000000, ('cast',)),
    # With a marker on each frame a cast of 540,000 is over the limit; 430,000
    # come just under it.
    ('430,000 one-line frames', (FRAME_MARKER + b'\x1b[2;1HA\r\n' + FRAME_MARKER + b'\x1b[2;1HB\r\n') * 215000,
     ('svg',)),
)


def make_rds2cast_recordings(k, work, no_recording):
    """The recordings rds2cast is timed on, and rds2cast beside kiroman: an
    ordinary one (kiroman's of 1,500 frames of noise), and kiroman's of a
    full picture shown twice, its frame marker replaced by the frames of
    RDS2CAST_RECORDINGS."""
    rds = os.path.join(os.path.dirname(k), 'rds2cast')
    if not os.access(rds, os.X_OK):
        fail('%s is missing' % rds)
    generate(os.path.join(work, 'ordinary.txt'), '--kind', 'noise', '--frames', '1500')
    with open(os.path.join(work, 'noise.txt'), 'rb') as f:
        block = f.read().split(b'\n\n')[0].strip(b'\n')
    with open(os.path.join(work, 'picture.txt'), 'wb') as f:
        f.write(block + b'\n\n' + block + b'\n')
    generate(os.path.join(work, 'noise110.txt'), '--kind', 'noise', '--frames', '110')
    for name in ('ordinary', 'picture', 'example', 'noise110'):
        no_recording(name)()
        run_quietly(work, [k, '/S', name + '.txt'])
    with open(os.path.join(work, 'picture.rds'), 'rb') as f:
        first, end = f.read().split(FRAME_MARKER)
    for number, (what, frames, _) in enumerate(RDS2CAST_RECORDINGS):
        with open(os.path.join(work, 'heavy%d.rds' % number), 'wb') as f:
            f.write(first + frames + end)
        print('rds2cast: %s, %.1f MB' % (what, os.path.getsize(os.path.join(work, 'heavy%d.rds' % number)) / 1e6))
    print('rds2cast: an ordinary recording of 1,500 frames of noise, %.1f MB'
          % (os.path.getsize(os.path.join(work, 'ordinary.rds')) / 1e6))
    return rds


def measure_rds2cast(rds, work, runs, table):
    """Both formats on the two recordings, against the cast of the ordinary
    one, in rounds of their own; and their peak memory."""
    commands = [('ordinary cast', [rds, 'ordinary.rds'], os.devnull, None)]
    refused = []
    for number, (_, _, too_large) in enumerate(RDS2CAST_RECORDINGS):
        for format_, options in (('cast', []), ('svg', ['--svg'])):
            name = '%s %d' % (format_, number)
            commands.append((name, [rds, *options, 'heavy%d.rds' % number], os.devnull, None))
            if format_ in too_large:
                refused.append(name)
    t = interleaved(work, commands, runs, refused=refused)
    for number, (what, _, too_large) in enumerate(RDS2CAST_RECORDINGS):
        for format_ in ('cast', 'svg'):
            name = '%s %d' % (format_, number)
            r = statistics.median(x / y for x, y in zip(t[name], t['ordinary cast']))
            table.add(CACHED, 'rds2cast %s, %s%s' % ('--svg' if format_ == 'svg' else 'cast', what,
                                            ' (refused)' if format_ in too_large else ''),
                      spread_ms(t[name]), 'ordinary cast ' + spread_ms(t['ordinary cast']), '%.2fx' % r,
                      '<= %gx' % RDS2CAST_TARGET, r <= RDS2CAST_TARGET)
    # At rest: a recording of almost nothing, in each format; the heavy
    # recordings' peaks in all and above the rest of their format.
    rest = {}
    for format_, options in (('cast', []), ('svg', ['--svg']), ('gif', ['--gif'])):
        rest[format_] = peak_kb(work, [rds, *options, 'example.rds'])
        libraries = loaded_libraries([rds, *options, os.path.join(work, 'example.rds')])
        table.add(CACHED, 'memory at rest, rds2cast %s of 4 rows' % format_,
                  '%d KiB, %d libraries' % (rest[format_], libraries),
                  'stated %d KiB' % RDS2CAST_REST_KIB[format_],
                  '%.2fx' % (rest[format_] / RDS2CAST_REST_KIB[format_]), '<= 1x',
                  rest[format_] <= RDS2CAST_REST_KIB[format_])
    heavy = [(format_, options, 'heavy%d.rds' % number, what, format_ in too_large)
             for number, (what, _, too_large) in enumerate(RDS2CAST_RECORDINGS)
             for format_, options in (('cast', []), ('svg', ['--svg']))]
    heavy.append(('gif', ['--gif'], 'noise110.rds', '110 frames of noise', False))
    for format_, options, name, what, refused in heavy:
        kb = peak_kb(work, [rds, *options, name], status=1 if refused else 0)
        label = '%s, %s' % ('--' + format_ if format_ != 'cast' else 'cast', what)
        r = kb / RDS2CAST_MEMORY_KIB[format_]
        table.add(CACHED, 'peak memory, rds2cast ' + label, '%d KiB' % kb,
                  'stated %d KiB' % RDS2CAST_MEMORY_KIB[format_],
                  '%.2fx' % r, '<= 1x', r <= 1)
        more = kb - rest[format_]
        table.add(CACHED, 'memory over rest, rds2cast ' + label, '%d KiB' % more,
                  'stated %d KiB' % RDS2CAST_MORE_KIB, '%.2fx' % (more / RDS2CAST_MORE_KIB), '<= 1x',
                  more <= RDS2CAST_MORE_KIB)


def then(*steps):
    """The steps one after the other, as one before-hook."""
    def run():
        for step in steps:
            step()
    return run


def measure(k, static, work, frames, runs, floor=None):
    for kind, _, _, _ in KINDS:
        generate(os.path.join(work, kind + '.txt'), '--kind', kind, '--frames', str(frames))
        generate(os.path.join(work, kind + '-rows.txt'), '--kind', kind, '--frames', str(frames), '--stacked')
        # The read-back state's own copy, so that dropping its pages never
        # touches the cached state's file.
        shutil.copyfile(os.path.join(work, kind + '.txt'), os.path.join(work, 'disk-' + kind + '.txt'))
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

    def path(name):
        return os.path.join(work, name)

    # The recordings that /V plays, and a check that the runs timed do the
    # whole work: each recording and its playback hold exactly what the
    # default mode draws.
    for kind, _, _, _ in KINDS:
        for prefix in ('', 'disk-'):
            no_recording(prefix + kind)()
            shown = run_quietly(work, [k, prefix + kind + '.txt'])
            run_quietly(work, [k, '/S', prefix + kind + '.txt'])
            with open(path(prefix + kind + '.rds'), 'rb') as f:
                recorded = f.read()
            if recorded != shown + b'\x1a':
                fail('the recording of %s differs from what the default mode drew' % kind)
            if run_quietly(work, [k, '/V', prefix + kind + '.rds']) != shown:
                fail('the playback of %s differs from what the default mode drew' % kind)
        print('%s: %d frames of 39 x 125 digits, %.1f MB; recording %.1f MB'
              % (kind, frames, os.path.getsize(path(kind + '.txt')) / 1e6, len(recorded) / 1e6))
    drop_pages(path('disk-band.txt'))
    print('page cache: POSIX_FADV_DONTNEED leaves %d of %d bytes of a map (fincore)'
          % (resident_bytes(path('disk-band.txt')), os.path.getsize(path('disk-band.txt'))))
    no_recording('small')()
    run_quietly(work, [k, '/S', 'small.txt'])
    rds = make_rds2cast_recordings(k, work, no_recording)
    print('kiroman %s' % k)

    # Every /S run starts without a recording, so that none asks before
    # overwriting, and the floor's as well, so that neither truncates an old
    # one inside the timed run; the removal is not timed. Names carry their
    # state: 'cached band', 'read back band'.
    commands = []
    for kind, _, _, _ in KINDS:
        for state, prefix in ((CACHED, ''), (DISK, 'disk-')):
            txt = prefix + kind + '.txt'
            name = '%s %s' % (state, kind)
            commands += [(name, [k, txt], os.devnull, ready(state, path(txt))),
                         ('cat ' + name, ['cat', txt], os.devnull, ready(state, path(txt))),
                         ('/S ' + name, [k, '/S', txt], os.devnull,
                          then(no_recording(prefix + kind), ready(state, path(txt))))]
            if floor:
                commands += [('floor ' + name, [floor, txt], os.devnull, ready(state, path(txt))),
                             ('floor /S ' + name, [floor, '-s', txt, 'floor.rds'], os.devnull,
                              then(no_recording('floor'), ready(state, path(txt))))]
        commands += [('aa3d ' + kind, ['aa3d', '-s', '10', '-w', '140'], kind + '-rows.txt', None),
                     # A plain write of the same recording into a new file,
                     # the recording itself in the cache.
                     ('write ' + kind, ['cat', kind + '.rds'], os.devnull,
                      then(no_recording('copy'), Cached(path(kind + '.rds'))), 'copy.rds')]
    for kind, _ in PLAYED:
        # Cached, the recording that /S has just written again in the same
        # round; read back, a copy that no run writes, as a recording saved
        # earlier is (just written, a virtual disk may still be busy with it).
        shutil.copyfile(path('disk-' + kind + '.rds'), path('saved-' + kind + '.rds'))
        for state, prefix in ((CACHED, ''), (DISK, 'saved-')):
            rec = prefix + kind + '.rds'
            name = '%s %s' % (state, kind)
            commands += [('/V ' + name, [k, '/V', rec], os.devnull, ready(state, path(rec))),
                         ('cat rds ' + name, ['cat', rec], os.devnull, ready(state, path(rec)))]
            if floor:
                commands.append(('floor /V ' + name, [floor, '-v', rec], os.devnull, ready(state, path(rec))))
    blank = Cached(path('blank.txt'))
    commands += [('blank', [k, 'blank.txt'], os.devnull, blank),
                 ('cat blank', ['cat', 'blank.txt'], os.devnull, blank)]
    if floor:
        commands += [('floor blank', [floor, 'blank.txt'], os.devnull, blank),
                     ('floor -b blank', [floor, '-b', 'blank.txt'], os.devnull, blank)]
    load = os.getloadavg()[0]
    t = interleaved(work, commands, runs)
    print('%d cores, load average %.1f before the rounds, %.1f after (%d rounds)'
          % (os.cpu_count(), load, os.getloadavg()[0], runs))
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

    def spread_ratio(a, b):
        """'median (min..max)' of the per-round ratios."""
        rs = [x / y for x, y in zip(t[a], t[b])]
        return med(rs), '%.3fx (%.3f..%.3f)' % (med(rs), min(rs), max(rs))

    table = Table()
    states = (CACHED, DISK)
    if floor:
        for state in states:
            for kind, _, _, _ in KINDS:
                name = '%s %s' % (state, kind)
                r, shown = spread_ratio(name, 'floor ' + name)
                table.add(state, 'default mode vs the floor, %s' % kind, spread_ms(t[name]),
                          'floor ' + spread_ms(t['floor ' + name]), shown, '<= %gx' % FLOOR_TARGET,
                          r <= FLOOR_TARGET)
        for state in states:
            for kind, _ in PLAYED:
                name = '%s %s' % (state, kind)
                r, shown = spread_ratio('/V ' + name, 'floor /V ' + name)
                table.add(state, "/V vs the floor's /V, %s" % kind, spread_ms(t['/V ' + name]),
                          'floor ' + spread_ms(t['floor /V ' + name]), shown, '<= %gx' % FLOOR_TARGET,
                          r <= FLOOR_TARGET)
    for state in states:
        for kind, _, _, _ in KINDS:
            name = '%s %s' % (state, kind)
            rs = [x / (y + z) for x, y, z in zip(t['/S ' + name], t[name], t['write ' + kind])]
            r = med(rs)
            table.add(state, '/S vs default + plain write, %s' % kind, spread_ms(t['/S ' + name]),
                      'default %.1f + write %.1f ms' % (med(t[name]) * 1e3, med(t['write ' + kind]) * 1e3),
                      '%.3fx (%.3f..%.3f)' % (r, min(rs), max(rs)), '<= %gx' % WRITE_TARGET, r <= WRITE_TARGET)
    for state in states:
        for kind, most, _, _ in KINDS:
            name = '%s %s' % (state, kind)
            r = ratio(name, 'cat ' + name)
            table.add(state, 'default mode vs cat, %s' % kind, spread_ms(t[name]),
                      'cat ' + spread_ms(t['cat ' + name]), '%.2fx' % r, '<= %gx' % most, r <= most)
    for kind, _, least, _ in KINDS:
        name = '%s %s' % (CACHED, kind)
        r = ratio('aa3d ' + kind, name)
        table.add(CACHED, 'default mode vs aa3d, %s' % kind, spread_ms(t[name]),
                  'aa3d ' + spread_ms(t['aa3d ' + kind]), '%.1fx faster' % r, '>= %gx faster' % least, r >= least)
    for state in states:
        for kind, _, _, most in KINDS:
            name = '%s %s' % (state, kind)
            r = ratio('/S ' + name, name)
            table.add(state, '/S vs default mode, %s' % kind, spread_ms(t['/S ' + name]),
                      'default ' + spread_ms(t[name]), '%.2fx' % r, '<= %gx' % most, r <= most)
    for state in states:
        for kind, most in PLAYED:
            name = '%s %s' % (state, kind)
            r = ratio('/V ' + name, 'cat rds ' + name)
            table.add(state, '/V vs cat of the recording, %s' % kind, spread_ms(t['/V ' + name]),
                      'cat ' + spread_ms(t['cat rds ' + name]), '%.2fx' % r, '<= %gx' % most, r <= most)
    if floor:
        for state in states:
            for kind, _, _, _ in KINDS:
                name = '%s %s' % (state, kind)
                r = ratio('floor ' + name, 'cat ' + name)
                table.add(state, '(floor) minimal program vs cat, %s' % kind, 'kiroman %.2fx the floor'
                          % ratio(name, 'floor ' + name), 'floor ' + spread_ms(t['floor ' + name]), '%.2fx' % r,
                          '(floor)', True)
        for state in states:
            for kind, _, _, _ in KINDS:
                name = '%s %s' % (state, kind)
                r = ratio('floor /S ' + name, 'floor ' + name)
                table.add(state, '(floor) its /S vs its default, %s' % kind,
                          'floor ' + spread_ms(t['floor /S ' + name]), 'floor ' + spread_ms(t['floor ' + name]),
                          '%.2fx' % r, '(floor)', True)
        for state in states:
            for kind, _ in PLAYED:
                name = '%s %s' % (state, kind)
                r = ratio('floor /V ' + name, 'cat rds ' + name)
                table.add(state, '(floor) its /V vs cat of the recording, %s' % kind,
                          'floor ' + spread_ms(t['floor /V ' + name]), 'cat ' + spread_ms(t['cat rds ' + name]),
                          '%.2fx' % r, '(floor)', True)
    r = ratio('blank', 'cat blank')
    table.add(CACHED, '100 MB of blank lines vs cat of them', spread_ms(t['blank']),
              'cat ' + spread_ms(t['cat blank']), '%.2fx' % r, '<= %gx' % BLANK_TARGET, r <= BLANK_TARGET)
    if floor:
        for what, name in (('mapped', 'floor blank'), ('read', 'floor -b blank')):
            r = ratio(name, 'cat blank')
            f = ratio('blank', name)
            table.add(CACHED, '(floor) blank lines %s vs cat of them' % what, 'kiroman %.2fx the floor' % f,
                      'floor ' + spread_ms(t[name]), '%.2fx' % r, '(floor)', True)
    r = med(s['kiroman']) / med(s['aa3d'])
    table.add(CACHED, '/P start-up vs aa3d, worked example', quartiles_us(s['kiroman']),
              'aa3d ' + quartiles_us(s['aa3d']), '%.3fx' % r, '<= 1x', r <= 1)
    if static:
        r = med(s['static']) / med(s['aa3d'])
        table.add(CACHED, '/P start-up of the static build vs aa3d', quartiles_us(s['static']),
                  'aa3d ' + quartiles_us(s['aa3d']), '%.3fx' % r, '<= 1x', r <= 1)
    r = med(s['kiroman']) / med(s['true'])
    table.add(CACHED, '/P start-up vs /bin/true', quartiles_us(s['kiroman']), 'true ' + quartiles_us(s['true']),
              '%.3fx' % r, '(floor)', True)

    cat_kb = peak_kb(work, ['cat', 'shapes.txt'])
    for what, argv, before in (('default mode', [k, 'shapes.txt'], None),
                               ('/S', [k, '/S', 'shapes.txt'], no_recording('shapes')),
                               ('/V', [k, '/V', 'shapes.rds'], None),
                               ('/P', [k, '/P', 'example.txt'], None)):
        kb = peak_kb(work, argv, before=before)
        r = kb / cat_kb
        table.add(CACHED, 'peak memory, ' + what, '%d KiB' % kb, 'cat %d KiB' % cat_kb, '%.2fx' % r, '<= 1.1x',
                  r <= 1.1)
    kb = peak_kb(work, ['aa3d', '-s', '10', '-w', '140'], stdin='shapes-rows.txt', runs=1)
    table.add(CACHED, 'peak memory, aa3d over the rows', '-', 'aa3d %d KiB' % kb, '%.2fx' % (kb / cat_kb),
              '(peer)', True)

    cpu, wall = cpu_share(work, [k, '/V1', 'small.rds'])
    share = cpu / wall * 100
    table.add(CACHED, '/V1 playback of 10 frames, CPU/wall', '%.1f ms CPU' % (cpu * 1e3), '%.2f s wall' % wall,
              '%.3f %%' % share, '< 1 %', share < 1)
    measure_rds2cast(rds, work, runs, table)
    print()
    print('cached runs whose file had to be read into the cache again first: %d' % Cached.warmed)
    table.show()


if __name__ == '__main__':
    main()
