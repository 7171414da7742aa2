// The page: material in, the stereogram played as kiroman draws it, and the
// downloads, each made by the library compiled into the module.
(function () {
  'use strict';

  var api = null;  // the module, once it is ready
  var encoder = new TextEncoder();
  var decoder = new TextDecoder('utf-8');
  var textDecoder = new TextDecoder('utf-8', {fatal: true});
  var $ = function (id) { return document.getElementById(id); };

  // The failures' kinds, in the library's order (results/outcome.h), said
  // as the page says them.
  var failures = {
    1: 'There is not enough memory for it.',
    5: 'What was made could not be written.',
    6: 'The depth map has a character that is not a digit (frame %0, row %1, column %2).',
    11: 'The picture holds no frame.',
    15: 'The picture is damaged.',
    16: 'The picture is too large (%0 x %1).',
    17: 'The animation is too large (%0 x %1).',
    26: 'Nothing in it makes a depth map.',
    27: 'It makes too many blocks.',
    28: 'Its frames are too large.'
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
      var text = failures[failed] || 'It could not be made (failure ' + failed + ').';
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
  var state = {map: '', frames: [], shown: -1, playing: false, timer: 0, name: 'map'};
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

  // The depth turned inside out, for eyes that cross in front of the screen.
  function viewedMap() {
    if (!$('crossed').checked) return state.map;
    return state.map.replace(/[0-9]/g, function (d) { return String(9 - Number(d)); });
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

  function tick() {
    if (!state.playing) return;
    show((state.shown + 1) % state.frames.length);
    state.timer = setTimeout(tick, delay());
  }

  function play() {
    if (state.frames.length < 2) return;
    state.playing = true;
    $('play').textContent = 'pause';
    state.timer = setTimeout(tick, delay());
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
    var frames = framesOf(viewedMap());
    if (!frames) return false;
    state.frames = frames;
    show(keepFrame && state.shown < frames.length && state.shown >= 0 ? state.shown : 0);
    return true;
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

  async function decodePicture(file) {
    if (typeof ImageDecoder !== 'undefined' && await ImageDecoder.isTypeSupported(file.type)) {
      var imageDecoder = new ImageDecoder({data: await file.arrayBuffer(), type: file.type,
                                           premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
      await imageDecoder.tracks.ready;
      var count = Math.min(imageDecoder.tracks.selectedTrack.frameCount, pictureFrames);
      var frames = [];
      var width = 0, height = 0;
      for (var i = 0; i < count; i++) {
        var image = (await imageDecoder.decode({frameIndex: i})).image;
        if (i === 0) { width = image.displayWidth; height = image.displayHeight; }
        frames.push({rgba: pixelsOf(image, width, height), ms: Math.round((image.duration || 0) / 1000)});
        image.close();
      }
      imageDecoder.close();
      return {frames: frames, width: width, height: height};
    }
    var bitmap = await createImageBitmap(file, {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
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
      for (var t = 0; t < duration && frames.length < clipFrames; t += 0.1) {
        await new Promise(function (done) { video.onseeked = done; video.currentTime = t; });
        frames.push({rgba: pixelsOf(video, width, height), ms: 100});
      }
      return {frames: frames, width: width, height: height};
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  async function take(file) {
    stopCamera();
    say('Reading ' + file.name + '…');
    try {
      var picture = null;
      if (/^video\//.test(file.type)) {
        picture = await decodeClip(file);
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

  function download(kind) {
    var map = encoder.encode(viewedMap());
    var bytes, name, type = 'application/octet-stream';
    try {
      if (kind === 'map') {
        bytes = encoder.encode(state.map);
        name = state.name + '.txt';
        type = 'text/plain';
      } else {
        var recording = call('recording', map);
        if (kind === 'rds') {
          bytes = recording;
          name = state.name + '.rds';
        } else {
          var format = {cast: 0, svg: 1, html: 2}[kind];
          bytes = withBytes(recording, function (at, size) {
            return withBytes(encoder.encode(state.name + '.rds'), function (nameAt) {
              return made(api._page_cast(at, size, format, Number($('pace').value), nameAt));
            });
          });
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
    $('sample').addEventListener('change', function () { useMap(samples[this.value], this.value); });
    $('file').addEventListener('change', function () { if (this.files[0]) take(this.files[0]); });
    $('camera').addEventListener('click', startCamera);
    $('play').addEventListener('click', function () { if (state.playing) pause(); else play(); });
    $('back').addEventListener('click', function () { step(-1); });
    $('forward').addEventListener('click', function () { step(1); });
    $('pace').addEventListener('change', function () { if (state.playing) { pause(); play(); } });
    $('crossed').addEventListener('change', function () { redraw(true); });
    $('reveal').addEventListener('change', function () { show(state.shown < 0 ? 0 : state.shown); });
    $('editor').addEventListener('input', function () {
      state.map = this.value.replace(/\r?\n/g, '\r\n');
      if (redraw(true)) say(state.name + ': edited');
    });
    document.querySelectorAll('[data-download]').forEach(function (button) {
      button.addEventListener('click', function () { download(button.dataset.download); });
    });
    if (names.length) useMap(samples[names[0]], names[0]);
  }

  KiromanModule().then(start);
})();
