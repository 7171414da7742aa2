#!/usr/bin/env python3
"""Checks that the folders of src/ are layers with arrows pointing down.

    check_layers.py SRC_DIR
    check_layers.py --self-test

Every #include "folder/file" of a file in one folder of SRC_DIR names another
folder, and each folder stands on a floor (LAYERS): a file includes only
folders of lower floors. At the bottom, the stereogram's own facts, which
include nothing of the project; the byte kernels and the characters and
keys, which stand on them alone; then the operating system and its streams, what a terminal is given, the
run's console, the messages, and the run's records; then the subsystems,
which may also include one another without a cycle; and on top run/ and each
command's own folder, none including another. A folder on no floor fails
the check, so a new one is placed on purpose. The processor's vector types
stay inside the kernels' own .cpp files: no other file includes an
intrinsics header.

Within and across the folders, no file includes itself through others: a
file's header and its source (and the posix/ and windows/ sources of one
header) are one unit, and the units' #include "..." lines form no circle.
"""
import os
import re
import sys
import tempfile

LAYERS = {
    'stereogram': 0,
    'kernels': 1, 'text': 1, 'results': 1,
    'system': 2, 'system/loader': 2,
    'terminal': 3,
    'console': 4,
    'messages': 5,
    'base': 6,
    'synth': 7, 'anim': 7, 'record': 7,
    'kiromap/input': 7, 'kiromap/pictures': 7, 'kiromap/decoders': 7, 'kiromap/gif': 7, 'kiromap/clips': 7, 'kiromap/art': 7,
    'kiromap/depth': 7, 'kiromap/reveal': 7, 'kiromap/libav': 7,
    'rds2cast/picture': 7, 'rds2cast/writers': 7, 'rds2cast/gif': 7, 'rds2cast/conversion': 7,
    'library': 8,
    'run': 9, 'kiromap': 9, 'rds2cast': 9, 'page': 9,
}
SUBSYSTEM_LAYER = 7
# The most lines a room holds, its headers and sources together: past it, a
# room is split into rooms of its own.
MOST_ROOM_LINES = 1600
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)/[^"/]+"', re.M)
INTRINSICS = re.compile(r'^\s*#\s*include\s+<\w*intrin\.h>', re.M)
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Folders that hold one system's sources of a header in the folder above.
SYSTEM_FOLDERS = ('posix', 'windows', 'web')
# Folders of npm packages a room keeps for itself (their lock files), which
# hold no C++.
NPM_FOLDERS = ('player', 'packages')


def room(folder):
    """The room a folder belongs to: the deepest of its folders that stands
    on a floor (kiromap/clips/), else its top folder (a system's folder and
    the folders a room keeps for itself belong to the room above them)."""
    parts = folder.replace(os.sep, '/').split('/')
    for n in range(len(parts), 0, -1):
        if '/'.join(parts[:n]) in LAYERS:
            return '/'.join(parts[:n])
    return parts[0]


def unit(path):
    """The unit a file belongs to: its path without the extension, a
    system's folder left out (system/posix/terminal.cpp is system/terminal)."""
    parts = os.path.splitext(path.replace(os.sep, '/'))[0].split('/')
    return '/'.join(p for p in parts if p not in SYSTEM_FOLDERS)


def source_lines(src):
    """(path under SRC_DIR, line number, line) for every line of its sources."""
    for top, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp', '.def', '.inc')) or 'node_modules' in top:
                continue
            path = os.path.join(top, name)
            with open(path, encoding='utf-8') as f:
                for number, line in enumerate(f, 1):
                    yield os.path.relpath(path, src), number, line


def unit_includes(src):
    """{unit: {unit it includes: where}} over every file of SRC_DIR."""
    graph = {}
    for rel, number, line in source_lines(src):
        m = ANY_INCLUDE.match(line)
        if m and unit(m.group(1)) != unit(rel):
            graph.setdefault(unit(rel), {}).setdefault(unit(m.group(1)), '%s:%d' % (rel, number))
    return graph


def includes(src):
    """{(from folder, to folder): [where]} for every include between folders."""
    edges = {}
    for rel, number, line in source_lines(src):
        folder = room(os.path.dirname(rel))
        m = INCLUDE.match(line)
        if m and os.sep in rel and room(m.group(1)) != folder:
            edges.setdefault((folder, room(m.group(1))), []).append('%s:%d' % (rel, number))
    return edges


def room_lines(src):
    """{room: lines of its sources}, a system's own sources (posix/,
    windows/, web/) counted for the larger system only: a build holds one."""
    common, by_system = {}, {}
    for rel, _, _ in source_lines(src):
        if os.sep in rel:
            r = room(os.path.dirname(rel))
            system = [p for p in rel.split(os.sep) if p in SYSTEM_FOLDERS]
            if system:
                key = (r, system[0])
                by_system[key] = by_system.get(key, 0) + 1
            else:
                common[r] = common.get(r, 0) + 1
    for (r, _), count in by_system.items():
        common[r] = common.get(r, 0)
    return {r: count + max([n for (s, _), n in by_system.items() if s == r] or [0])
            for r, count in common.items()}


def intrinsics_outside_kernels(src):
    """Where a file other than a kernel's .cpp includes an intrinsics header."""
    return ['%s:%d' % (rel, number) for rel, number, line in source_lines(src)
            if INTRINSICS.match(line) and not (rel.split(os.sep)[0] == 'kernels' and rel.endswith('.cpp'))]


def cycle(graph):
    """A cycle of {node: {next node: where}} as a list of (node, where it
    reaches the next), or None."""
    state = {}

    def visit(node, path):
        state[node] = 'open'
        for nxt in sorted(graph.get(node, {})):
            step = path + [(node, graph[node][nxt])]
            if state.get(nxt) == 'open':
                start = [n for n, _ in step].index(nxt)
                return step[start:]
            if nxt not in state:
                found = visit(nxt, step)
                if found:
                    return found
        state[node] = 'done'
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def problems(src):
    found = []
    edges = includes(src)
    folders = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    for top, dirs, _ in os.walk(src):
        dirs[:] = [d for d in dirs if d != 'node_modules']
        for d in dirs:
            rel = os.path.relpath(os.path.join(top, d), src).replace(os.sep, '/')
            if (rel.count('/') and room(rel) == rel.split('/')[0] and
                    d not in SYSTEM_FOLDERS + NPM_FOLDERS):
                folders.add(rel)
    for folder in sorted(folders - set(LAYERS)):
        found.append('%s/ is in no layer: place it in tests/layers/check_layers.py' % folder)
    for r, count in sorted(room_lines(src).items()):
        if count > MOST_ROOM_LINES:
            found.append('%s/ holds %d lines, past %d: give it rooms of its own' % (r, count, MOST_ROOM_LINES))
    for (a, b), where in sorted(edges.items()):
        if a not in LAYERS or b not in LAYERS:
            if b not in folders:
                found.append('%s includes %s/, which is no folder of src/ (%s)' % (a, b, where[0]))
            continue
        la, lb = LAYERS[a], LAYERS[b]
        if lb > la or (lb == la and la != SUBSYSTEM_LAYER):
            found.append('%s/ (layer %d) includes %s/ (layer %d): %s' % (a, la, b, lb, ', '.join(where)))
    folder_graph = {}
    for (a, b), where in edges.items():
        folder_graph.setdefault(a, {})[b] = where[0]
    loop = cycle(folder_graph)
    if loop:
        found.append('the folders include one another in a cycle: %s' %
                     ' -> '.join([folder for folder, _ in loop] + [loop[0][0]]))
    for where in intrinsics_outside_kernels(src):
        found.append('%s includes an intrinsics header: vector code stays in src/kernels/*.cpp' % where)
    circle = cycle(unit_includes(src))
    if circle:
        found.append('the files include one another in a circle: %s' %
                     ' -> '.join('%s (%s)' % step for step in circle))
    return found


def self_test():
    """The check fails on each fault it is there for, and passes a sound tree."""
    trees = {
        'sound': ({'kernels/k.h': '', 'kernels/k.cpp': '#include <immintrin.h>\n', 'stereogram/f.h': '',
                   'console/a.h': '#include "kernels/k.h"\n#include "stereogram/f.h"\n',
                   'base/b.h': '#include "console/a.h"\n',
                   'synth/c.h': '#include "base/b.h"\n', 'anim/d.h': '#include "synth/c.h"\n',
                   'run/e.cpp': '#include "anim/d.h"\n#include "console/a.h"\n'}, False),
        'the floor reaching up': ({'stereogram/f.h': '#include "console/a.h"\n', 'console/a.h': ''}, True),
        'console reaching up': ({'console/a.h': '#include "base/b.h"\n', 'base/b.h': ''}, True),
        'kernels reaching up': ({'kernels/k.h': '#include "console/a.h"\n', 'console/a.h': ''}, True),
        'run included from below': ({'run/r.h': '', 'record/p.cpp': '#include "run/r.h"\n'}, True),
        'subsystems in a cycle': ({'synth/a.h': '#include "record/b.h"\n',
                                   'record/b.h': '#include "synth/a.h"\n'}, True),
        'a folder in no layer': ({'extra/x.h': ''}, True),
        'a room in no layer': ({'synth/extra/x.h': ''}, True),
        'a room reaching up to its command': ({'kiromap/depth/d.h': '#include "kiromap/m.h"\n',
                                               'kiromap/m.h': ''}, True),
        'a command reaching into its rooms': ({'kiromap/m.h': '#include "kiromap/depth/d.h"\n',
                                               'kiromap/depth/d.h': '#include "base/b.h"\n',
                                               'base/b.h': ''}, False),
        'the library reaching up': ({'library/l.h': '#include "run/r.h"\n', 'run/r.h': ''}, True),
        'a room too large': ({'synth/big.cpp': '\n' * (MOST_ROOM_LINES + 1)}, True),
        'intrinsics in a header': ({'kernels/k.h': '#include <emmintrin.h>\n'}, True),
        'intrinsics outside the kernels': ({'base/b.cpp': '#include <immintrin.h>\n'}, True),
        'files of one folder in a circle': ({'console/a.h': '', 'console/a.cpp': '#include "console/b.h"\n',
                                             'console/b.h': '', 'console/b.cpp': '#include "console/a.h"\n'},
                                            True),
        "a system's source in a circle": ({'console/t.h': '', 'console/posix/t.cpp': '#include "console/s.h"\n',
                                           'console/s.h': '', 'console/s.cpp': '#include "console/t.h"\n'},
                                          True),
        'a source that includes its own header': ({'console/a.h': '', 'console/a.cpp': '#include "console/a.h"\n',
                                                   'console/posix/a.cpp': '#include "console/a.h"\n'}, False),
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
    floors = {}
    for r, count in room_lines(sys.argv[1]).items():
        floors.setdefault(LAYERS.get(r, -1), []).append('%s/ (%d lines)' % (r, count))
    for floor in sorted(floors, reverse=True):
        print('floor %d: %s' % (floor, ', '.join(sorted(floors[floor]))))
    print('the folders of %s are layers' % sys.argv[1])


if __name__ == '__main__':
    main()
