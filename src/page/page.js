// The page: material in, the stereogram played as kiroman draws it, and the
// downloads, each made by the library compiled into the module.
(function () {
  'use strict';

  var api = null;  // the module, once it is ready
  var encoder = new TextEncoder();
  var decoder = new TextDecoder('utf-8');
  var textDecoder = new TextDecoder('utf-8', {fatal: true});
  var $ = function (id) { return document.getElementById(id); };

  // The failures, by their names in the library (results/outcome.h), said
  // as the page says them.
  var failures = {
    out_of_memory: 'There is not enough memory for it.',
    input_too_large: 'It is too large to read.',
    output_unwritable: 'What was made could not be written.',
    depth_data_bad: 'The depth map has a character that is not a digit (frame %0, row %1, column %2).',
    picture_empty: 'The picture holds no frame.',
    picture_corrupt: 'The picture is damaged.',
    picture_too_large: 'The picture is too large (%0 x %1).',
    animation_too_large: 'The animation is too large (%0 x %1).',
    art_too_large: 'The drawing is too large (%0 x %1).',
    art_not_text: 'It is not text.',
    not_a_listing: 'It is not a stereogram\'s listing (line %0).',
    nothing_to_map: 'Nothing in it makes a depth map.',
    too_many_blocks: 'It makes too many blocks.',
    frames_too_large: 'Its frames are too large.',
    not_a_recording: 'It is not a recording.',
    recording_cut_short: 'The recording is cut short.',
    output_too_large: 'What it makes would be too large.',
    no_frame: 'The recording shows nothing.',
    writer_missing: 'This page cannot make it.'
  };

  function withBytes(bytes, use) {
    var at = api._malloc(bytes.length + 1);
    api.HEAPU8.set(bytes, at);
    api.HEAPU8[at + bytes.length] = 0;
    try { return use(at, bytes.length); } finally { api._free(at); }
  }

  // A library call's result, copied out of the module; throws its failure.
  function made(failed) {
    if (failed !== 0) {
      var name = (window.kiromanFailures || [])[failed] || String(failed);
      var text = failures[name] || 'It could not be made (' + name.replace(/_/g, ' ') + ').';
      for (var i = 0; i < 3; i++) text = text.replace('%' + i, api._page_failure_number(i));
      throw new Error(text);
    }
    var at = api._page_result_data();
    return api.HEAPU8.slice(at, at + api._page_result_size());
  }

  function call(name, bytes) {
    return withBytes(bytes, function (at, size) { return made(api['_page_' + name](at, size)); });
  }

  function readU32(bytes, at) {
    return (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)) >>> 0;
  }

  // The frames as the module packs them (page_api.cpp).
  function unpackFrames(bytes) {
    var frames = [];
    var at = 0;
    while (at + 4 <= bytes.length) {
      var rows = readU32(bytes, at);
      at += 4;
      var frame = [];
      for (var r = 0; r < rows && at + 5 <= bytes.length; r++) {
        var redrawn = bytes[at] === 1;
        var size = readU32(bytes, at + 1);
        at += 5;
        frame.push({text: decoder.decode(bytes.subarray(at, at + size)), redrawn: redrawn});
        at += size;
      }
      frames.push(frame);
    }
    return frames;
  }

  // What is shown: the map (as typed or made), its frames, where playback is.
  var state = {map: '', recording: null, frames: [], shown: -1, playing: false, timer: 0, name: 'map'};
  var rowNodes = [];

  // The rows that differ from what is shown are written, the others left
  // alone, as kiroman redraws a terminal.
  function show(index) {
    var frame = state.frames[index];
    if (!frame) return;
    var pre = $('stereogram');
    var revealed = $('reveal').checked;
    var rows = revealed ? revealedRows() : frame.map(function (row) { return row.text; });
    while (rowNodes.length > rows.length) pre.removeChild(rowNodes.pop());
    while (rowNodes.length < rows.length) {
      var node = document.createTextNode('');
      rowNodes.push(node);
      pre.appendChild(node);
    }
    for (var r = 0; r < rows.length; r++) {
      var text = rows[r] + (r + 1 < rows.length ? '\n' : '');
      if (rowNodes[r].data !== text) rowNodes[r].data = text;
    }
    state.shown = index;
    $('frame-number').textContent = 'frame ' + (index + 1) + ' of ' + state.frames.length;
    if (window.kiromanFirstShown === undefined) window.kiromanFirstShown = performance.now();
  }

  function revealedRows() {
    var listing = state.frames[state.shown < 0 ? 0 : state.shown].map(function (row) { return row.text; });
    try {
      return decoder.decode(call('reveal', encoder.encode(listing.join('\r\n') + '\r\n'))).split(/\r?\n/)
        .filter(function (line, i, all) { return i + 1 < all.length || line !== ''; });
    } catch (e) {
      return [e.message];
    }
  }

  // The depth turned inside out, for eyes that cross in front of the
  // screen: the map's nearest digit made its farthest and back, within the
  // digits it uses, so that its periods stay those it had.
  function viewedMap() {
    if (!$('crossed').checked) return state.map;
    var digits = state.map.match(/[0-9]/g) || [];
    var far = 9, near = 0;
    digits.forEach(function (d) { far = Math.min(far, Number(d)); near = Math.max(near, Number(d)); });
    return state.map.replace(/[0-9]/g, function (d) { return String(far + near - Number(d)); });
  }

  function say(text, error) {
    $('status').textContent = text;
    $('status').className = error ? 'error' : '';
  }

  function pause() {
    state.playing = false;
    clearTimeout(state.timer);
    $('play').textContent = 'play';
  }

  function delay() {
    var pace = Number($('pace').value);
    return pace === 0 ? 0 : (10 - pace) * 100;
  }

  // A recording's frames stand as long as the cast made at the pace says;
  // a map's each the pace's pause.
  function standing(index) {
    var ms = state.frames[index] && state.frames[index].ms;
    return ms === undefined ? delay() : ms;
  }

  function tick() {
    if (!state.playing) return;
    show((state.shown + 1) % state.frames.length);
    state.timer = setTimeout(tick, standing(state.shown));
  }

  function play() {
    if (state.frames.length < 2) return;
    state.playing = true;
    $('play').textContent = 'pause';
    state.timer = setTimeout(tick, standing(state.shown));
  }

  // The map's frames, or its failure said and nothing changed.
  function framesOf(map) {
    try {
      var frames = unpackFrames(call('frames', encoder.encode(map)));
      return frames.length ? frames : null;
    } catch (e) {
      say(e.message, true);
      return null;
    }
  }

  // The map made the stereogram anew (the frame shown kept where it can be).
  function redraw(keepFrame) {
    if (state.recording) return false;
    var frames = framesOf(viewedMap());
    if (!frames) return false;
    state.frames = frames;
    show(keepFrame && state.shown < frames.length && state.shown >= 0 ? state.shown : 0);
    return true;
  }

  // The recording made a cast at the pace, and the cast's screens.
  function castOf(recording, format, name) {
    return withBytes(recording, function (at, size) {
      return withBytes(encoder.encode(name + '.rds'), function (nameAt) {
        return made(api._page_cast(at, size, format, Number($('pace').value), nameAt));
      });
    });
  }

  function recordingFrames() {
    var pictures = castPictures(castOf(state.recording, 0, state.name));
    return pictures.frames.map(function (picture) {
      var frame = picture.rows.map(function (row) { return {text: row.replace(/ +$/, ''), redrawn: true}; });
      while (frame.length > 1 && frame[frame.length - 1].text === '') frame.pop();
      frame.ms = picture.ms;
      return frame;
    });
  }

  // A recording taken in, to play as it was recorded.
  function useRecording(bytes, name) {
    var before = {recording: state.recording, name: state.name};
    state.recording = bytes;
    state.name = name;
    var frames = [];
    try {
      frames = recordingFrames();
    } catch (e) {
      say(e.message, true);
    }
    if (!frames.length) {
      if ($('status').className !== 'error') say(name + ' shows nothing.', true);
      state.recording = before.recording;
      state.name = before.name;
      return;
    }
    pause();
    state.frames = frames;
    show(0);
    say(name + ': a recording of ' + frames.length + (frames.length === 1 ? ' frame' : ' frames'));
    if (frames.length > 1) play();
  }

  // A map taken in: one kiroman refuses leaves what is shown as it was.
  function useMap(text, name) {
    var before = state.map;
    state.map = text;
    if (!framesOf(viewedMap())) {
      state.map = before;
      return;
    }
    pause();
    state.name = name;
    state.recording = null;
    $('editor').value = text.replace(/\r\n/g, '\n');
    redraw(false);
    say(name + ': ' + state.frames.length + (state.frames.length === 1 ? ' frame' : ' frames'));
    if (state.frames.length > 1) play();
  }

  // Pixels as the browser decodes them, neither premultiplied nor moved to
  // another colour space, so that they are the file's own.
  function pixelsOf(source, width, height) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext('2d', {willReadFrequently: true, colorSpace: 'srgb'});
    context.drawImage(source, 0, 0, width, height);
    return context.getImageData(0, 0, width, height, {colorSpace: 'srgb'}).data;
  }

  // frames: [{rgba, ms}], all width x height.
  function mapOfPixels(frames, width, height) {
    var size = width * height * 4;
    var all = new Uint8Array(size * frames.length);
    frames.forEach(function (frame, i) { all.set(frame.rgba, size * i); });
    var times = new Int32Array(frames.map(function (frame) { return frame.ms; }));
    var rgbaAt = api._malloc(all.length || 1);
    var timesAt = api._malloc(times.length * 4 || 4);
    try {
      api.HEAPU8.set(all, rgbaAt);
      api.HEAP32.set(times, timesAt >> 2);
      return made(api._page_depth_map(rgbaAt, width, height, frames.length, timesAt, 0, 0, 0, 0));
    } finally {
      api._free(rgbaAt);
      api._free(timesAt);
    }
  }

  var pictureFrames = 1000;  // at most, of an animation

  // A picture past kiromap's bounds is refused before its pixels are
  // drawn: a still's, a frame's, and all the frames' together.
  function withinBounds(width, height, frames) {
    var pixels = width * height;
    var bound = api._page_picture_bound(frames > 1 ? 1 : 0);
    if (pixels > bound || pixels * frames > api._page_picture_bound(2))
      throw new Error((frames > 1 ? failures.animation_too_large : failures.picture_too_large)
        .replace('%0', width).replace('%1', height));
  }

  async function decodePicture(file) {
    if (typeof ImageDecoder !== 'undefined' && await ImageDecoder.isTypeSupported(file.type)) {
      var imageDecoder = new ImageDecoder({data: await file.arrayBuffer(), type: file.type,
                                           premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
      await imageDecoder.tracks.ready;
      var count = Math.min(imageDecoder.tracks.selectedTrack.frameCount, pictureFrames);
      var frames = [];
      var width = 0, height = 0;
      try {
        for (var i = 0; i < count; i++) {
          var image = (await imageDecoder.decode({frameIndex: i})).image;
          try {
            if (i === 0) {
              width = image.displayWidth;
              height = image.displayHeight;
              withinBounds(width, height, count);
            }
            frames.push({rgba: pixelsOf(image, width, height), ms: Math.round((image.duration || 0) / 1000)});
          } finally {
            image.close();
          }
        }
      } finally {
        imageDecoder.close();
      }
      return {frames: frames, width: width, height: height};
    }
    var bitmap = await createImageBitmap(file, {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
    try { withinBounds(bitmap.width, bitmap.height, 1); } catch (e) { bitmap.close(); throw e; }
    var still = {frames: [{rgba: pixelsOf(bitmap, bitmap.width, bitmap.height), ms: 0}],
                 width: bitmap.width, height: bitmap.height};
    bitmap.close();
    return still;
  }

  // A clip sampled at 10 frames a second, as kiromap samples one.
  var clipFrames = 600;
  async function decodeClip(file) {
    var video = document.createElement('video');
    video.muted = true;
    video.preload = 'auto';
    var url = URL.createObjectURL(file);
    try {
      video.src = url;
      await new Promise(function (done, failed) {
        video.onloadeddata = done;
        video.onerror = function () { failed(new Error('The browser cannot decode this clip.')); };
      });
      var width = video.videoWidth, height = video.videoHeight;
      var frames = [];
      var duration = isFinite(video.duration) ? video.duration : 0;
      withinBounds(width, height, Math.max(1, Math.min(clipFrames, Math.ceil(duration * 10))));
      // Counted in tenths, so that no sum of tenths drifts past the end.
      for (var k = 0; k / 10 < duration && frames.length < clipFrames; k++) {
        await new Promise(function (done) { video.onseeked = done; video.currentTime = k / 10; });
        frames.push({rgba: pixelsOf(video, width, height), ms: 100});
      }
      return {frames: frames, width: width, height: height};
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  async function take(file) {
    stopCamera();
    $('sample').value = '';
    say('Reading ' + file.name + '…');
    try {
      var picture = null;
      if (/^video\//.test(file.type)) {
        picture = await decodeClip(file);
      } else if (/\.rds$/i.test(file.name)) {
        useRecording(new Uint8Array(await file.arrayBuffer()), file.name.replace(/\.[^.]*$/, ''));
        return;
      } else if (/^image\//.test(file.type)) {
        picture = await decodePicture(file);
      } else {
        // Text is a map, for kiroman to take or refuse.
        var text = null;
        try { text = textDecoder.decode(await file.arrayBuffer()); } catch (e) { text = null; }
        if (text === null || text.indexOf('\0') >= 0)
          throw new Error(file.name + ' is neither a depth map, a picture nor a clip this browser decodes.');
        useMap(text, file.name.replace(/\.[^.]*$/, ''));
        return;
      }
      var map = decoder.decode(mapOfPixels(picture.frames, picture.width, picture.height));
      useMap(map, file.name.replace(/\.[^.]*$/, ''));
    } catch (e) {
      say(e.message, true);
    }
  }

  // The camera: a frame a tenth of a second made a map, its stereogram shown.
  var camera = null;
  function stopCamera() {
    if (!camera) return;
    clearInterval(camera.timer);
    camera.stream.getTracks().forEach(function (track) { track.stop(); });
    camera = null;
    $('camera').textContent = 'Use the camera';
  }

  async function startCamera() {
    if (camera) { stopCamera(); return; }
    pause();
    try {
      var stream = await navigator.mediaDevices.getUserMedia({video: {width: 320, height: 240}, audio: false});
      var video = document.createElement('video');
      video.muted = true;
      video.srcObject = stream;
      await video.play();
      camera = {stream: stream, timer: 0};
      $('camera').textContent = 'Stop the camera';
      camera.timer = setInterval(function () {
        if (!video.videoWidth) return;
        try {
          var rgba = pixelsOf(video, video.videoWidth, video.videoHeight);
          var map = decoder.decode(mapOfPixels([{rgba: rgba, ms: 0}], video.videoWidth, video.videoHeight));
          state.map = map;
          state.name = 'camera';
          redraw(false);
        } catch (e) {
          say(e.message, true);
        }
      }, 100);
      say('The camera: move in front of it.');
    } catch (e) {
      say('The camera could not be opened: ' + e.message, true);
    }
  }

  // The GIF, drawn here as rds2cast draws its own: a cell of 9 x 18 pixels
  // a character, light grey on black in 15 greys, the first frame whole
  // and each later one only the rectangle that changed, its unchanged
  // pixels transparent; the frames and their times are the cast's.
  var cell = {width: 9, height: 18};
  var greys = 15;
  var transparent = 15;
  var longestDelay = 65535;  // hundredths of a second, the most a GIF frame says

  // The screen a terminal shows as the cast's output reaches it: the
  // sequences kiroman's recordings hold, with no wrap at the right edge.
  function Screen(columns, lines) {
    this.columns = columns;
    this.lines = lines;
    this.cells = [];
    for (var r = 0; r < lines; r++) this.cells.push(this.blank());
    this.line = 0;
    this.column = 0;
  }
  Screen.prototype.blank = function () { return new Array(this.columns).fill(' '); };
  Screen.prototype.clamp = function () {
    this.line = Math.max(0, Math.min(this.line, this.lines - 1));
    this.column = Math.max(0, Math.min(this.column, this.columns - 1));
  };
  Screen.prototype.act = function (parameters, final) {
    var numbers = parameters ? parameters.split(';').map(function (p) { return p ? Number(p) : 0; }) : [0];
    var n = Math.max(numbers[0], 1), r, c;
    if (final === 'A') this.line -= n;
    else if (final === 'B') this.line += n;
    else if (final === 'C') this.column += n;
    else if (final === 'D') this.column -= n;
    else if (final === 'E' || final === 'F') { this.line += final === 'E' ? n : -n; this.column = 0; }
    else if (final === 'G') this.column = n - 1;
    else if (final === 'd') this.line = n - 1;
    else if (final === 'H' || final === 'f') {
      this.line = n - 1;
      this.column = Math.max(numbers.length > 1 ? numbers[1] : 1, 1) - 1;
    } else if (final === 'J') {
      var from = numbers[0] === 0 ? this.line + 1 : 0;
      var to = numbers[0] === 1 ? this.line : numbers[0] <= 2 ? this.lines : 0;
      for (r = from; r < to; r++) this.cells[r] = this.blank();
      if (numbers[0] === 0 || numbers[0] === 1) this.act(String(numbers[0]), 'K');
    } else if (final === 'K') {
      var first = numbers[0] === 0 ? this.column : 0;
      var last = numbers[0] === 1 ? this.column + 1 : numbers[0] <= 2 ? this.columns : 0;
      for (c = first; c < last; c++) this.cells[this.line][c] = ' ';
    }
    this.clamp();
  };
  Screen.prototype.send = function (text) {
    var sequence = /\x1b\[(\??)([0-9;]*)([A-Za-z])/y;
    for (var at = 0; at < text.length;) {
      sequence.lastIndex = at;
      var found = sequence.exec(text);
      if (found) {
        if (!found[1]) this.act(found[2], found[3]);
        at = sequence.lastIndex;
        continue;
      }
      var ch = text[at++];
      if (ch === '\r') this.column = 0;
      else if (ch === '\n') {
        if (this.line === this.lines - 1) { this.cells.shift(); this.cells.push(this.blank()); } else this.line++;
      } else if (ch === '\t') this.column = Math.min((Math.floor(this.column / 8) + 1) * 8, this.columns - 1);
      else if (ch === '\b') this.column = Math.max(this.column - 1, 0);
      else if (ch >= ' ') {
        this.cells[this.line][this.column] = ch;
        this.column = Math.min(this.column + 1, this.columns - 1);
      }
    }
  };

  // The pictures of the cast as a GIF shows them: a screen held for no time
  // is never seen, and one that changes nothing lengthens the one before.
  var castEvents = 100000;  // at most, of a cast the page made itself
  function castPictures(cast) {
    var lines = decoder.decode(cast).split('\n').filter(function (line) { return line !== ''; });
    var header = JSON.parse(lines[0]);
    var events = [];
    for (var i = 1; i < lines.length && events.length < castEvents; i++) {
      var event = JSON.parse(lines[i]);
      if (event[1] === 'o') events.push(event);
    }
    var screen = new Screen(header.width, header.height);
    var shown = [];
    events.forEach(function (event, k) {
      screen.send(event[2]);
      var hold = k + 1 < events.length ? Math.round((events[k + 1][0] - event[0]) * 1000) : 0;
      if (hold === 0) return;
      var rows = screen.cells.map(function (row) { return row.join(''); });
      var last = shown[shown.length - 1];
      if (last && last.rows.join('\n') === rows.join('\n')) last.ms += hold;
      else shown.push({rows: rows, ms: hold});
    });
    return {columns: header.width, lines: header.height, frames: shown};
  }

  // The frame's pixels within the box, those unchanged since the frame
  // before made transparent or not, whichever encodes the smaller.
  function addSmaller(writer, box, now, before, width, delay) {
    var w = box.x1 - box.x0, h = box.y1 - box.y0;
    var plain = new Uint8Array(w * h), seeThrough = new Uint8Array(w * h);
    for (var y = 0; y < h; y++)
      for (var x = 0; x < w; x++) {
        var at = (box.y0 + y) * width + box.x0 + x;
        plain[y * w + x] = now[at];
        seeThrough[y * w + x] = before && now[at] === before[at] ? transparent : now[at];
      }
    var chosen = plain;
    if (before) {
      var trial = function (pixels) {
        var scratch = new GifTrial(w, h);
        scratch.writer.addFrame(0, 0, w, h, pixels, {delay: 0, disposal: 1, transparent: transparent});
        return scratch.writer.end();
      };
      if (trial(seeThrough) <= trial(plain)) chosen = seeThrough;
    }
    writer.addFrame(box.x0, box.y0, w, h, chosen, {delay: delay, disposal: 1, transparent: before ? transparent : null});
  }

  function GifTrial(w, h) {
    this.writer = new omggif.GifWriter(new Uint8Array(w * h * 2 + 4096), w, h, {palette: gifPalette()});
  }

  function gifPalette() {
    var palette = [];
    for (var g = 0; g < greys; g++) {
      var v = Math.round(g * 0xe0 / (greys - 1));
      palette.push((v << 16) | (v << 8) | v);
    }
    palette.push(0);
    return palette;
  }

  function gifOf(pictures) {
    var width = pictures.columns * cell.width, height = pictures.lines * cell.height;
    if (width * height > 2304 * 2304 || width === 0 || height === 0) throw new Error('The GIF would be too large.');
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext('2d', {willReadFrequently: true});
    context.font = '15px "kiroman mono", monospace';
    var pixels = width * height;
    var frames = pictures.frames;
    var buffer = new Uint8Array(pixels * 2 * (frames.length + 1) + 65536);
    var writer = new omggif.GifWriter(buffer, width, height, {palette: gifPalette(), loop: 0});
    var before = null;
    frames.forEach(function (frame) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, width, height);
      context.fillStyle = '#e0e0e0';
      frame.rows.forEach(function (row, r) {
        for (var c = 0; c < row.length; c++)
          if (row[c] !== ' ') context.fillText(row[c], c * cell.width, r * cell.height + 14);
      });
      var rgba = context.getImageData(0, 0, width, height).data;
      var now = new Uint8Array(pixels);
      for (var p = 0; p < pixels; p++) now[p] = Math.min(greys - 1, Math.round(rgba[p * 4 + 1] * (greys - 1) / 0xe0));
      var delay = Math.round(frame.ms / 10);
      var box = {x0: 0, y0: 0, x1: width, y1: height};
      if (before) {
        box = {x0: width, y0: height, x1: 0, y1: 0};
        for (var y = 0; y < height; y++)
          for (var x = 0; x < width; x++)
            if (now[y * width + x] !== before[y * width + x]) {
              if (x < box.x0) box.x0 = x;
              if (x >= box.x1) box.x1 = x + 1;
              if (y < box.y0) box.y0 = y;
              if (y >= box.y1) box.y1 = y + 1;
            }
        if (box.x1 === 0) box = {x0: 0, y0: 0, x1: 1, y1: 1};
      }
      var first = Math.min(delay, longestDelay);
      addSmaller(writer, box, now, before, width, first);
      // A frame that stands longer than a GIF can say goes on in empty ones.
      for (var left = delay - first; left > 0; left -= longestDelay)
        writer.addFrame(0, 0, 1, 1, new Uint8Array([transparent]),
                        {delay: Math.min(left, longestDelay), disposal: 1, transparent: transparent});
      before = now;
    });
    return buffer.slice(0, writer.end());
  }

  // The GIF draws in the page's face, which may still be loading.
  async function download(kind) {
    if (kind === 'gif') await document.fonts.load('15px "kiroman mono"');
    var bytes, name, type = 'application/octet-stream';
    try {
      if (kind === 'map' && state.recording) {
        bytes = call('reveal', encoder.encode(state.frames[Math.max(state.shown, 0)].map(function (row) {
          return row.text + '\r\n';
        }).join('')));
        name = state.name + '.txt';
        type = 'text/plain';
      } else if (kind === 'map') {
        bytes = encoder.encode(state.map);
        name = state.name + '.txt';
        type = 'text/plain';
      } else {
        var recording = state.recording || call('recording', encoder.encode(viewedMap()));
        if (kind === 'rds') {
          bytes = recording;
          name = state.name + '.rds';
        } else if (kind === 'gif') {
          bytes = gifOf(castPictures(castOf(recording, 0, state.name)));
          name = state.name + '.gif';
          type = 'image/gif';
        } else {
          bytes = castOf(recording, {cast: 0, svg: 1, html: 2}[kind], state.name);
          name = state.name + {cast: '.cast', svg: '.svg', html: '.html'}[kind];
        }
      }
    } catch (e) {
      say(e.message, true);
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  }

  // A word drawn in a FIGlet font, made a map by kiromap's art reader.
  function drawWord() {
    var word = $('word').value;
    $('sample').value = '';
    if (word.trim() === '') return;
    try {
      var art = figlet.textSync(word, {font: $('font').value});
      var map = decoder.decode(call('art', encoder.encode(art)));
      useMap(map, word.replace(/[^A-Za-z0-9_-]+/g, '_').slice(0, 40) || 'word');
    } catch (e) {
      say(e.message, true);
    }
  }

  function step(by) {
    pause();
    if (state.frames.length) show((state.shown + by + state.frames.length) % state.frames.length);
  }

  function start(module) {
    api = module;
    var samples = window.kiromanSamples || {};
    var names = Object.keys(samples).sort();
    names.forEach(function (name) {
      var option = document.createElement('option');
      option.value = name;
      option.textContent = name.replace(/^\d+_/, '').replace(/_/g, ' ');
      $('sample').appendChild(option);
    });
    $('sample').addEventListener('change', function () { if (samples[this.value]) useMap(samples[this.value], this.value); });
    var fonts = window.kiromanFonts || {};
    figlet.defaults({fetchFontIfMissing: false});
    Object.keys(fonts).forEach(function (name) {
      figlet.parseFont(name, fonts[name]);
      var option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      $('font').appendChild(option);
    });
    if (fonts.Standard) $('font').value = 'Standard';
    $('word').addEventListener('input', drawWord);
    $('font').addEventListener('change', drawWord);
    $('file').addEventListener('change', function () { if (this.files[0]) take(this.files[0]); });
    $('camera').addEventListener('click', startCamera);
    $('play').addEventListener('click', function () { if (state.playing) pause(); else play(); });
    $('back').addEventListener('click', function () { step(-1); });
    $('forward').addEventListener('click', function () { step(1); });
    $('pace').addEventListener('change', function () {
      if (state.recording) {
        try { state.frames = recordingFrames(); } catch (e) { say(e.message, true); }
      }
      if (state.playing) { pause(); play(); }
    });
    $('crossed').addEventListener('change', function () { redraw(true); });
    $('reveal').addEventListener('change', function () { show(state.shown < 0 ? 0 : state.shown); });
    $('editor').addEventListener('input', function () {
      state.map = this.value.replace(/\r?\n/g, '\r\n');
      state.recording = null;
      if (redraw(true)) say(state.name + ': edited');
    });
    // With the stereogram in focus, the keys of a player: the arrows step,
    // the space plays and pauses.
    $('stereogram').addEventListener('keydown', function (e) {
      if (e.altKey || e.ctrlKey || e.metaKey) return;
      if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') step(e.key === 'ArrowLeft' ? -1 : 1);
      else if (e.key === ' ') { if (state.playing) pause(); else play(); }
      else return;
      e.preventDefault();
    });
    document.querySelectorAll('[data-download]').forEach(function (button) {
      button.addEventListener('click', function () { download(button.dataset.download); });
    });
    if (names.length) {
      $('sample').value = names[0];
      useMap(samples[names[0]], names[0]);
    }
  }

  KiromanModule().then(start);
})();
