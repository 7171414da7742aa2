#!/usr/bin/env python3
"""Plants faults in the code one at a time and requires the tests to catch
each: a fault that the tests let through is a test missing.

    plant_faults.py [--jobs N] [--only NAME] [--keep DIR]

Works in a scratch worktree of HEAD (the tree it is run from is not
touched): builds it once, then for each fault of FAULTS changes the one
place, builds again, runs the tests that name it, and puts the place back.
A fault whose text is not found exactly once fails the run too, so that a
fault that no longer applies is mended rather than counted as caught. Not
a test (it builds once a fault): run it after a change that moves or
removes tests.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# The tests of each command, as ctest -R patterns: the unit tests (named
# Suite.Case) and the tables and runs of the command as a process.
KIROMAN = r'^[A-Z]|end_to_end|^process$|^terminal\.|fuzz_corpus\.(depth|play|command)'
KIROMAP = r'^[A-Z]|^kiromap|companion|fuzz_corpus\.kiromap'
RDS2CAST = r'^[A-Z]|^rds2cast|companion|fuzz_corpus\.rds2cast'

# name: (file, the text as it stands, the text of the fault, the tests that
# must catch it)
FAULTS = {
    'a bad digit ends with status 0': (
        'src/base/ending.cpp',
        '{Restore::unless_listing, say_bad_data, true, false, 1, Failed::depth_data_bad',
        '{Restore::unless_listing, say_bad_data, true, false, 0, Failed::depth_data_bad',
        KIROMAN),
    'the end of the input leaves the screen as it is': (
        'src/base/ending.cpp',
        '{Restore::always, nullptr, false, false, 0, Failed::nothing',
        '{Restore::never, nullptr, false, false, 0, Failed::nothing',
        KIROMAN),
    'a declined overwrite is not said to be stopped': (
        'src/base/ending.cpp',
        '{Restore::never, nullptr, true, false, 1, Failed::overwrite_declined',
        '{Restore::never, nullptr, false, false, 1, Failed::overwrite_declined',
        KIROMAN),
    'a recording that was not written whole does not fail the run': (
        'src/base/ending.cpp',
        '        status = 1;\n    }\n    close_input',
        '    }\n    close_input',
        KIROMAN),
    'a pause woken early does not sleep on': (
        'src/console/pause.cpp',
        '        refresh_screen();\n    }\n    return true;',
        '        refresh_screen();\n        break;\n    }\n    return true;',
        KIROMAN),
    'a break does not cut a pause short': (
        'src/console/pause.cpp',
        '        if (drawing_halted())\n            return false;\n',
        '',
        KIROMAN),
    'an open cut short by a stop is given up': (
        'src/console/files.cpp',
        '        if (break_came())\n            return SourceOpen::interrupted;',
        '        return SourceOpen::interrupted;',
        KIROMAN),
    'a recording made at the source empties it': (
        'src/console/files.cpp',
        '    if (!beside) {\n        if (source',
        '    if (!beside) {\n        truncate_file(fd);\n        if (source',
        KIROMAN),
    'a recording made at the source is left open': (
        'src/console/files.cpp',
        '            close_descriptor(fd);\n            return RecordingCreation::is_source;',
        '            return RecordingCreation::is_source;',
        KIROMAN),
    'a directory opens as a source': (
        'src/console/files.cpp',
        '    if (is_directory(fd)) {',
        '    if (false) {',
        KIROMAN),
    'a line in place is not measured again': (
        'src/console/screen.cpp',
        '    // resized.\n    measure_terminal();\n',
        '    // resized.\n',
        KIROMAN + '|' + KIROMAP),
    'a break met at a key is not taken there': (
        'src/base/frame_pause.cpp',
        '        if (key == no_key_run_halted && !run_goes_on(run))\n            return false;\n',
        '',
        KIROMAN),
    'a break leaves the recording open': (
        'src/base/ending.cpp',
        '        begin_ending(*recording);\n    close_recording();',
        '        begin_ending(*recording);',
        KIROMAN),
    'a real break by SIGTERM is not caught': (
        'src/system/posix/terminal.cpp',
        'SIGINT,    SIGTERM, SIGHUP,',
        'SIGINT,    SIGHUP,',
        KIROMAN),
    'a real break stays held back once caught': (
        'src/system/posix/terminal.cpp',
        '    catch_signal(SIGWINCH, note_resize);\n    sigprocmask(SIG_SETMASK, &before, nullptr);',
        '    catch_signal(SIGWINCH, note_resize);',
        KIROMAN),
    'the drawing goes on after a real break': (
        'src/console/screen.cpp',
        '    return break_came() || failure_halted_drawing();',
        '    return failure_halted_drawing();',
        KIROMAN),
    'an open cut short is tried again after a real break': (
        'src/console/files.cpp',
        '        if (break_came())\n            return SourceOpen::interrupted;',
        '        if (false)\n            return SourceOpen::interrupted;',
        KIROMAN),
    'a bad digit is passed over': (
        'src/synth/synthesis.cpp',
        "        if (line[col] != '\\n')\n            return end_run(run, RunEnd::data_error, col);",
        '',
        KIROMAN),
    'a read error in playback is passed over': (
        'src/record/playback.cpp',
        '        if (stored < 0)\n            return end_run(run, RunEnd::read_error);',
        '',
        KIROMAN),
    'a read error of the map is passed over': (
        'src/base/line_reader.cpp',
        '    if (stored < 0)\n        return end_run(run, RunEnd::read_error);',
        '',
        KIROMAN),
    'the end of a map sought in a block fails the run': (
        'src/synth/source_reader.cpp',
        '            return end_run(run, RunEnd::input_ended);\n    }\n    return true;',
        '            return end_run(run, RunEnd::read_error);\n    }\n    return true;',
        KIROMAN),
    'a call of the library starts on the run the last one left': (
        'src/library/stereograms.cpp',
        '    new (&call_run) Run();',
        '',
        KIROMAN),
    'memory that runs out while a map is made is no failure': (
        'src/kiromap/make_map.cpp',
        '        failure.what = Failed::out_of_memory;\n        return failure;',
        '        return failure;',
        KIROMAP),
    "libpng's words are not kept with its failure": (
        'src/kiromap/decoders/png_decoder.cpp',
        '            keep_reason(read.failure, said.reason);\n',
        '',
        KIROMAP),
    "a picture past what the decoder's threads hold is not refused": (
        'src/kiromap/clips/decoder_threads.cpp',
        'if (too_large || decoder_threads(width, height) < d.threads) {',
        'if (too_large) {',
        KIROMAP),
    "the library's depth map ends its lines in LF": (
        'src/library/depth_maps.cpp',
        '!sink.write("\\r\\n", 2)',
        '!sink.write("\\n", 1)',
        KIROMAP),
    'decoded pixels are taken without their colours': (
        'src/library/depth_maps.cpp',
        'start_frame(builder, width, height, true);',
        'start_frame(builder, width, height, false);',
        KIROMAP),
    'a recording cut short is taken as no recording': (
        'src/rds2cast/conversion/conversion.cpp',
        '        return failure_of(Failed::recording_cut_short);',
        '        return failure_of(Failed::not_a_recording);',
        RDS2CAST),
    'a cast over the limit is made all the same': (
        'src/rds2cast/conversion/conversion.cpp',
        '    if (!failure && out.size() > output_limit)',
        '    if (false)',
        RDS2CAST),
    'a sink that takes nothing is no failure of the cast': (
        'src/library/casts.cpp',
        '    if (!failure && !out.write(made.data(), made.size()))',
        '    if (!failure && !out.write(made.data(), made.size()) && false)',
        RDS2CAST),
    "a cast's failure names no input": (
        'src/library/casts.cpp',
        '        outcome.failure.input = options.name.c_str();\n',
        '',
        RDS2CAST),
    'the GIF is no option of the command line': (
        'src/rds2cast/conversion/cast_formats.def',
        'KIROMAN_CAST_FORMAT(gif, "--gif",',
        'KIROMAN_CAST_FORMAT(gif, "",',
        RDS2CAST),
    'a row shown before is redrawn all the same': (
        'src/anim/animation.cpp',
        '            redrawn[i] = !frames.same_as_shown[i] &&',
        '            redrawn[i] = true ||',
        KIROMAN),
}


def run(command, **kwargs):
    return subprocess.run(command, check=False, **kwargs)


def must(command, **kwargs):
    result = run(command, **kwargs)
    if result.returncode != 0:
        sys.exit('plant_faults.py: %s failed' % ' '.join(command))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--jobs', type=int, default=os.cpu_count() or 2)
    parser.add_argument('--only', help='the faults whose names hold this')
    parser.add_argument('--keep', help='the scratch worktree here, kept after the run')
    args = parser.parse_args()
    top = subprocess.run(['git', 'rev-parse', '--show-toplevel'], check=True,
                         stdout=subprocess.PIPE).stdout.decode().strip()
    faults = {n: f for n, f in FAULTS.items() if not args.only or args.only in n}
    scratch = args.keep or tempfile.mkdtemp(prefix='planted-')
    if os.path.exists(scratch) and os.listdir(scratch):
        shutil.rmtree(scratch)
    must(['git', '-C', top, 'worktree', 'add', '--detach', scratch, 'HEAD'], stdout=subprocess.DEVNULL)
    player = os.path.join(top, 'src/rds2cast/player/node_modules')
    if os.path.isdir(player):
        shutil.copytree(player, os.path.join(scratch, 'src/rds2cast/player/node_modules'))
    build = os.path.join(scratch, 'build')
    survived, stale = [], []
    try:
        must(['cmake', '-S', scratch, '-B', build], stdout=subprocess.DEVNULL)
        must(['cmake', '--build', build, '-j', str(args.jobs)], stdout=subprocess.DEVNULL)
        for name, (path, sound, fault, tests) in sorted(faults.items()):
            file = os.path.join(scratch, path)
            if not os.path.isfile(file):
                stale.append(name)
                print('STALE    %s: %s is no file' % (name, path))
                continue
            with open(file, encoding='utf-8') as f:
                text = f.read()
            if text.count(sound) != 1:
                stale.append(name)
                print('STALE    %s: its text stands %d times in %s' % (name, text.count(sound), path))
                continue
            try:
                with open(file, 'w', encoding='utf-8') as f:
                    f.write(text.replace(sound, fault))
                built = run(['cmake', '--build', build, '-j', str(args.jobs)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
                if not built:
                    stale.append(name)
                    print('STALE    %s: the tree does not build with it' % name)
                    continue
                caught = run(['ctest', '--test-dir', build, '-j', str(args.jobs), '-R', tests,
                                           '--stop-on-failure'], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL).returncode != 0
            finally:
                with open(file, 'w', encoding='utf-8') as f:
                    f.write(text)
            print('%s %s' % ('caught  ' if caught else 'SURVIVED', name))
            if not caught:
                survived.append(name)
    finally:
        if not args.keep:
            run(['git', '-C', top, 'worktree', 'remove', '--force', scratch])
    print('%d faults: %d caught, %d survived, %d stale' %
          (len(faults), len(faults) - len(survived) - len(stale), len(survived), len(stale)))
    sys.exit(1 if survived or stale else 0)


if __name__ == '__main__':
    main()
