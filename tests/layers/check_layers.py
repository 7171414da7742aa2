#!/usr/bin/env python3
"""Checks that the folders of src/ are layers with arrows pointing down.

    check_layers.py SRC_DIR
    check_layers.py --self-test

Every #include "folder/file" of a file in one folder of SRC_DIR names another
folder. The stereogram's own facts are the floor and include nothing of the
project; every folder may include them. The console stands on them alone;
the base includes only the console and the floor; the subsystems include the console, the
base and one another without a cycle; the folders on top (run/, and each
command's own folder) include anything below them and nothing of one
another. A folder not placed below fails the check, so a new one is placed
on purpose.
"""
import os
import re
import sys
import tempfile

LAYERS = {
    'stereogram': 0,
    'console': 1,
    'base': 2,
    'synth': 3, 'anim': 3, 'record': 3,
    'run': 4, 'kiromap': 4, 'rds2cast': 4,
}
SUBSYSTEM_LAYER = 3
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)


def includes(src):
    """{(from folder, to folder): [where]} for every include between folders."""
    edges = {}
    for top, _, files in os.walk(src):
        rel = os.path.relpath(top, src)
        if rel == '.':
            continue
        folder = rel.split(os.sep)[0]
        for name in files:
            if not name.endswith(('.h', '.cpp', '.def', '.inc')):
                continue
            path = os.path.join(top, name)
            with open(path, encoding='utf-8') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and m.group(1) != folder:
                        edges.setdefault((folder, m.group(1)), []).append(
                            '%s:%d' % (os.path.relpath(path, src), number))
    return edges


def cycle(edges):
    """A cycle in the folder graph as a list of folders, or None."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    state = {}

    def visit(node, path):
        state[node] = 'open'
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 'open':
                return path[path.index(nxt):] + [nxt] if nxt in path else [node, nxt]
            if nxt not in state:
                found = visit(nxt, path + [nxt])
                if found:
                    return found
        state[node] = 'done'
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def problems(src):
    found = []
    edges = includes(src)
    folders = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    for folder in sorted(folders - set(LAYERS)):
        found.append('%s/ is in no layer: place it in tests/layers/check_layers.py' % folder)
    for (a, b), where in sorted(edges.items()):
        if a not in LAYERS or b not in LAYERS:
            if b not in folders:
                found.append('%s includes %s/, which is no folder of src/ (%s)' % (a, b, where[0]))
            continue
        la, lb = LAYERS[a], LAYERS[b]
        if lb > la or (lb == la and la != SUBSYSTEM_LAYER):
            found.append('%s/ (layer %d) includes %s/ (layer %d): %s' % (a, la, b, lb, ', '.join(where)))
    loop = cycle(edges)
    if loop:
        found.append('the folders include one another in a cycle: %s' % ' -> '.join(loop))
    return found


def self_test():
    """The check fails on each fault it is there for, and passes a sound tree."""
    trees = {
        'sound': ({'stereogram/f.h': '', 'console/a.h': '#include "stereogram/f.h"\n',
                   'base/b.h': '#include "console/a.h"\n',
                   'synth/c.h': '#include "base/b.h"\n', 'anim/d.h': '#include "synth/c.h"\n',
                   'run/e.cpp': '#include "anim/d.h"\n#include "console/a.h"\n'}, False),
        'the floor reaching up': ({'stereogram/f.h': '#include "console/a.h"\n', 'console/a.h': ''}, True),
        'console reaching up': ({'console/a.h': '#include "base/b.h"\n', 'base/b.h': ''}, True),
        'run included from below': ({'run/r.h': '', 'record/p.cpp': '#include "run/r.h"\n'}, True),
        'subsystems in a cycle': ({'synth/a.h': '#include "record/b.h"\n',
                                   'record/b.h': '#include "synth/a.h"\n'}, True),
        'a folder in no layer': ({'extra/x.h': ''}, True),
    }
    failed = False
    for name, (files, should_fail) in trees.items():
        with tempfile.TemporaryDirectory() as src:
            for path, text in files.items():
                os.makedirs(os.path.join(src, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(src, path), 'w') as f:
                    f.write(text)
            if bool(problems(src)) != should_fail:
                print('self-test: the check %s a tree with %s' % ('passes' if should_fail else 'fails', name))
                failed = True
    return failed


def main():
    if sys.argv[1:] == ['--self-test']:
        sys.exit(1 if self_test() else 0)
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found = problems(sys.argv[1])
    for p in found:
        print(p)
    if found:
        sys.exit(1)
    print('the folders of %s are layers' % sys.argv[1])


if __name__ == '__main__':
    main()
