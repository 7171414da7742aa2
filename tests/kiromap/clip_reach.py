#!/usr/bin/env python3
"""What a clip may reach: its own bytes and nothing else. Manifests and
playlists that libavformat would follow (a DASH manifest naming an http
address on 127.0.0.1 or an absolute path to a real clip, an SDP file naming
UDP ports on 127.0.0.1, ffconcat lists naming a segment beside them or
themselves, an HLS playlist) are refused as in no format read, from their
file and from standard input, within a guard against hanging; the
listeners on 127.0.0.1 must see no connection and no datagram. Every
container that kiromap(1) names is still read.

A TS of 16 video streams (4K, sixteen references) is read within a bound
on the peak memory that one stream's decoders keep far below and sixteen
exceed, and so is the same TS whose streams' kinds only their packets
tell, from its file and from a pipe. An MP4 whose index is at its end, on a pipe, is refused with a
message that says so and that its file can be read; the same file by its
name, or with its index first on a pipe, is read.

    clip_reach.py KIROMAP
"""
import os
import select
import socket
import subprocess
import sys
import tempfile

from clip_support import ENV, blocks_of, fail, failures, ffmpeg, message

KIROMAP = os.path.abspath(sys.argv[1])
# A refusal takes a moment; a run that follows a manifest waits on the
# network (or opens itself until the descriptors run out).
GUARD = 60


def kiromap(*args, stdin=None, cwd=None):
    """The run, or None when it was still running at the guard."""
    try:
        return subprocess.run([KIROMAP, *args], input=stdin, capture_output=True, env=ENV, cwd=cwd, timeout=GUARD)
    except subprocess.TimeoutExpired:
        return None


def no_format_read(name):
    return message(f'\n{name} は読める画像の形式ではありません．'
                   '読める形式は PNG, JPEG, GIF, BMP, PNM (PBM, PGM, PPM), PAM, WebP, TIFF です．\n')


def dash(address):
    return f'''<?xml version="1.0" encoding="utf-8"?>
<MPD xmlns="urn:mpeg:dash:schema:mpd:2011" type="static" mediaPresentationDuration="PT1S"
     minBufferTime="PT1S" profiles="urn:mpeg:dash:profile:isoff-on-demand:2011">
  <Period>
    <AdaptationSet mimeType="video/mp4" contentType="video">
      <Representation id="0" bandwidth="100000" width="160" height="90" codecs="avc1.64000c">
        <BaseURL>{address}</BaseURL>
      </Representation>
    </AdaptationSet>
  </Period>
</MPD>
'''


def sdp(port):
    return (f'v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=clip\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n'
            f'm=video {port} RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n')


def udp_pair():
    """Two UDP sockets on 127.0.0.1, on ports P and P + 1 (RTP and RTCP)."""
    for _ in range(50):
        first = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        first.bind(('127.0.0.1', 0))
        port = first.getsockname()[1]
        second = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            second.bind(('127.0.0.1', port + 1))
            return port, [first, second]
        except OSError:
            first.close()
            second.close()
    raise RuntimeError('no two free UDP ports side by side')


def arrived(sockets):
    """Whether a connection or a datagram waits on any of the sockets."""
    ready, _, _ = select.select(sockets, [], [], 0)
    return bool(ready)


def check_manifests(folder, clip):
    seg = os.path.join(folder, 'seg.ts')
    ffmpeg('-i', clip, '-c', 'copy', seg)
    # Each text from the ports of the listeners made for it.
    cases = [
        ('remote.mpd', lambda http, udp: dash(f'http://127.0.0.1:{http}/x.mp4')),
        ('local.mpd', lambda http, udp: dash(clip)),
        ('stream.sdp', lambda http, udp: sdp(udp)),
        ('beside.ffconcat', lambda http, udp: "ffconcat version 1.0\nfile 'seg.ts'\n"),
        ('itself.ffconcat', lambda http, udp: "ffconcat version 1.0\nfile 'itself.ffconcat'\n"),
        ('playlist.m3u8', lambda http, udp: '#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nseg.ts\n#EXT-X-ENDLIST\n'),
    ]
    for name, text_for in cases:
        # Relative names would be found beside the list, or in the folder
        # the run started in: both are this folder.
        for shown in (name, '-'):
            http = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            http.bind(('127.0.0.1', 0))
            http.listen(8)
            udp_port, udp = udp_pair()
            text = text_for(http.getsockname()[1], udp_port)
            with open(os.path.join(folder, name), 'w') as f:
                f.write(text)
            run = kiromap('--width', '20', shown, stdin=text.encode() if shown == '-' else None, cwd=folder)
            what = f'{name} from {"standard input" if shown == "-" else "its file"}'
            if run is None:
                fail(f'{what}: refused without waiting', f'still running after {GUARD} s')
            elif run.returncode != 1 or run.stdout or run.stderr != no_format_read(shown):
                fail(f'{what}: refused as in no format read',
                     f'{run.returncode} {run.stdout[:40]!r} {run.stderr.decode("utf-8", "replace")}')
            if arrived([http, *udp]):
                fail(f'{what}: nothing reaches the listeners on 127.0.0.1')
            for s in (http, *udp):
                s.close()


# Each container that kiromap(1) names, one second at 10 a second.
CONTAINERS = [('mp4', 'mp4', ['-c:v', 'libx264', '-pix_fmt', 'yuv420p']),
              ('mov', 'mov', ['-c:v', 'libx264', '-pix_fmt', 'yuv420p']),
              ('mkv', 'matroska', ['-c:v', 'libx264', '-pix_fmt', 'yuv420p']),
              ('webm', 'webm', ['-c:v', 'libvpx-vp9']),
              ('avi', 'avi', ['-c:v', 'mjpeg', '-pix_fmt', 'yuvj420p']),
              ('ts', 'mpegts', ['-c:v', 'libx264', '-pix_fmt', 'yuv420p']),
              ('mpg', 'mpeg', ['-c:v', 'mpeg2video']),
              ('ivf', 'ivf', ['-c:v', 'libvpx']),
              ('flv', 'flv', ['-c:v', 'flv']),
              ('ogv', 'ogg', ['-c:v', 'libtheora']),
              ('wmv', 'asf', ['-c:v', 'wmv2']),
              ('png', 'apng', [])]


def check_containers_read(folder):
    for extension, muxer, codec in CONTAINERS:
        path = os.path.join(folder, f'grey.{extension}')
        ffmpeg('-f', 'lavfi', '-i', "color=black:s=64x36:r=10:d=1,format=gray,geq=lum='N*20'", *codec, '-f', muxer,
               path)
        with open(path, 'rb') as f:
            clip = f.read()
        # From a pipe too: FLV and MPEG-PS add their streams as they go, and
        # are opened twice, the pipe's first bytes kept.
        for what, args, stdin in (('its file', [path], None), ('a pipe', ['-'], clip)):
            run = kiromap('--width', '8', *args, stdin=stdin)
            if run is None or run.returncode != 0 or len(blocks_of(run.stdout)) != 10:
                fail(f'a clip in {muxer} is read from {what}',
                     run and f'{run.returncode} {run.stderr.decode("utf-8", "replace")}')
    # A raw stream is no container: it is in no format read.
    raw = os.path.join(folder, 'grey.h264')
    ffmpeg('-f', 'lavfi', '-i', 'color=gray:s=64x36:r=10:d=1', '-c:v', 'libx264', '-f', 'h264', raw)
    run = kiromap('--width', '8', raw)
    if run is None or run.returncode != 1 or run.stderr != no_format_read(raw):
        fail('a raw H.264 stream is no clip', run and run.stderr.decode('utf-8', 'replace'))


def peak_memory_of(args, stdin=None):
    """The run's status, standard output and its peak resident memory in KiB."""
    with tempfile.TemporaryFile() as out, open(stdin or os.devnull, 'rb') as source:
        proc = subprocess.Popen([KIROMAP, *args], stdin=source, stdout=out, stderr=subprocess.DEVNULL, env=ENV)
        _, status, usage = os.wait4(proc.pid, 0)
        out.seek(0)
        return os.waitstatus_to_exitcode(status), out.read(), usage.ru_maxrss


def crc_mpeg(data):
    crc = 0xFFFFFFFF
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if crc & 0x80000000 else (crc << 1) & 0xFFFFFFFF
    return crc


def streams_made_private(ts):
    """The TS with each H.264 stream's type in its program map (0x1b) made
    private data (0x06): what the streams are, only their packets tell."""
    ts = bytearray(ts)
    for at in range(0, len(ts) - 187, 188):
        packet = ts[at:at + 188]
        if ((packet[1] & 0x1f) << 8 | packet[2]) != 0x1000 or not packet[1] & 0x40:
            continue
        section = 5 + packet[4]
        end = section + 3 + ((packet[section + 1] & 0x0f) << 8 | packet[section + 2])
        entry = section + 12 + ((packet[section + 10] & 0x0f) << 8 | packet[section + 11])
        while entry < end - 4:
            if packet[entry] == 0x1b:
                packet[entry] = 0x06
            entry += 5 + ((packet[entry + 3] & 0x0f) << 8 | packet[entry + 4])
        packet[end - 4:end] = crc_mpeg(packet[section:end - 4]).to_bytes(4, 'big')
        ts[at:at + 188] = packet
    return bytes(ts)


def check_many_streams(folder):
    """16 streams of one 4K H.264 clip with sixteen references: each
    stream's decoder holds its reference pictures (some 120 MiB), and
    sixteen took 2 GB. The same with the streams' kinds told by their
    packets alone, from its file and from a pipe."""
    one = os.path.join(folder, 'one.mp4')
    ffmpeg('-f', 'lavfi', '-i', 'testsrc=s=3840x2160:r=10:d=1', '-c:v', 'libx264', '-preset', 'ultrafast',
           '-refs', '16', '-pix_fmt', 'yuv420p', one)
    many = os.path.join(folder, 'many.ts')
    ffmpeg('-i', one, *['-map', '0:v'] * 16, '-c', 'copy', many)
    with open(many, 'rb') as f:
        told = f.read()
    made = streams_made_private(told)
    if made == told:
        return fail('the TS has its program map where ffmpeg puts it')
    private = os.path.join(folder, 'private.ts')
    with open(private, 'wb') as f:
        f.write(made)
    expected = None
    for what, path in (('told', many), ('told by their packets', private), ('told by their packets, on a pipe', '-')):
        status, out, peak = peak_memory_of(['--width', '20', path], stdin=private if path == '-' else None)
        expected = expected or out
        if status != 0 or len(blocks_of(out)) != 10 or out != expected:
            fail(f'a TS of 16 video streams, {what}, is read', f'{status} {len(blocks_of(out))} blocks')
        if peak > 640 * 1024:
            fail(f'a TS of 16 video streams, {what}, is read within 640 MiB', f'{peak} KiB')


def check_index_at_end(folder):
    """MP4s whose index (moov) follows their pictures, past what the
    reading keeps of a pipe's buffer and past the 16 MiB it keeps of a
    pipe at most, against the same with the index first."""
    for name, size, options in (('small', '320x180', ['-crf', '23']), ('large', '1280x720', ['-qp', '0'])):
        end = os.path.join(folder, f'{name}_index_at_end.mp4')
        ffmpeg('-f', 'lavfi', '-i', f'testsrc=s={size}:r=10:d=1,noise=alls=60:allf=t', '-c:v', 'libx264',
               '-preset', 'ultrafast', *options, end)
        start = os.path.join(folder, f'{name}_index_first.mp4')
        ffmpeg('-i', end, '-c', 'copy', '-movflags', '+faststart', start)
        with open(end, 'rb') as f:
            clip = f.read()
        least = (4 << 16) if name == 'small' else (17 << 20)
        if clip.find(b'moov') < clip.find(b'mdat') or len(clip) < least:
            fail(f'the {name} MP4 has its index after {least} bytes of pictures', len(clip))
            continue
        with open(start, 'rb') as f:
            first = f.read()
        run = kiromap('--width', '10', '-', stdin=clip)
        expected = message('\n- のビデオは索引が終わりにあり，パイプからは読めません．\nファイルからなら読めます．\n')
        if run is None or run.returncode != 1 or run.stdout or run.stderr != expected:
            fail(f'the {name} MP4 with its index at the end, on a pipe', run and run.stderr.decode('utf-8', 'replace'))
        for what, args, stdin in (('by its name', [end], None), ('with its index first, on a pipe', ['-'], first)):
            run = kiromap('--width', '10', *args, stdin=stdin)
            if run is None or run.returncode != 0 or len(blocks_of(run.stdout)) != 10:
                fail(f'the {name} MP4 {what} is read',
                     run and f'{run.returncode} {run.stderr.decode("utf-8", "replace")}')


def main():
    with tempfile.TemporaryDirectory() as folder:
        clip = os.path.join(folder, 'clip.mp4')
        ffmpeg('-f', 'lavfi', '-i', 'testsrc=s=160x90:r=10:d=1', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', clip)
        check_manifests(folder, clip)
        check_containers_read(folder)
        check_many_streams(folder)
        check_index_at_end(folder)
    print(f'{0 if failures else 1} passed, {len(failures)} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
