#!/usr/bin/env python3
"""TOIlet's fonts that draw with shades and half and quarter blocks, as the
real toilet writes them, must give a map that shows the word: each letter
apart from the next, none a solid block, every cell as deep as the share of
its quarter of a character that is inked.

    shade_fonts.py KIROMAP
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from map_cases import art_map, blocks_of  # noqa: E402

WORD = 'KIRO'
FONTS = ['pagga', 'mono12', 'smblock']


def column_runs(rows):
    """The runs of columns that hold ink, left to right: one a letter."""
    inked = [any(r[x] != '0' for r in rows) for x in range(len(rows[0]))]
    return sum(1 for x, ink in enumerate(inked) if ink and (x == 0 or not inked[x - 1]))


def problems_of(font, kiromap):
    art = subprocess.run(['toilet', '-f', font, WORD], stdout=subprocess.PIPE, check=True, timeout=60).stdout
    done = subprocess.run([kiromap, '--art', '--margin=0'], input=art, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=60)
    blocks = blocks_of(done.stdout) if done.returncode == 0 else None
    if not blocks or len(blocks) != 1:
        return ['kiromap gave %r %r' % (done.stdout[:200], done.stderr)]
    rows = blocks[0]
    problems = []
    if done.stdout != art_map(art):
        problems.append('not the map its characters draw')
    letters = column_runs(rows)
    if letters != len(WORD):
        problems.append('%d runs of inked columns for the %d letters of %s' % (letters, len(WORD), WORD))
    inked = [[x for x, c in enumerate(r) if c != '0'] for r in rows]
    box = [r for r in rows if r.strip('0')]
    left = min(xs[0] for xs in inked if xs)
    right = max(xs[-1] for xs in inked if xs)
    share = sum(r[left:right + 1].count('0') == 0 for r in box) / len(box)
    ink = sum(len(r[left:right + 1]) - r[left:right + 1].count('0') for r in box) / (len(box) * (right - left + 1))
    if share > 0 or not 0.2 < ink < 0.8:
        problems.append('%.0f %% of the word\'s box inked, %.0f %% of its rows solid' % (100 * ink, 100 * share))
    print('%-8s %d x %d cells, %d letters apart, %.0f %% of the word\'s box inked' %
          (font, len(rows[0]), len(rows), letters, 100 * ink))
    for r in rows:
        print('  ' + r)
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    failed = False
    for font in FONTS:
        for problem in problems_of(font, os.path.abspath(sys.argv[1])):
            print('FAIL %s: %s' % (font, problem))
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
