"""Recordings of each kind a GIF is made of, made with the real tools:
moving shapes, noise, text art (TOIlet), a clip's frames (ffmpeg's test
picture), a slideshow (ImageMagick's pictures) and a single still, each
recorded by kiroman /S from the maps kiromap or this file writes."""
import os
import random
import subprocess

from conversion_cases import moving_ball, sample

# What each kind needs beside kiroman and kiromap.
TOOLS = ('ffmpeg', 'toilet', 'convert')


def random_maps(blocks, rows=39, columns=125, seed=0):
    noise = random.Random(seed)
    return b'\n'.join(b''.join(bytes(noise.choice(b'0123') for _ in range(columns)) + b'\n' for _ in range(rows))
                      for _ in range(blocks))


def text_art(work):
    names = []
    for k, word in enumerate(('KIRO', 'MAN', 'RDS')):
        name = os.path.join(work, 'word%d.txt' % k)
        with open(name, 'wb') as f:
            f.write(subprocess.run(['toilet', '-f', 'mono12', word], stdout=subprocess.PIPE, check=True).stdout)
        names.append(name)
    return ['--art', '--largest'] + names


def clip(work):
    name = os.path.join(work, 'clip.mp4')
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=size=320x240:rate=10', '-t', '3',
                    '-pix_fmt', 'yuv420p', name], check=True)
    return ['--largest', name]


SLIDES = (['radial-gradient:'],
          ['xc:black', '-fill', 'white', '-draw', 'circle 160,120 160,40'],
          ['gradient:', '-rotate', '90'],
          ['xc:black', '-fill', 'white', '-draw', 'rectangle 40,60 280,180', '-fill', 'gray50', '-draw',
           'polygon 160,20 300,220 20,220'])


def slideshow(work):
    names = []
    for k, picture in enumerate(SLIDES):
        name = os.path.join(work, 'slide%d.png' % k)
        subprocess.run(['convert', '-size', '320x240'] + picture + [name], check=True)
        names.append(name)
    return ['--largest'] + names


# Each kind: its name, and its maps as bytes or as kiromap's arguments.
KINDS = (
    ('a ball moving over 100 frames', lambda work: moving_ball()),
    ('the rising square sample', lambda work: sample('rising_square.txt')),
    ('12 frames of noise, 39 x 125', lambda work: random_maps(12)),
    ('three words of TOIlet text art', text_art),
    ('30 frames of an ffmpeg test clip', clip),
    ('a slideshow of four ImageMagick pictures', slideshow),
    ('a single still, the pyramid sample', lambda work: sample('pyramid.txt')),
)


def make_recording(kind, kiroman, kiromap, work, name):
    """The kind's recording, name.rds in work."""
    maps = kind[1](work)
    if isinstance(maps, list):
        maps = subprocess.run([kiromap] + maps, stdout=subprocess.PIPE, check=True).stdout
    with open(os.path.join(work, name + '.txt'), 'wb') as f:
        f.write(maps)
    subprocess.run([kiroman, '/S', name + '.txt'], cwd=work, input=b'x', stdout=subprocess.DEVNULL, check=True)
    return os.path.join(work, name + '.rds')
