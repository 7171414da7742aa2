#!/usr/bin/env python3
"""Runs the README's recording recipe, as a user would type it, twice in a
row from a clean tree, and checks that it worked both times and left the
tree as it was.

    run_recipe.py README SAMPLES KIROMAN RDS2CAST
    run_recipe.py --self-test README SAMPLES KIROMAN RDS2CAST

The tree is a copy of the samples beside a build/ folder that holds the two
commands; the recipe's mktemp folders are made under a TMPDIR of the test's
own. The recipe is the README's shell block that records with kiroman /S.
--self-test runs the recipe the README used to give (a recording in the
tree), which must fail the check.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

OLD_RECIPE = '''echo | ./build/kiroman /S samples/rising_square.txt > /dev/null
./build/rds2cast /V5 samples/rising_square.rds > rising_square.cast
./build/rds2cast --svg /V5 samples/rising_square.rds > rising_square.svg
'''


def recipe_of(readme):
    with open(readme, encoding='utf-8') as f:
        blocks = f.read().split('```')
    # The fenced blocks are the odd pieces.
    found = [b.split('\n', 1)[1] for b in blocks[1::2] if 'kiroman /S' in b]
    if len(found) != 1:
        sys.exit('the README has %d blocks that record with kiroman /S, not one' % len(found))
    return found[0]


def files_under(top):
    return sorted(os.path.relpath(os.path.join(d, n), top) for d, _, names in os.walk(top) for n in names)


def problems_of(recipe, samples, kiroman, rds2cast, shown):
    problems = []
    with tempfile.TemporaryDirectory(prefix='kiroman-recipe-') as work:
        tree = os.path.join(work, 'tree')
        made = os.path.join(work, 'tmp')
        shutil.copytree(samples, os.path.join(tree, 'samples'))
        os.makedirs(os.path.join(tree, 'build'))
        os.makedirs(made)
        for binary in kiroman, rds2cast:
            os.symlink(os.path.abspath(binary), os.path.join(tree, 'build', os.path.basename(binary)))
        tree_before = files_under(tree)
        env = dict(os.environ, TMPDIR=made)
        recordings = []
        for attempt in 1, 2:
            done = subprocess.run(['bash', '-e', '-c', recipe], cwd=tree, env=env, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=120)
            if done.returncode != 0:
                problems.append('run %d: status %d: %r' % (attempt, done.returncode, done.stderr[-300:]))
                continue
            if files_under(tree) != tree_before:
                problems.append('run %d left in the tree: %s'
                                % (attempt, sorted(set(files_under(tree)) - set(tree_before))))
            folders = sorted(os.listdir(made))
            if len(folders) != attempt:
                problems.append('run %d: %d folders made, expected %d' % (attempt, len(folders), attempt))
                continue
            newest = max((os.path.join(made, f) for f in folders), key=os.path.getmtime)
            try:
                with open(os.path.join(newest, 'rising_square.rds'), 'rb') as f:
                    recording = f.read()
                with open(os.path.join(newest, 'rising_square.cast'), 'rb') as f:
                    header = json.loads(f.readline())
                made_files = {}
                for kind in 'svg', 'gif', 'html':
                    with open(os.path.join(newest, 'rising_square.' + kind), 'rb') as f:
                        made_files[kind] = f.read()
            except (OSError, ValueError) as e:
                problems.append('run %d: %s' % (attempt, e))
                continue
            if not recording.startswith(b'\x1b[2J') or not recording.endswith(b'\x1a') or \
                    recording.count(b'\x1b[1;1H') < 2:
                problems.append('run %d: not a recording of the animation: %r' % (attempt, recording[:60]))
            if header.get('version') != 2 or header.get('title') != 'rising_square.rds':
                problems.append('run %d: the cast begins %r' % (attempt, header))
            # The SVG and the page are the README's bytes for bytes; the
            # GIF's glyphs are the font's and the library's of this machine.
            for kind in 'svg', 'html':
                if made_files[kind] != shown[kind]:
                    problems.append('run %d: the %s is not the one the README shows: %r'
                                    % (attempt, kind, made_files[kind][:60]))
            if not (made_files['gif'].startswith(b'GIF89a') and made_files['gif'].endswith(b';')):
                problems.append('run %d: not a whole GIF: %r' % (attempt, made_files['gif'][:60]))
            recordings.append(recording)
        if len(recordings) == 2 and recordings[0] != recordings[1]:
            problems.append('the second recording differs from the first')
    return problems


def main():
    args = sys.argv[1:]
    self_test = args[:1] == ['--self-test']
    if self_test:
        args = args[1:]
    if len(args) != 4:
        sys.exit(__doc__)
    readme, samples, kiroman, rds2cast = args
    # The README shows the SVG and the page that its recipe makes.
    shown = {}
    for kind in 'svg', 'html':
        with open(os.path.join(os.path.dirname(os.path.abspath(readme)), 'doc', 'rising_square.' + kind), 'rb') as f:
            shown[kind] = f.read()
    if self_test:
        problems = problems_of(OLD_RECIPE, samples, kiroman, rds2cast, shown)
        if not problems:
            sys.exit('the check passed the recipe that records in the tree')
        print('the recipe that records in the tree fails the check:\n  ' + '\n  '.join(problems))
        return
    problems = problems_of(recipe_of(readme), samples, kiroman, rds2cast, shown)
    for p in problems:
        print(p)
    if problems:
        sys.exit(1)
    print("the README's recipe worked twice and left the tree as it was")


if __name__ == '__main__':
    main()
