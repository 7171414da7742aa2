#!/usr/bin/env python3
"""Checks the English catalog against the commands' own texts.

    check_translations.py SRC_DIR PO_FILE
    check_translations.py --self-test

Every text of a messages.def list under SRC_DIR must have an English
translation in PO_FILE that is a translation: its conversions (%s, %d) the
same and in the same order, its line breaks as many and the first and last
where the text has them, and ASCII only, so that it reads on any terminal.
The catalog holds no text the commands no longer have.
"""
import os
import re
import sys
import tempfile

TEXT = re.compile(r'^\s*[A-Z0-9]+_MESSAGE\(\s*\w+\s*,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)', re.M)
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
CONVERSION = re.compile(r'%[sd]')


def unescape(s):
    out = []
    i = 0
    while i < len(s):
        if s[i] == '\\' and i + 1 < len(s):
            out.append({'n': '\n', 't': '\t', '"': '"', '\\': '\\'}.get(s[i + 1], s[i + 1]))
            i += 2
        else:
            out.append(s[i])
            i += 1
    return ''.join(out)


def source_texts(src):
    texts = {}
    for top, _, files in os.walk(src):
        for name in files:
            if name != 'messages.def':
                continue
            path = os.path.join(top, name)
            with open(path, encoding='utf-8') as f:
                for m in TEXT.finditer(f.read()):
                    text = ''.join(unescape(part) for part in LITERAL.findall(m.group(1)))
                    texts.setdefault(text, os.path.relpath(path, src))
    return texts


def catalog(po):
    """{msgid: (msgstr, fuzzy)} of a .po file."""
    entries = {}
    with open(po, encoding='utf-8') as f:
        blocks = f.read().split('\n\n')
    for block in blocks:
        fuzzy = any(line.startswith('#,') and 'fuzzy' in line for line in block.splitlines())
        parts = {'msgid': [], 'msgstr': []}
        key = None
        for line in block.splitlines():
            if line.startswith('#'):
                continue
            m = re.match(r'^(msgid|msgstr)\s+(".*")$', line)
            if m:
                key = m.group(1)
                line = m.group(2)
            if key and line.startswith('"'):
                parts[key].append(unescape(line[1:-1]))
        if parts['msgid'] or parts['msgstr']:
            entries[''.join(parts['msgid'])] = (''.join(parts['msgstr']), fuzzy)
    entries.pop('', None)
    return entries


def leading(s):
    return len(s) - len(s.lstrip('\n'))


def trailing(s):
    return len(s) - len(s.rstrip('\n'))


def problems(src, po):
    found = []
    texts = source_texts(src)
    translations = catalog(po)
    for text, where in sorted(texts.items(), key=lambda t: t[1]):
        shown = repr(text)
        if text not in translations:
            found.append('%s: no translation of %s' % (where, shown))
            continue
        english, fuzzy = translations[text]
        if fuzzy or not english:
            found.append('%s: the translation of %s is %s' % (where, shown, 'fuzzy' if fuzzy else 'empty'))
            continue
        if CONVERSION.findall(english) != CONVERSION.findall(text):
            found.append('%s: %r has the conversions %s, its translation %s'
                         % (where, text, CONVERSION.findall(text), CONVERSION.findall(english)))
        if (english.count('\n'), leading(english), trailing(english)) != (text.count('\n'), leading(text), trailing(text)):
            found.append('%s: the translation of %s breaks its lines otherwise: %r' % (where, shown, english))
        if not english.isascii():
            found.append('%s: the translation of %s is not ASCII: %r' % (where, shown, english))
    for text in sorted(set(translations) - set(texts)):
        found.append('%s holds %r, which no command has any more' % (po, text))
    return found


def self_test():
    """The check fails on each fault it is there for, and passes a sound pair."""
    source = 'KIROMAN_MESSAGE(msg_a, "\\n%s が %d 個です．\\n")\nKIROMAN_MESSAGE(msg_b, "\\nは" "い\\n")\n'
    header = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'

    def po(a, b, extra=''):
        return header + 'msgid "\\n%%s が %%d 個です．\\n"\nmsgstr "%s"\n\nmsgid ""\n"\\n"\n"はい\\n"\nmsgstr "%s"\n%s' % (a, b, extra)

    cases = {
        'sound': (po('\\n%s is %d.\\n', '\\nyes\\n'), False),
        'a missing translation': (header + 'msgid "\\nはい\\n"\nmsgstr "\\nyes\\n"\n', True),
        'an empty translation': (po('', '\\nyes\\n'), True),
        'a dropped conversion': (po('\\n%s is many.\\n', '\\nyes\\n'), True),
        'reordered conversions': (po('\\n%d of %s.\\n', '\\nyes\\n'), True),
        'a lost line break': (po('%s is %d.\\n', '\\nyes\\n'), True),
        'a text no command has': (po('\\n%s is %d.\\n', '\\nyes\\n', '\nmsgid "gone"\nmsgstr "gone"\n'), True),
        'a fuzzy translation': (po('\\n%s is %d.\\n', '\\nyes\\n').replace('msgid "\\n%', '#, fuzzy\nmsgid "\\n%'), True),
    }
    failed = False
    for name, (text, should_fail) in cases.items():
        with tempfile.TemporaryDirectory() as work:
            os.mkdir(os.path.join(work, 'src'))
            with open(os.path.join(work, 'src', 'messages.def'), 'w', encoding='utf-8') as f:
                f.write(source)
            with open(os.path.join(work, 'en.po'), 'w', encoding='utf-8') as f:
                f.write(text)
            if bool(problems(os.path.join(work, 'src'), os.path.join(work, 'en.po'))) != should_fail:
                print('self-test: the check %s %s' % ('passes' if should_fail else 'fails', name))
                failed = True
    return failed


def main():
    if sys.argv[1:] == ['--self-test']:
        sys.exit(1 if self_test() else 0)
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    found = problems(sys.argv[1], sys.argv[2])
    for p in found:
        print(p)
    if found:
        sys.exit(1)
    print('every text of %s has its English translation' % sys.argv[1])


if __name__ == '__main__':
    main()
