#!/usr/bin/env python3
"""kiromap on video clips that ffmpeg makes here: a moving disc, a ramp that
brightens, and a cut with a scene change, in MP4/H.264, WebM/VP9 and
Matroska. Each frame must match the map kiromap makes of the same moment
exported as a PNG; the cut's options must give the frames expected; a clip
of variable frame rate, one whose timestamps do not start at 0, every bad
input with its message, a corrupt picture in the middle skipped, and the
progress line on a pseudo-terminal (and none in a pipe), and in tmux panes
of 40 and 80 columns: one line however often it is drawn, the terminal's
autowrap untouched by a break, a termination or a stop.

With --memcheck, only maps one to a few cells wide, made under valgrind:
the libraries' vector code writes past rows that narrow, which the
sanitizers cannot see (the libraries are not built with them).

With --bounds, only the clips whose bytes tell one thing and whose
pictures another, each made here: a size that grows to 8K midway, an edit
list that repeats a key picture, IVF headers that lie, a TS seek that
lands past the last key picture. They take the longest to make, and run
beside the rest.

    video.py KIROMAP [--memcheck | --bounds]
"""
import os
import pty
import runpy
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import pseudo_terminal  # noqa: E402
from clip_support import ENV, blocks_of, fail, failures, ffmpeg, message  # noqa: E402

TMUX = runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'terminal',
                                   'run_tmux_tests.py'), run_name='kiromap_video')

KIROMAP = sys.argv[1]


def kiromap(*args, stdin=None):
    return subprocess.run([KIROMAP, *args], input=stdin, capture_output=True, env=ENV, timeout=120)


# Sources at 30 frames a second, so that every tenth of a second is the
# moment of a picture and an export by time takes the same one.
DISC = "color=black:s=160x90:r=30:d=2,format=gray,geq=lum='if(lt((X-20-T*60)^2+(Y-45)^2\\,400)\\,255\\,0)'"
RAMP = "color=black:s=160x90:r=30:d=2,format=gray,geq=lum='T*100+X/4'"
SCENE = ("color=black:s=160x90:r=30:d=2,format=gray,"
         "geq=lum='if(lt(T\\,1)\\,if(lt(X\\,80)\\,230\\,20)\\,if(lt(Y\\,45)\\,20\\,230))'")
CONTAINERS = [('mp4', ['-c:v', 'libx264', '-pix_fmt', 'yuv420p']),
              ('webm', ['-c:v', 'libvpx-vp9', '-b:v', '0', '-crf', '20']),
              ('mkv', ['-c:v', 'libx264', '-pix_fmt', 'yuv420p'])]


def make_clip(folder, name, source, container, codec):
    path = os.path.join(folder, f'{name}.{container}')
    ffmpeg('-f', 'lavfi', '-i', source, *codec, path)
    return path


def cells_alike(a, b):
    same = sum(x == y for ra, rb in zip(a, b) for x, y in zip(ra, rb))
    return same, sum(len(r) for r in a)


def check_moments(folder, clips):
    """Each tenth of a second of the clip against its own export."""
    for path in clips:
        run = kiromap('--absolute', '--width', '40', path)
        frames = blocks_of(run.stdout)
        if run.returncode != 0 or len(frames) != 20:
            fail(f'{path}: 20 frames', f'{run.returncode} {len(frames)} {run.stderr!r}')
            continue
        for k in range(0, 20, 3):
            png = os.path.join(folder, 'moment.png')
            ffmpeg('-ss', f'{k / 10:.1f}', '-i', path, '-frames:v', '1', png)
            picture = blocks_of(kiromap('--absolute', '--width', '40', png).stdout)
            same, cells = cells_alike(frames[k], picture[0])
            if len(frames[k]) != len(picture[0]) or same * 100 < cells * 95:
                fail(f'{os.path.basename(path)} at {k / 10:.1f} s', f'{same} of {cells} cells alike')


def check_spread_over_clip(ramp):
    """The brightening ramp deepens frame by frame: one rule for the clip,
    not a spread of each frame (which would give every frame the same)."""
    frames = blocks_of(kiromap('--width', '40', ramp).stdout)
    means = [sum(int(d) for row in f for d in row) / sum(len(r) for r in f) for f in frames]
    if not (means[0] < means[-1] - 1 and all(b >= a - 0.1 for a, b in zip(means, means[1:]))):
        fail('the ramp brightens frame by frame', means)


def check_cut(disc):
    whole = blocks_of(kiromap('--width', '20', disc).stdout)
    cases = [([], list(range(20))),
             (['--fps', '5'], list(range(0, 20, 2))),
             (['--start', '1'], list(range(10, 20))),
             (['--duration', '0.5'], list(range(5))),
             (['--start', '0:01.2', '--duration', '0.35'], [12, 13, 14, 15]),
             (['--fps', '30', '--start', '1.5'], None)]
    for options, expected in cases:
        run = kiromap('--width', '20', *options, disc)
        frames = blocks_of(run.stdout)
        if expected is None:
            if len(frames) != 15 or frames[0] != whole[15] or frames[3] != whole[16]:
                fail(f'cut {options}', len(frames))
        elif frames != [whole[k] for k in expected]:
            fail(f'cut {options}', f'{len(frames)} frames, {run.stderr!r}')
    # Standard input, which cannot seek, gives the same frames.
    with open(disc, 'rb') as f:
        piped = blocks_of(kiromap('--width', '20', '--start', '1', '-', stdin=f.read()).stdout)
    if piped != whole[10:]:
        fail('a clip on standard input')


def check_variable_rate(folder):
    """Pictures of 0.28 s, 0.24 s and 0.48 s: black, grey, white (times
    that the concat demuxer keeps as they are)."""
    listing = os.path.join(folder, 'pictures.txt')
    with open(listing, 'w') as f:
        for grey, seconds in (('black', 0.28), ('gray', 0.24), ('white', 0.48)):
            png = os.path.join(folder, f'{grey}.png')
            ffmpeg('-f', 'lavfi', '-i', f'color={grey}:s=64x36', '-frames:v', '1', png)
            f.write(f"file '{png}'\nduration {seconds}\n")
        f.write(f"file '{png}'\n")
    expected = [0] * 3 + [1] * 3 + [2] * 4
    for name, extra in (('vfr.mkv', []), ('late.mp4', ['-output_ts_offset', '7'])):
        clip = os.path.join(folder, name)
        ffmpeg('-f', 'concat', '-safe', '0', '-i', listing, '-fps_mode', 'vfr', '-c:v', 'libx264',
               '-pix_fmt', 'yuv420p', *extra, clip)
        frames = blocks_of(kiromap('--absolute', '--width', '8', clip).stdout)
        got = [int(f[0][4]) for f in frames[:10]]
        if got != expected:
            fail(f'{name}: the picture shown at each moment', got)


def check_animated_png(folder):
    """An APNG gives each of its frames, not its first alone."""
    apng = os.path.join(folder, 'steps.png')
    ffmpeg('-f', 'lavfi', '-i', "color=black:s=32x18:r=10:d=0.5,format=gray,geq=lum='N*60'", '-f', 'apng', apng)
    frames = blocks_of(kiromap('--absolute', '--depth', '0-4', '--width', '8', apng).stdout)
    if [int(f[0][0]) for f in frames] != [0, 1, 2, 3, 4]:
        fail('an APNG, frame by frame', [f[0] for f in frames])


BAD = 'bad inputs'


def check_bad_inputs(folder, disc):
    audio = os.path.join(folder, 'sound.mka')
    ffmpeg('-f', 'lavfi', '-i', 'sine=d=1', audio)
    empty = os.path.join(folder, 'empty.mp4')
    ffmpeg('-f', 'lavfi', '-i', 'color=gray:s=64x36:r=10:d=1', '-frames:v', '0', '-c:v', 'libx264', empty)
    with open(disc, 'rb') as f:
        clip = f.read()
    cut_short = os.path.join(folder, 'short.mp4')
    with open(cut_short, 'wb') as f:
        f.write(clip[:len(clip) // 2])
    mkv = make_clip(folder, 'grey', 'color=gray:s=64x36:r=10:d=1', 'mkv', ['-c:v', 'libx264'])
    with open(mkv, 'rb') as f:
        data = f.read()
    unknown = os.path.join(folder, 'unknown.mkv')
    with open(unknown, 'wb') as f:
        f.write(data.replace(b'V_MPEG4/ISO/AVC', b'V_ZZZZZ/ISO/AVC'))
    long_clip = make_clip(folder, 'long', 'color=gray:s=64x36:r=1:d=101', 'mp4', ['-c:v', 'libx264'])
    live = subprocess.run(['ffmpeg', '-v', 'error', '-nostdin', '-f', 'lavfi', '-i', 'color=gray:s=64x36:r=5:d=101',
                           '-c:v', 'libx264', '-f', 'matroska', '-'], capture_output=True, check=True).stdout
    cases = [
        ([audio], f'\n{audio} には映像がありません．\n', None),
        ([empty], f'\n{empty} には映像がありません．\n', None),
        ([cut_short], f'\n{cut_short} のビデオが壊れているか，途中で切れています．\n', None),
        ([unknown], f'\n{unknown} の映像は読めない形式（コーデック）です．\n', None),
        (['--start', '5', disc], f'\n{disc} のビデオは --start の時刻までに終わっています．\n', None),
        (['--fps', '30', long_clip], f'\n{long_clip} からは 3030 面になり，多すぎます（3000 面まで）．'
                                     '--fps で 1 秒の面を減らすか，\n--start と --duration で一部を切り出して下さい．\n',
         None),
        (['--fps', '30', '-'], '\n- からは多すぎる面になります（3000 面まで）．'
                               '--fps で 1 秒の面を減らすか，\n--start と --duration で一部を切り出して下さい．\n', live),
        (['--fps', '31', disc], None, None),
        (['--start', '1:60', disc], None, None),
        (['--duration', '0', disc], None, None),
    ]
    for args, expected, stdin in cases:
        run = kiromap(*args, stdin=stdin)
        if run.returncode != 1 or run.stdout:
            fail(f'{BAD}: {args}', f'{run.returncode} {run.stdout[:40]!r}')
        elif expected is not None and run.stderr != message(expected):
            fail(f'{BAD}: {args}', run.stderr.decode('utf-8', 'replace'))
    # Within the bound, the same 101 s at 10 a second is written whole.
    if len(blocks_of(kiromap('--width', '4', long_clip).stdout)) != 1010:
        fail('101 seconds at 10 frames a second')


def measured_run(args, cpus=None, timeout=120):
    """The run's status, standard output and error, and its peak resident
    memory in KiB; on the given processors only, when given (the decoder's
    threads follow the processors that the process may run on). A run
    still going after the timeout, a guard against a hang, is killed."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.Popen([KIROMAP, *args], stdout=out, stderr=err, env=ENV,
                                preexec_fn=(lambda: os.sched_setaffinity(0, cpus)) if cpus else None)
        guard = threading.Timer(timeout, proc.kill)
        guard.start()
        _, status, usage = os.wait4(proc.pid, 0)
        guard.cancel()
        if os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGKILL:
            raise subprocess.TimeoutExpired(args, timeout)
        out.seek(0)
        err.seek(0)
        return os.waitstatus_to_exitcode(status), out.read(), err.read(), usage.ru_maxrss


def peak_memory_of(args):
    """The run's status, standard error and its peak resident memory in KiB."""
    status, _, err, peak = measured_run(args)
    return status, err, peak


def check_pictures_too_large(folder):
    """A header that tells 8200 x 8200 is refused by its size; a VP9
    stream whose header tells none, and whose first picture is 35585 x
    7187 (a fuzzer's find), is refused without a picture of that size
    ever allocated (it took some 850 MB)."""
    told = make_clip(folder, 'huge', 'color=gray:s=8200x8200:r=1:d=1', 'mkv', ['-c:v', 'ffv1', '-pix_fmt', 'gray'])
    untold = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fixtures', 'vp9-picture-past-any-bound.webm')
    for clip, expected in ((told, f'\n{told} のビデオの画面が大きすぎます（8200×8200 画素，一辺 8192 画素まで）．\n'),
                           (untold, None)):
        status, err, peak = peak_memory_of([clip])
        if status != 1 or (expected is not None and err != message(expected)):
            fail(f'{os.path.basename(clip)} refused', f'{status} {err.decode("utf-8", "replace")}')
        if peak > 200 * 1024:
            fail(f'{os.path.basename(clip)} refused within 200 MiB', f'{peak} KiB')


def check_size_switch(folder):
    """A TS of 2560 x 1440 (black) that turns 8192 x 8192 (white) midway.
    The decoder's threads were chosen for the first size, one for each
    640 x 360 up to the cores, and each came to hold 8K pictures (1.9 GB
    on 15 cores, 550 MB on 2). Run on 4 processors at most, so that the
    threads are as many on any machine of 2 or more, its peak stays near
    that of the 8K part alone, and every picture of both parts is shown."""
    parts = []
    for name, grey, size, seconds in (('small', 'black', '2560x1440', '1'), ('large', 'white', '8192x8192', '0.6')):
        parts.append(os.path.join(folder, f'{name}.ts'))
        ffmpeg('-f', 'lavfi', '-i', f'color={grey}:s={size}:r=10:d={seconds}', '-c:v', 'libx264', '-preset',
               'ultrafast', '-pix_fmt', 'yuv420p', parts[-1])
    listing = os.path.join(folder, 'parts.txt')
    with open(listing, 'w') as f:
        f.writelines(f"file '{part}'\n" for part in parts)
    switch = os.path.join(folder, 'switch.ts')
    ffmpeg('-f', 'concat', '-safe', '0', '-i', listing, '-c', 'copy', switch)
    cpus = set(sorted(os.sched_getaffinity(0))[:4])
    *_, alone = measured_run(['--absolute', '--width', '8', parts[1]], cpus)
    status, out, err, peak = measured_run(['--absolute', '--width', '8', switch], cpus)
    shown = [f[0][0] for f in blocks_of(out)]
    if status != 0 or len(shown) != 16 or shown != shown[:1] * 10 + shown[-1:] * 6 or shown[0] == shown[-1]:
        fail('a clip that turns 8K midway, every picture shown', f'{status} {shown} {err!r}')
    if peak > alone + 128 * 1024:
        fail(f'a clip that turns 8K midway, on {len(cpus)} processors, within the 8K part\'s own memory',
             f'{peak} KiB, {alone} KiB alone')


def with_edit_list(path, edited, entries):
    """The MP4 with its first track's edit list (which ffmpeg wrote with
    one entry) made of the given (duration, media time) entries."""
    with open(path, 'rb') as f:
        data = bytearray(f.read())
    chain, start, end = [], 0, len(data)
    for kind in (b'moov', b'trak', b'edts', b'elst'):
        at = start
        while data[at + 4:at + 8] != kind:
            size = struct.unpack('>I', data[at:at + 4])[0]
            at += size
            if size < 8 or at + 8 > end:
                raise ValueError(f'no {kind} box')
        size = struct.unpack('>I', data[at:at + 4])[0]
        chain.append((at, size))
        start, end = at + 8, at + size
    body = bytes(4) + struct.pack('>I', len(entries)) + b''.join(struct.pack('>IiI', d, t, 0x10000) for d, t in entries)
    at, size = chain[-1]
    grown = 8 + len(body) - size
    data[at:at + size] = struct.pack('>I4s', 8 + len(body), b'elst') + body
    for at, size in chain[:-1]:
        struct.pack_into('>I', data, at, size + grown)
    with open(edited, 'wb') as f:
        f.write(data)


def check_edit_list_repeats(folder):
    """An MP4 of one 8K key picture, its edit list repeating it 2000 times,
    each edit starting just after the picture, so that it is decoded for
    each and never shown: it took some 80 ms an edit, then said there was
    no picture. The decoding that covers no time is bounded, and holds a
    few pictures more than the one picture read once."""
    one = os.path.join(folder, 'one.mp4')
    ffmpeg('-f', 'lavfi', '-i', 'testsrc=s=8192x8192:r=1:d=1', '-frames:v', '1', '-c:v', 'libx264', '-preset',
           'ultrafast', '-use_editlist', '1', one)
    repeats = os.path.join(folder, 'repeats.mp4')
    with_edit_list(one, repeats, [(40, 1)] * 2000)
    *_, once = measured_run([one])
    try:
        status, out, err, peak = measured_run([repeats])
    except subprocess.TimeoutExpired:
        return fail('an edit list repeating a key picture', 'no end within 120 s')
    expected = message(f'\n{repeats} のビデオは，進む時間に比べて復号する画面が多すぎます．\n')
    if status != 1 or out or err != expected:
        fail('an edit list repeating a key picture', f'{status} {err.decode("utf-8", "replace")}')
    if peak > once + 384 * 1024:
        fail('an edit list repeating a key picture, within a few pictures of its own memory',
             f'{peak} KiB, {once} KiB once')


def ivf_header_changed(path, changed, **fields):
    """The IVF with its header's fields changed: width and height, or the
    time base (rate, scale) and the frame count, the frames' times brought
    to the new base."""
    with open(path, 'rb') as f:
        data = bytearray(f.read())
    width, height, rate, scale, count = struct.unpack('<HHIII', data[12:28])
    if 'rate' in fields:
        at = 32
        while at + 12 <= len(data):
            size, pts = struct.unpack('<IQ', data[at:at + 12])
            struct.pack_into('<Q', data, at + 4, pts * scale * fields['rate'] // (rate * fields['scale']))
            at += 12 + size
    new = {**dict(width=width, height=height, rate=rate, scale=scale, count=count), **fields}
    data[12:28] = struct.pack('<HHIII', *(new[k] for k in ('width', 'height', 'rate', 'scale', 'count')))
    with open(changed, 'wb') as f:
        f.write(data)


def check_ivf_headers(folder):
    """What an IVF's header tells is not what its pictures are: one that
    tells 320 x 180 holds pictures of 16000 x 16, refused as too large
    (it was read); one that tells a length of 5 ns holds 1 s of pictures,
    all of them shown (it was refused as ending before a --start that was
    never given)."""
    wide = os.path.join(folder, 'wide.ivf')
    ffmpeg('-f', 'lavfi', '-i', 'color=gray:s=16000x16:r=10:d=0.3', '-c:v', 'libvpx', '-b:v', '100k', wide)
    told = os.path.join(folder, 'told.ivf')
    ivf_header_changed(wide, told, width=320, height=180)
    run = kiromap(told)
    expected = message(f'\n{told} のビデオの画面が大きすぎます（16000×16 画素，一辺 8192 画素まで）．\n')
    if run.returncode != 1 or run.stdout or run.stderr != expected:
        fail('an IVF whose pictures grow past its header', f'{run.returncode} {run.stderr.decode("utf-8", "replace")}')
    clip = make_clip(folder, 'second', DISC.replace('d=2', 'd=1'), 'ivf', ['-c:v', 'libvpx', '-b:v', '1M'])
    brief = os.path.join(folder, 'brief.ivf')
    ivf_header_changed(clip, brief, rate=10 ** 9, scale=1, count=5)
    for options, frames in (([], range(10)), (['--start', '0.5'], range(5, 10))):
        whole = blocks_of(kiromap('--width', '20', clip).stdout)
        run = kiromap('--width', '20', *options, brief)
        if run.returncode != 0 or run.stderr or blocks_of(run.stdout) != [whole[k] for k in frames]:
            fail(f'an IVF that tells a length of 5 ns, {options}',
                 f'{run.returncode} {len(blocks_of(run.stdout))} {run.stderr.decode("utf-8", "replace")}')


def check_seek_past_key(folder):
    """A TS of 40 s whose last key picture is at 31 s: a seek to 35 s by
    its bytes lands past that key picture, and every picture after it was
    lost. From the file and from standard input, the same frames, and a
    start past the end refused the same way."""
    clip = os.path.join(folder, 'keys.ts')
    ffmpeg('-f', 'lavfi', '-i', 'testsrc=s=64x36:r=10:d=40', '-c:v', 'libx264', '-g', '310', '-sc_threshold', '0',
           '-pix_fmt', 'yuv420p', clip)
    with open(clip, 'rb') as f:
        piped = f.read()
    whole = blocks_of(kiromap('--width', '20', clip).stdout)
    for start, expected in (('35', whole[350:]), ('41', None)):
        for name, stdin in ((clip, None), ('-', piped)):
            run = kiromap('--width', '20', '--start', start, name, stdin=stdin)
            if expected is None:
                ok = run.returncode == 1 and run.stderr == message(f'\n{name} のビデオは --start の時刻までに終わっています．\n')
            else:
                ok = run.returncode == 0 and blocks_of(run.stdout) == expected
            if not ok:
                fail(f'--start {start} on a TS whose last key picture is at 31 s, {"piped" if stdin else "a file"}',
                     f'{run.returncode} {len(blocks_of(run.stdout))} {run.stderr.decode("utf-8", "replace")}')


def check_corrupt_picture(folder):
    """A clip whose sixth picture of ten cannot be decoded (its JPEG's
    height made 0, in an AVI of MJPEG, where every picture stands alone):
    the clip is mapped whole, the picture before standing for it, and the
    user told how many were skipped."""
    path = make_clip(folder, 'pictures', DISC.replace('r=30:d=2', 'r=10:d=1'), 'avi',
                     ['-c:v', 'mjpeg', '-pix_fmt', 'yuvj420p'])
    with open(path, 'rb') as f:
        clip = bytearray(f.read())
    starts = [i for i in range(len(clip) - 2) if clip[i:i + 3] == b'\xff\xd8\xff']
    if len(starts) != 10:
        return fail('the MJPEG clip has ten pictures', len(starts))
    frame_header = clip.index(b'\xff\xc0', starts[5])
    clip[frame_header + 5:frame_header + 7] = b'\0\0'
    damaged = os.path.join(folder, 'damaged.avi')
    with open(damaged, 'wb') as f:
        f.write(clip)
    whole, run = kiromap('--width', '20', path), kiromap('--width', '20', damaged)
    good, got = blocks_of(whole.stdout), blocks_of(run.stdout)
    if run.returncode != 0 or run.stderr != message(f'\n{damaged} の壊れた画面を 1 枚飛ばしました．\n'):
        fail('a corrupt picture is skipped with a warning', f'{run.returncode} {run.stderr!r}')
    elif len(good) != 10 or good[5] == good[4] or got != good[:5] + [good[4]] + good[6:]:
        fail('the picture before a corrupt one stands for it', f'{len(good)} {len(got)} blocks')


def check_progress(disc):
    """On a terminal, a line drawn again in place and cleared; in a pipe,
    nothing."""
    main, side = pty.openpty()
    with tempfile.TemporaryFile() as out:
        proc = subprocess.Popen([KIROMAP, '--width', '20', disc], stdout=out, stderr=side, env=ENV)
        os.close(side)
        seen = pseudo_terminal.read_to_end(main, time.monotonic() + 60)
        proc.wait(timeout=60)
        os.close(main)
    # The line changes no mode of the terminal (autowrap stays on): no way
    # out has anything to put back.
    if b'20 / 20 \xe9\x9d\xa2' not in seen or not seen.endswith(b'\r\x1b[K') or b'\x1b[?' in seen:
        fail('the progress line on a terminal', seen[-80:])
    run = kiromap('--width', '20', disc)
    if run.stderr:
        fail('no progress line in a pipe', run.stderr[:80])


class FedRun:
    """kiromap in a tmux pane, reading a clip from a FIFO that the test
    writes piece by piece: the progress line is drawn as the pieces come."""
    PIECES = 20

    def __init__(self, pane, clip):
        self.pane = pane
        with open(clip, 'rb') as f:
            data = f.read()
        step = -(-len(data) // self.PIECES)
        self.pieces = [data[at:at + step] for at in range(0, len(data), step)]
        fifo = os.path.join(pane.work, 'clip.fifo')
        os.mkfifo(fifo)
        pane.start("%s --width 20 - < clip.fifo > map.txt" % os.path.abspath(KIROMAP))
        # The shell opens the FIFO for kiromap; until then no writer can.
        deadline = time.monotonic() + 10
        while True:
            try:
                self.writer = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise AssertionError('the shell does not open the FIFO for kiromap')
                time.sleep(0.02)
        os.set_blocking(self.writer, True)
        self.pid = pane.run_pid()
        self.last_piece = 0.0

    def feed(self):
        """The next piece, once kiromap has taken the last and waits in a
        read for more. The line is drawn at most every tenth of a second, so
        the pieces come no faster: each is drawn."""
        self.pane.wait_until_run_waits(KIROMAP, 'kiromap waiting for the next piece')
        wait = self.last_piece + 0.15 - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        os.write(self.writer, self.pieces.pop(0))
        self.last_piece = time.monotonic()

    def end_input(self):
        while self.pieces:
            self.feed()
        os.close(self.writer)

    def close(self):
        try:
            os.close(self.writer)
        except OSError:
            pass


def process_state(pid):
    try:
        with open('/proc/%d/stat' % pid) as f:
            return f.read().rsplit(')', 1)[1].split()[0]
    except OSError:
        return None


def wait_until(ready, what, limit=20):
    deadline = time.monotonic() + limit
    while not ready():
        if time.monotonic() > deadline:
            raise AssertionError('waited for ' + what)
        time.sleep(0.02)


def check_progress_in_tmux(clip):
    """A pane of 40 and of 80 columns: the line drawn again and again stays
    one line, and nothing of it is left once the map is made. A break
    (Ctrl-C), a termination and a stop (Ctrl-Z) while it is shown leave the
    pane's autowrap on: the shell's long lines wrap."""
    if not shutil.which('tmux'):
        return fail('the progress line in tmux', 'tmux is needed (Debian package tmux)')
    progress_text = '面  0:0'
    for columns in (40, 80):
        with tempfile.TemporaryDirectory(prefix='kiromap-progress-') as work:
            pane = TMUX['Pane'](work, columns, 12)
            run = None
            try:
                run = FedRun(pane, clip)
                run.end_input()
                status = pane.finish()
                screen = pane.screen()
                lines = [line for line in screen.split('\n') if progress_text in line]
                if status != 0 or lines or not pane.autowrap_on():
                    fail('the progress line is one line on %d columns' % columns,
                         'status %d, autowrap %s, the screen:\n%s' % (status, pane.autowrap_on(), screen))
            except AssertionError as problem:
                fail('the progress line on %d columns' % columns, str(problem))
            finally:
                if run:
                    run.close()
                pane.close()
    for how in ('Ctrl-C', 'SIGTERM', 'Ctrl-Z'):
        with tempfile.TemporaryDirectory(prefix='kiromap-progress-') as work:
            pane = TMUX['Pane'](work, 40, 12)
            run = None
            try:
                run = FedRun(pane, clip)
                while progress_text not in pane.screen() and run.pieces:
                    run.feed()
                pane.wait_until_run_waits(KIROMAP, 'kiromap waiting with its progress line shown')
                if how == 'Ctrl-C':
                    pane.key('C-c')
                elif how == 'SIGTERM':
                    os.kill(run.pid, signal.SIGTERM)
                else:
                    pane.key('C-z')
                    pane.wait_for(lambda s: 'Stopped' in s, 'the stop')
                if how != 'Ctrl-Z':
                    pane.finish_after_break()
                if not pane.autowrap_on():
                    fail('autowrap is on after %s during the progress line' % how, pane.screen())
                if how == 'Ctrl-Z':
                    pane.type('fg', enter=True)
                    wait_until(lambda: process_state(run.pid) != 'T', 'the run going on')
                    run.end_input()
                    wait_until(lambda: process_state(run.pid) in ('Z', None), 'the end of the run gone on')
                    if not pane.autowrap_on():
                        fail('autowrap is on after a stopped progress line goes on', pane.screen())
            except AssertionError as problem:
                fail('the progress line and %s' % how, str(problem))
            finally:
                if run:
                    run.close()
                pane.close()


def check_narrow_maps(folder):
    """Maps 1, 2 and 5 cells wide, from the layouts that decoders give most:
    valgrind sees every byte written outside what was allocated."""
    layouts = [('yuv420p', 'mp4', ['-c:v', 'libx264', '-pix_fmt', 'yuv420p']),
               ('yuv444p', 'mp4', ['-c:v', 'libx264', '-pix_fmt', 'yuv444p']),
               ('gray', 'mkv', ['-c:v', 'ffv1', '-pix_fmt', 'gray'])]
    for name, container, codec in layouts:
        clip = make_clip(folder, f'tall_{name}', 'testsrc=size=64x720:rate=10:duration=0.5', container, codec)
        for width in (1, 2, 5):
            run = subprocess.run(['valgrind', '-q', '--error-exitcode=99', KIROMAP, '--width', str(width),
                                  '--rows', '8', clip], capture_output=True, env=ENV, timeout=600)
            frames = blocks_of(run.stdout)
            if run.returncode != 0 or len(frames) != 5 or any(len(r) != width for f in frames for r in f):
                fail(f'{name} at {width} cells wide, under valgrind',
                     f'{run.returncode} {len(frames)} {run.stderr.decode("utf-8", "replace")[:600]}')


def main():
    if sys.argv[2:] == ['--memcheck']:
        with tempfile.TemporaryDirectory() as folder:
            check_narrow_maps(folder)
        print(f'{0 if failures else 1} passed, {len(failures)} failed')
        return 1 if failures else 0
    if sys.argv[2:] == ['--bounds']:
        with tempfile.TemporaryDirectory() as folder:
            check_size_switch(folder)
            check_edit_list_repeats(folder)
            check_ivf_headers(folder)
            check_seek_past_key(folder)
        print(f'{0 if failures else 1} passed, {len(failures)} failed')
        return 1 if failures else 0
    with tempfile.TemporaryDirectory() as folder:
        clips = [make_clip(folder, name, source, container, codec)
                 for name, source in (('disc', DISC), ('ramp', RAMP), ('scene', SCENE))
                 for container, codec in CONTAINERS]
        check_moments(folder, clips)
        check_spread_over_clip(clips[3])
        check_cut(clips[0])
        check_variable_rate(folder)
        check_animated_png(folder)
        check_bad_inputs(folder, clips[0])
        check_corrupt_picture(folder)
        check_pictures_too_large(folder)
        check_progress(clips[0])
        check_progress_in_tmux(make_clip(folder, 'long', 'testsrc=size=160x90:rate=30:duration=10', 'ts',
                                         ['-c:v', 'libx264', '-pix_fmt', 'yuv420p']))
    print(f'{0 if failures else 1} passed, {len(failures)} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
