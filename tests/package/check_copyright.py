#!/usr/bin/env python3
"""Checks the Debian copyright file (machine-readable, DEP-5) against the
tree: each pattern of a Files paragraph names at least one file that is
there, and each licence that a Files paragraph names has its text, in the
paragraph or in a License paragraph of its own. It also checks that a
paragraph naming a file that is not there fails the check.

    check_copyright.py COPYRIGHT TOP
"""
import fnmatch
import os
import sys


def paragraphs(text):
    """Each paragraph as a dict of its fields, the text after a field's
    first line kept."""
    found = []
    for block in text.split('\n\n'):
        fields = {}
        name = None
        for line in block.splitlines():
            if line.startswith((' ', '\t')) and name:
                fields[name] += '\n' + line.strip()
            elif ':' in line:
                name, value = line.split(':', 1)
                fields[name] = value.strip()
        if fields:
            found.append(fields)
    return found


def files_of(top):
    for folder, subfolders, names in os.walk(top):
        rel = os.path.relpath(folder, top)
        if rel == '.':
            subfolders[:] = [s for s in subfolders if s != '.git' and not s.startswith('build')]
        for name in names:
            yield os.path.normpath(os.path.join(rel, name))


def problems(text, tree):
    found = []
    paras = paragraphs(text)
    texts = {p['License'].split('\n')[0] for p in paras if 'License' in p and 'Files' not in p and '\n' in p['License']}
    for p in paras:
        if 'Files' not in p:
            continue
        for pattern in p['Files'].split():
            # In this format * matches a / too, as fnmatch's does.
            if not any(fnmatch.fnmatchcase(f, pattern) for f in tree):
                found.append('Files: %s names no file of the tree' % pattern)
        first, _, own_text = p.get('License', '').partition('\n')
        if not own_text:
            for name in first.replace(' or ', ' and ').split(' and '):
                if name not in texts:
                    found.append('License: %s of Files: %s has no text' % (name, p['Files'].split()[0]))
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding='utf-8') as f:
        text = f.read()
    tree = list(files_of(sys.argv[2]))
    found = problems(text, tree)
    if not found:
        planted = text.rstrip('\n') + '\n\nFiles: stb/stb_image_resize.h\nCopyright: 2017 Sean Barrett\nLicense: Expat\n'
        if not problems(planted, tree):
            found.append('the check passes a paragraph for stb/stb_image_resize.h, which is not in the tree')
        planted = text.replace('License: Expat\n Permission', 'License: Expat-text\n Permission')
        if not problems(planted, tree):
            found.append('the check passes the Expat licence without its text')
    for problem in found:
        print(problem)
    sys.exit(1 if found else 0)


if __name__ == '__main__':
    main()
