#!/usr/bin/env python3
"""Runs the kiromap binary on every case of map_cases.py and compares the
exit status, standard error and standard output; a round-trip case sends
the map through the real kiroman (/P) and back through kiromap --reveal.

    run_cases.py KIROMAP KIROMAN [NAME-SUBSTRING | --group=GROUP ...]
    run_cases.py --groups

Windows binaries (ending in .exe) run under Wine, in the session of the
kiroman end-to-end table (tests/e2e/run_cases.py): a headless Wine in a
prefix of its own, on a Japanese system.
"""
import contextlib
import os
import runpy
import subprocess
import sys
import tempfile
import time
import types

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from map_cases import CASES, blocks_of  # noqa: E402


# By its path, under a name of its own: this file has the same name.
kiroman_runner = types.SimpleNamespace(
    **runpy.run_path(os.path.join(HERE, '..', 'e2e', 'run_cases.py'), run_name='kiroman_e2e_runner'))


# Runs a command and writes its peak resident memory (KiB) and the CPU
# seconds it used to a file: those of this wrapper's one child (a Wine
# process included), not of every child the table ran.
MEASURE_WRAPPER = ('import resource, subprocess, sys\n'
                   'status = subprocess.call(sys.argv[2:])\n'
                   'used = resource.getrusage(resource.RUSAGE_CHILDREN)\n'
                   'open(sys.argv[1], "w").write("%d %f" % (used.ru_maxrss, used.ru_utime + used.ru_stime))\n'
                   'sys.exit(status)\n')


def run(command, args, work, system, stdin=b'', stdout_to=None, stderr_to=None, measure=None, cpu=False):
    """The run's status, stdout and stderr; with a dict for `measure`, its
    seconds go into it, and on Linux its peak resident memory in MiB; with
    `cpu`, the CPU seconds it used (under Wine too)."""
    peak_file = None
    if measure is not None and (cpu or isinstance(system, kiroman_runner.Posix)):
        peak_file = os.path.join(os.fsdecode(work), '.peak-memory')
        command = [sys.executable, '-c', MEASURE_WRAPPER, peak_file] + command
    with contextlib.ExitStack() as stack:
        out = stack.enter_context(open(stdout_to, 'wb')) if stdout_to else subprocess.PIPE
        err = stack.enter_context(open(stderr_to, 'wb')) if stderr_to else subprocess.PIPE
        # In a session of its own, with no controlling terminal: the map's
        # size is then the same wherever the table runs.
        started = time.monotonic()
        done = subprocess.run(command + [system.arg(a) for a in args], cwd=work, input=stdin, stdout=out,
                              stderr=err, timeout=120, env=system.env, start_new_session=True)
    if measure is not None:
        measure['seconds'] = time.monotonic() - started
        if peak_file:
            with open(peak_file) as f:
                peak, cpu_seconds = f.read().split()
            os.remove(peak_file)
            measure['cpu_seconds'] = float(cpu_seconds)
            if isinstance(system, kiroman_runner.Posix):
                measure['max_rss_mib'] = int(peak) / 1024
    return done.returncode, done.stdout or b'', done.stderr or b''


def round_trip_problems(kiromap, kiroman, stdout, work, system):
    """Each block, listed by kiroman /P and revealed, must come back: the
    map's digit, or a space where the depth changes (a drop shows a dot, and
    a change may be read a cell early or late where the cells repeat so)."""
    problems = []
    for number, block in enumerate(blocks_of(stdout), 1):
        with open(system.path(work, 'block.txt'), 'wb') as f:
            f.write(''.join(r + '\r\n' for r in block).encode())
        status, listing, _ = run(kiroman, ['/P', 'block.txt'], work, system)
        if status != 0:
            return ['kiroman /P failed on block %d' % number]
        status, revealed, err = run(kiromap, ['--reveal'], work, system, stdin=listing)
        rows = blocks_of(revealed) if status == 0 else None
        if not rows or len(rows) != 1 or len(rows[0]) != len(block):
            return ['--reveal of block %d gave %r %r' % (number, revealed[:200], err)]
        for y, (made, back) in enumerate(zip(block, rows[0])):
            for x, (digit, got) in enumerate(zip(made, back)):
                near_change = made[max(0, x - 1):x + 2] != digit * len(made[max(0, x - 1):x + 2])
                if got != digit and not (near_change and got == ' '):
                    problems.append('block %d row %d column %d: %r for %r' % (number, y + 1, x + 1, got, digit))
            if len(made) != len(back):
                problems.append('block %d row %d: %d cells back for %d' % (number, y + 1, len(back), len(made)))
    return problems[:10]


class CompanionPosix(kiroman_runner.Posix):
    env = kiroman_runner.companion_environment()

    @staticmethod
    def written(expected):
        return kiroman_runner.as_companion_writes(expected)


def close_to(twin, share):
    """A check that the map is the twin's but for cells one digit off, at
    most `share` of them: what a lossy format does near an edge."""
    def check(stdout):
        mine, theirs = blocks_of(stdout), blocks_of(twin)
        if not mine or not theirs or [(len(b), len(b[0])) for b in mine] != [(len(b), len(b[0])) for b in theirs]:
            return 'not the twin\'s shape'
        cells = [(a, b) for m, t in zip(mine, theirs) for rm, rt in zip(m, t) for a, b in zip(rm, rt)]
        far = [(a, b) for a, b in cells if abs(int(a) - int(b)) > 1]
        near = [(a, b) for a, b in cells if a != b]
        if far or len(near) > share * len(cells):
            return '%d cells more than a digit off, %d of %d off' % (len(far), len(near), len(cells))
        return None
    return check


def output_problems(kiromap, case, work, system):
    """What is wrong with the files the run left: the output must hold what
    standard output gets, the files given stay as they were (but for the
    output), and nothing else is there: no file left beside a name."""
    problems = []
    given = dict(case.get('files', {}))
    output = case.get('output')
    if output:
        name, args = output
        given.pop(name, None)
        path = system.path(work, name)
        made = open(path, 'rb').read() if os.path.isfile(path) else None
        status, expected, _ = run(kiromap, args, work, system, case.get('stdin', b''))
        if status != 0 or made != expected:
            problems.append('%s holds %s, standard output gets %s' % (name, kiroman_runner.show(made),
                                                                     kiroman_runner.show(expected)))
    for name, content in given.items():
        with open(system.path(work, name), 'rb') as f:
            if f.read() != content:
                problems.append('%s was changed' % name)
    for name, target in case.get('links', {}).items():
        path = system.path(work, name)
        if not os.path.islink(path) or os.fsdecode(os.readlink(path)) != target:
            problems.append('the link %s was replaced' % name)
    expected_names = (set(case.get('files', {})) | set(case.get('dirs', [])) | set(case.get('links', {}))
                      | set(case.get('fifos', [])) | set(case.get('left', {})) | ({output[0]} if output else set()))
    there = set(os.fsdecode(n) for n in os.listdir(work))
    if there != {os.fsdecode(system.path(b'', n)) for n in expected_names}:
        problems.append('the directory holds %s' % sorted(there))
    return problems


def run_case(kiromap, kiroman, case, system):
    if case.get('posix_only') and not isinstance(system, kiroman_runner.Posix):
        return None, case['posix_only']
    if not isinstance(system, kiroman_runner.Posix):
        case = dict(case, **case.get('windows', {}))
    with tempfile.TemporaryDirectory(prefix='kiromap-e2e-') as work_dir:
        work = os.fsencode(work_dir)
        for name, content in case.get('files', {}).items():
            with open(system.path(work, name), 'wb') as f:
                f.write(content)
        for name in case.get('dirs', []):
            os.makedirs(system.path(work, name), exist_ok=True)
        for name, target in case.get('links', {}).items():
            os.symlink(target, system.path(work, name))
        for name in case.get('fifos', []):
            os.mkfifo(system.path(work, name))
        measured = {}
        try:
            status, stdout, stderr = run(kiromap, case['args'], work, system, case.get('stdin', b''),
                                         case.get('stdout_to'), case.get('stderr_to'), measured,
                                         'cpu_seconds' in case)
        except subprocess.TimeoutExpired:
            return ['timed out (the run hung)'], None
        written = getattr(system, 'written', lambda expected: expected)
        problems = []
        if case.get('seconds') and measured['seconds'] > case['seconds']:
            problems.append('took %.1f s, more than %d' % (measured['seconds'], case['seconds']))
        if 'cpu_seconds' in case and measured['cpu_seconds'] > case['cpu_seconds']:
            problems.append('used %.1f s of CPU, more than %g' % (measured['cpu_seconds'], case['cpu_seconds']))
        if case.get('max_rss_mib') and 'max_rss_mib' in measured:
            if measured['max_rss_mib'] > case['max_rss_mib']:
                problems.append('peak memory %d MiB, more than %d' % (measured['max_rss_mib'], case['max_rss_mib']))
        if status != case['status']:
            problems.append('status %d, expected %d' % (status, case['status']))
        if stderr != written(case['stderr']):
            problems.append('stderr differs:\n    got      %s\n    expected %s'
                            % (kiroman_runner.show(stderr), kiroman_runner.show(written(case['stderr']))))
        expected = case['stdout']
        if isinstance(expected, bytes):
            expected = written(expected)
        if isinstance(expected, tuple):
            before = list(expected[2]) if len(expected) > 2 else []
            parts = [run(kiromap, before + [name], work, system)[1] for name in expected[1]]
            if expected[0] == 'close to':
                expected = close_to(b'\r\n'.join(parts), expected[3])
            elif expected[0] == 'centred in':
                expected = b'\r\n'.join(centred(part, *expected[3]) for part in parts)
            else:
                expected = b'\r\n'.join(parts)
        if callable(expected):
            problem = expected(stdout)
            if problem:
                problems.append('stdout: %s: %s' % (problem, kiroman_runner.show(stdout, 300)))
        elif stdout != expected:
            problems.append('stdout differs:\n    got      %s\n    expected %s'
                            % (kiroman_runner.show(stdout), kiroman_runner.show(expected)))
        if 'output' in case or 'left' in case:
            problems += output_problems(kiromap, case, work, system)
        if case.get('round_trip') and not problems:
            problems += round_trip_problems(kiromap, kiroman, stdout, work, system)
        return problems, None


def centred(part, width, rows):
    """A map of one block centred in a block of width x rows of the far plane."""
    block = part.decode('ascii').split('\r\n')[:-1]
    top, left = (rows - len(block)) // 2, (width - len(block[0])) // 2
    lines = ['0' * width] * top + ['0' * left + r + '0' * (width - left - len(r)) for r in block]
    lines += ['0' * width] * (rows - len(lines))
    return ''.join(line + '\r\n' for line in lines).encode()


def run_cases(kiromap, kiroman, system, wanted):
    return kiroman_runner.run_table(CASES, lambda case: run_case(kiromap, kiroman, case, system), wanted)


def main():
    kiroman_runner.print_groups_if_asked(CASES)
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    kiromap, kiroman = (os.path.abspath(b) for b in sys.argv[1:3])
    wanted = sys.argv[3:]
    if kiromap.lower().endswith('.exe'):
        with kiroman_runner.wine_session() as (loader, system):
            status = run_cases(loader + [kiromap], loader + [kiroman], system, wanted)
    else:
        status = run_cases([kiromap], [kiroman], CompanionPosix(), wanted)
    sys.exit(status)


if __name__ == '__main__':
    main()
