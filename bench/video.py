#!/usr/bin/env python3
"""kiromap on a video clip: a 60-second 1080p H.264 clip made here by the
ffmpeg program (its test picture, 30 frames a second), timed against
ffmpeg's own taking of the same frames to the same size in grey

    ffmpeg -i clip -vf fps=10,scale=W:H -pix_fmt gray -f rawvideo /dev/null

where W x H is the size of kiromap's map (read from its output), the two
taking turns round after round; wall time and peak memory from GNU time.
The ratios are the medians of the per-round ratios, since on a shared
machine the speed drifts between blocks of runs.

    python3 bench/video.py KIROMAP [--runs N] [--keep DIR]

Not a test: CI does not run it. It needs ffmpeg and GNU time (/usr/bin/time).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

TIME_GOAL = 1.2
MEMORY_GOAL = 1.2


def measured(command):
    """Wall seconds and peak KiB of one run, its standard output dropped."""
    done = subprocess.run(['/usr/bin/time', '-f', '%e %M'] + command, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, check=True)
    seconds, kib = done.stderr.split()[-2:]
    return float(seconds), int(kib)


def map_size(kiromap, clip):
    """The width and rows of the first map kiromap makes of the clip."""
    done = subprocess.run([kiromap, '--largest', '--duration', '0.1', clip], stdout=subprocess.PIPE, check=True)
    rows = done.stdout.decode('ascii').replace('\r', '').strip('\n').split('\n\n')[0].split('\n')
    return len(rows[0]), len(rows)


def spread(values):
    return '%.2f (%.2f..%.2f)' % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('kiromap')
    parser.add_argument('--runs', type=int, default=7)
    parser.add_argument('--keep', help='make the clip in DIR and keep it there')
    args = parser.parse_args()
    kiromap = os.path.abspath(args.kiromap)
    with tempfile.TemporaryDirectory(prefix='kiromap-video-bench-') as temporary:
        work = args.keep or temporary
        os.makedirs(work, exist_ok=True)
        clip = os.path.join(work, 'clip1080.mp4')
        if not os.path.exists(clip):
            subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=size=1920x1080:rate=30',
                            '-t', '60', '-c:v', 'libx264', '-preset', 'veryfast', '-pix_fmt', 'yuv420p', clip],
                           check=True)
        width, rows = map_size(kiromap, clip)
        ours = [kiromap, '--largest', clip]
        theirs = ['ffmpeg', '-v', 'error', '-y', '-threads', '0', '-i', clip, '-vf',
                  'fps=10,scale=%d:%d' % (width, rows), '-pix_fmt', 'gray', '-f', 'rawvideo', '/dev/null']
        times, memories = ([], []), ([], [])
        for _ in range(args.runs):
            for i, command in enumerate((ours, theirs)):
                seconds, kib = measured(command)
                times[i].append(seconds)
                memories[i].append(kib)
        time_ratio = statistics.median(a / b for a, b in zip(*times))
        memory_ratio = statistics.median(a / b for a, b in zip(*memories))
    print('60 s of 1080p H.264 (30 frames a second) to %d x %d at 10 frames a second, %d rounds, %d cores'
          % (width, rows, args.runs, os.cpu_count()))
    print()
    print('| measure | kiromap --largest | ffmpeg fps=10,scale=%d:%d gray | ratio | goal | met |' % (width, rows))
    print('|---|---|---|---|---|---|')
    print('| wall time, s | %s | %s | %.2fx | <= %.1fx | %s |'
          % (spread(times[0]), spread(times[1]), time_ratio, TIME_GOAL, 'yes' if time_ratio <= TIME_GOAL else 'NO'))
    print('| peak memory, MiB | %.0f | %.0f | %.2fx | <= %.1fx | %s |'
          % (statistics.median(memories[0]) / 1024, statistics.median(memories[1]) / 1024, memory_ratio,
             MEMORY_GOAL, 'yes' if memory_ratio <= MEMORY_GOAL else 'NO'))
    return 0 if time_ratio <= TIME_GOAL and memory_ratio <= MEMORY_GOAL else 1


if __name__ == '__main__':
    sys.exit(main())
