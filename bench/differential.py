#!/usr/bin/env python3
"""Runs two builds of kiroman on the same random depth maps and recordings,
in every mode, and requires the same bytes of each: standard output, the
exit status and the recording left behind. For an optimised build against
the build before the change:

    differential.py [--maps N] [--seed S] BEFORE AFTER

The maps are made to meet the readers' edges as well as the common case:
rows of every width up to and past 125 digits, long runs and noise, rows
that repeat the row of two frames before (taken over) or of the frame
before, shorter and longer frames, more than 39 rows, blank lines (and CR
LF ones) between blocks, CR and 0x1A anywhere, a bad character, a last line
without its line feed, and maps long enough to cross many refills of the
reader's buffer. Each map runs in the default mode, /K (keys from a file),
/P, /S and /P /S; each recording made is played with /V and /V /K, and so
are random bytes with frame markers in them. Keys come from a file, so
that no pause waits. Not a test (it takes a minute): bench/README.md says
when to run it.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile


def random_row(rng, width):
    style = rng.random()
    digits = bytearray()
    while len(digits) < width:
        if style < 0.3:
            run = rng.randint(1, 4)  # noise
        elif style < 0.8:
            run = rng.randint(1, 60)  # shapes and bands
        else:
            run = width  # flat
        digits += bytes([48 + rng.randrange(10)]) * run
    return bytes(digits[:width])


def random_map(rng):
    frames = rng.choice([1, 2, 5, 30, 200, 2000])
    rows = rng.choice([1, 3, 20, 39, 39, 39, 41])
    width = rng.choice([1, 10, 24, 64, 100, 124, 125, 125])
    pool = [random_row(rng, rng.choice([width, width, rng.randint(1, 125)])) for _ in range(rng.randint(1, 12))]
    out = bytearray()
    history = []
    for f in range(frames):
        n = rows if rng.random() < 0.9 else rng.randint(1, 41)
        frame = []
        for r in range(n):
            p = rng.random()
            if len(history) >= 2 and r < len(history[-2]) and p < 0.4:
                row = history[-2][r]  # as two frames before: taken over
            elif history and r < len(history[-1]) and p < 0.7:
                row = history[-1][r]  # as the frame before
            elif p < 0.8:
                row = rng.choice(pool)
            else:
                row = random_row(rng, rng.randint(1, 125))
            frame.append(row)
        history.append(frame)
        out += b''.join(r + b'\n' for r in frame)
        out += rng.choice([b'\n', b'\n', b'\n\n\n', b'\r\n', b'\n' * rng.randint(1, 3000)])
    odd = rng.random()
    if odd < 0.5:
        # Now and then something the readers treat apart, somewhere.
        for _ in range(rng.randint(1, 4)):
            at = rng.randrange(len(out) + 1)
            thing = rng.choice([b'\r', b'\r\n', b'\x1a', b'x', b'\n', b'7' * rng.randint(120, 260), b'\n' * 200])
            out[at:at] = thing
    if rng.random() < 0.3:
        out = out.rstrip(b'\n')  # a last line without its line feed
    return bytes(out)


def random_recording(rng):
    pieces = [b'\x1b[1;1H\n', b'\x1b[2;1H@ABCDEFGHI\n', b'\n', b'abcdef\n', b'\x00', b'\r', b'\x1a', b'x' * 130,
              b'\x1b[2J\x1b[>5h', b'123456\n', b'\x1b[A\x1b[>5l\n']
    return b''.join(rng.choice(pieces) for _ in range(rng.randint(1, 3000)))


def run(binary, args, work, keys=b''):
    with open(os.path.join(work, 'keys'), 'wb') as f:
        f.write(keys)
    with open(os.path.join(work, 'keys'), 'rb') as k:
        done = subprocess.run([binary] + args, cwd=work, stdin=k, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120)
    return done.returncode, done.stdout, done.stderr


def compare(before, after, args, files, keys, work_a, work_b, what):
    results = []
    for binary, work in ((before, work_a), (after, work_b)):
        for name in os.listdir(work):
            os.remove(os.path.join(work, name))
        for name, data in files.items():
            with open(os.path.join(work, name), 'wb') as f:
                f.write(data)
        status, out, err = run(binary, args, work, keys)
        left = {}
        for name in sorted(os.listdir(work)):
            if name not in files and name != 'keys':
                with open(os.path.join(work, name), 'rb') as f:
                    left[name] = f.read()
        results.append((status, out, err, left))
    if results[0] != results[1]:
        keep = tempfile.mkdtemp(prefix='kiroman-differs-')
        for name, data in files.items():
            with open(os.path.join(keep, name), 'wb') as f:
                f.write(data)
        with open(os.path.join(keep, 'keys'), 'wb') as f:
            f.write(keys)
        (a, b) = results
        which = [n for n, x, y in zip(('status', 'stdout', 'stderr', 'files'), a, b) if x != y]
        sys.exit('%s: %s differ for %s (files kept in %s)' % (what, ', '.join(which), ' '.join(args), keep))
    return results[0]


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument('--maps', type=int, default=300)
    p.add_argument('--seed', type=int, default=1)
    p.add_argument('before')
    p.add_argument('after')
    a = p.parse_args()
    before, after = os.path.abspath(a.before), os.path.abspath(a.after)
    rng = random.Random(a.seed)
    work_a = tempfile.mkdtemp(prefix='kiroman-a-')
    work_b = tempfile.mkdtemp(prefix='kiroman-b-')
    runs = 0
    try:
        for i in range(a.maps):
            depth = random_map(rng)
            keys = bytes(rng.choice(b'ab\r') for _ in range(rng.randint(0, 40)))
            what = 'map %d (seed %d)' % (i, a.seed)
            for args in (['m.txt'], ['/K', 'm.txt'], ['/P', 'm.txt']):
                compare(before, after, args, {'m.txt': depth}, keys, work_a, work_b, what)
                runs += 1
            for args in (['/S', 'm.txt'], ['/P', '/S', 'm.txt']):
                status, _, _, left = compare(before, after, args, {'m.txt': depth}, keys, work_a, work_b, what)
                runs += 1
                if 'm.rds' in left:
                    for play in (['/V', 'm.rds'], ['/V', '/K', 'm.rds']):
                        compare(before, after, play, {'m.rds': left['m.rds']}, keys, work_a, work_b, what)
                        runs += 1
            recording = random_recording(rng)
            for play in (['/V', 'r.rds'], ['/V', '/K', 'r.rds']):
                compare(before, after, play, {'r.rds': recording}, keys, work_a, work_b, what)
                runs += 1
    finally:
        shutil.rmtree(work_a)
        shutil.rmtree(work_b)
    print('%d maps, %d runs of each build: the same bytes, statuses and recordings' % (a.maps, runs))


if __name__ == '__main__':
    main()
