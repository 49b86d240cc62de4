// The bridge's pictures, sounds and voice recorder on the page.
//
// imageResize and getSoundTime answer before they return, and a browser decodes pictures and
// sounds only later (createImageBitmap, decodeAudioData): the picture is decoded by the app's
// own decoders (PNG, JPEG; the desktop also reads GIF and BMP) through the web host, scaled on
// a canvas with bilinear smoothing as the desktop scales, and written as the desktop writes it
// (JPEG for a .jpg or .jpeg target, else PNG); a sound's length is read from its headers (WAV
// and MP3) by the engine's reader, which follows the desktop's rules, in milliseconds.
//
// The recorder records the microphone through getUserMedia to the same WAV file as the
// desktop (16-bit mono at the rate asked for). The browser asks the user first: until they
// allow it, and when they refuse or the page has no microphone, recording does not start and
// the queries answer false and 0, as the desktop without a microphone.

(function () {
  var kit = Module['kiroBridgeKit'];
  var S = 'Ljava/lang/String;';
  var NOISE = 'lib/devicebridge/sound/NoiseManager';

  // The picture's straight-alpha pixels, or null.
  function decode(path) {
    var size = Module['_malloc'](8);
    try {
      var pixels = Module['ccall']('kiro_web_decode_image', 'number', ['string', 'number'], [path, size]);
      if (!pixels) return null;
      var heap = kit['heap']();
      var view = new Int32Array(heap.buffer, size, 2);
      var width = view[0], height = view[1];
      // A copy the canvas may take (it refuses the app's shared memory).
      var rgba = new Uint8ClampedArray(heap.slice(pixels, pixels + width * height * 4));
      Module['_free'](pixels);
      return { width: width, height: height, rgba: rgba };
    } finally {
      Module['_free'](size);
    }
  }

  function isJpeg(path) { return /\.jpe?g$/i.test(path); }

  kit['answer']('imageResize', '(' + S + S + 'II)Z', function (src, dst, width, height) {
    if (!src || !dst || width <= 0 || height <= 0) return false;
    var picture = decode(src);
    if (!picture) return false;
    var from = document.createElement('canvas');
    from.width = picture.width;
    from.height = picture.height;
    from.getContext('2d').putImageData(new ImageData(picture.rgba, picture.width, picture.height), 0, 0);
    var to = document.createElement('canvas');
    to.width = width;
    to.height = height;
    var g = to.getContext('2d');
    if (!g) return false;
    var jpeg = isJpeg(dst);
    // A JPEG has no alpha: what shows through is black, as on the desktop.
    if (jpeg) {
      g.fillStyle = '#000';
      g.fillRect(0, 0, width, height);
    }
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'low';  // bilinear
    g.drawImage(from, 0, 0, width, height);
    // The desktop's JPEG writer's default quality.
    var url = to.toDataURL(jpeg ? 'image/jpeg' : 'image/png', 0.75);
    var comma = url.indexOf(',');
    // A canvas too large for the browser gives no picture ("data:,").
    if (comma < 0 || comma === url.length - 1) return false;
    var text = atob(url.slice(comma + 1));
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    try {
      FS.writeFile(dst, bytes);
    } catch (e) {
      return false;
    }
    if (Module['kiroSync']) Module['kiroSync']();
    return true;
  });

  // Milliseconds of an mp3 or wav file (a relative path is an asset); -1 when unknown.
  kit['answer']('getSoundTime', '(' + S + ')I', function (path) {
    if (!path) return -1;
    var file = path[0] === '/' ? path : kit['resourceRoot']() + '/' + path;
    var seconds = Module['ccall']('kiro_web_sound_seconds', 'number', ['string'], [file]);
    var millis = Math.round(seconds * 1000);
    return seconds < 0 || millis > 2147483647 ? -1 : millis;
  });

  // Input level (0..1) above which the user is taken to be talking.
  var TALK_LEVEL = 0.1;
  var recorder = { fileName: 'record.wav', rate: 22050, level: 0, recording: false, session: null };

  function noise(method, signature, fn) { kit['answerOf'](NOISE, method, signature, fn); }

  noise('setRecordFileName', '(' + S + ')V', function (name) {
    if (name) recorder.fileName = String(name);
  });
  noise('setRecordSoundRate', '(F)V', function (rate) {
    if (rate >= 8000 && rate <= 96000) recorder.rate = rate;
  });

  // 16-bit mono PCM in a RIFF WAVE file.
  function wav(chunks, rate) {
    var samples = chunks.reduce(function (n, c) { return n + c.length; }, 0);
    var out = new DataView(new ArrayBuffer(44 + samples * 2));
    function text(at, s) { for (var i = 0; i < 4; i++) out.setUint8(at + i, s.charCodeAt(i)); }
    text(0, 'RIFF');
    out.setUint32(4, 36 + samples * 2, true);
    text(8, 'WAVE');
    text(12, 'fmt ');
    out.setUint32(16, 16, true);
    out.setUint16(20, 1, true);
    out.setUint16(22, 1, true);
    out.setUint32(24, rate, true);
    out.setUint32(28, rate * 2, true);
    out.setUint16(32, 2, true);
    out.setUint16(34, 16, true);
    text(36, 'data');
    out.setUint32(40, samples * 2, true);
    var at = 44;
    chunks.forEach(function (c) {
      for (var i = 0; i < c.length; i++, at += 2) out.setInt16(at, c[i], true);
    });
    return new Uint8Array(out.buffer);
  }

  // Starts recording to the file name set before; nothing happens without a microphone or
  // the user's leave.
  noise('recordStart', '()V', function () {
    if (recorder.session) return;
    var media = navigator.mediaDevices;
    if (!media || !media.getUserMedia) return;
    var session = { chunks: [], stopped: false, live: false, fileName: recorder.fileName };
    recorder.session = session;
    media.getUserMedia({ audio: true }).then(function (stream) {
      if (session.stopped) {
        stream.getTracks().forEach(function (t) { t.stop(); });
        return;
      }
      // At the rate asked for where the browser records at it, else at its own rate (the
      // file says which).
      var context, source;
      try {
        context = new AudioContext({ sampleRate: recorder.rate });
        source = context.createMediaStreamSource(stream);
      } catch (e) {
        if (context) context.close();
        context = new AudioContext();
        source = context.createMediaStreamSource(stream);
      }
      var processor = context.createScriptProcessor(4096, 1, 1);
      processor.onaudioprocess = function (e) {
        var input = e.inputBuffer.getChannelData(0);
        var pcm = new Int16Array(input.length);
        var peak = 0;
        for (var i = 0; i < input.length; i++) {
          var v = Math.max(-1, Math.min(1, input[i]));
          pcm[i] = v < 0 ? v * 32768 : v * 32767;
          peak = Math.max(peak, Math.abs(pcm[i]));
        }
        if (!session.stopped) {
          session.chunks.push(pcm);
          recorder.level = peak / 32768;
        }
      };
      source.connect(processor);
      processor.connect(context.destination);
      context.resume();
      session.stream = stream;
      session.context = context;
      session.nodes = [source, processor];
      session.live = true;
      recorder.recording = true;
    }).catch(function () {
      // Refused, or no microphone: as the desktop without one.
      if (recorder.session === session) recorder.session = null;
    });
  });

  // Stops recording; the file is complete afterwards.
  function recordStop() {
    var session = recorder.session;
    if (!session) return;
    session.stopped = true;
    recorder.session = null;
    recorder.recording = false;
    recorder.level = 0;
    if (!session.live) return;
    session.nodes.forEach(function (n) { n.disconnect(); });
    session.stream.getTracks().forEach(function (t) { t.stop(); });
    var rate = session.context.sampleRate;
    session.context.close();
    try {
      FS.writeFile(session.fileName, wav(session.chunks, rate));
      if (Module['kiroSync']) Module['kiroSync']();
    } catch (e) {
      // A folder that cannot be written: no file, as the desktop's failed write.
    }
  }
  noise('recordStop', '()V', recordStop);
  // Ends the recorder and releases the microphone.
  noise('recordEnd', '()V', recordStop);
  noise('getRecordLevel', '()F', function () { return recorder.level; });
  noise('isTalking', '()Z', function () { return recorder.recording && recorder.level > TALK_LEVEL; });
  noise('isStart', '()Z', function () { return recorder.recording; });
  noise('isRecord', '()Z', function () { return !!(recorder.session && recorder.session.live); });
})();
