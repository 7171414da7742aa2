"""Writes the page's monospaced face as CSS: the font's printable ASCII (all
a stereogram draws), subset by fontTools and inlined as a WOFF, its names
and licence kept inside it.

  font_face.py FONT OUT
"""
import base64
import io
import os
import sys

from fontTools import subset

font_file, out = sys.argv[1:3]
options = subset.Options()
options.flavor = 'woff'
options.name_IDs = ['*']
options.name_languages = ['*']
font = subset.load_font(font_file, options)
cutter = subset.Subsetter(options)
cutter.populate(unicodes=range(0x20, 0x7F))
cutter.subset(font)
woff = io.BytesIO()
subset.save_font(font, woff, options)
with open(out + '.new', 'w', encoding='ascii') as f:
    f.write('@font-face{font-family:"kiroman mono";font-display:block;src:url(data:font/woff;base64,%s) format("woff")}\n'
            % base64.b64encode(woff.getvalue()).decode('ascii'))
os.replace(out + '.new', out)
