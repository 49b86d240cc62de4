// The browser's answers to the native side's calls of the Java layer (the bridge's second
// backend, engine/jni/web/JavaBridgeCallWeb.h): keys are class (below the package root),
// method and JNI signature, exactly as the native side names them. A call without an answer
// here takes its fallback, as a missing Java method does; tests/web/bridge-answers.mjs lists
// the calls of the code and the ones still waiting for an answer.
// Where a page cannot do what the desktop does, the answer is the one a browser gives:
// no external storage, no status bar or indicator, no media library, no tracking.

(function () {
  function canvas() { return Module['canvas']; }
  Module['kiroBridge'] = {
    // The mask asked for; a page cannot turn the screen, the game letterboxes instead.
    'xobsupport/AppBridge.changeOrientation(I)I': function (mask) { return mask; },
    // The canvas's drawing buffer in pixels, as the desktop gives its surface's.
    'xobsupport/AppBridge.getSurfaceFrameSize()Ljava/lang/String;': function () {
      return canvas().width + ':' + canvas().height;
    },
    // A tablet: a touch screen whose shorter side is at least 600 CSS pixels.
    'xobsupport/AppBridge.isTablet()Z': function () {
      var touch = navigator.maxTouchPoints > 0;
      return touch && Math.min(screen.width, screen.height) >= 600;
    },
    'xobsupport/AppBridge.getDeviceNativeOrientation()I': function () {
      return canvas().width > canvas().height ? 2 : 1;
    },
  };

  // The runner's trace, as the desktop host's Java writer makes its lines, on the app's
  // clock: one object a line in Module.kiroTrace ("t" in seconds, 3 decimals, and "ev").
  Module['kiroBridge']['stage/Trace.emit(Ljava/lang/String;Ljava/lang/String;)V'] =
    function (ev, fields) {
      var t = (Math.round(Module['_kiro_web_clock']() * 1000) / 1000).toFixed(3);
      var line = '{"t":' + t + ',"ev":' + JSON.stringify(ev) + (fields ? ',' + fields : '') + '}';
      Module['kiroTrace'].push(JSON.parse(line));
    };

  var D = 'lib/devicebridge/DeviceBridge.';
  var S = 'Ljava/lang/String;';
  var answers = Module['kiroBridge'];
  function answer(method, signature, fn) { answers[D + method + signature] = fn; }
  function dataDir() { return Module['kiroDataDir'] || '/tmp'; }
  function ensureDirectory(path) {
    try { FS.mkdirTree(path); } catch (e) { /* there already */ }
    return path;
  }
  function exists(path) {
    return !!path && FS.analyzePath(path).exists;
  }
  function removeTree(path) {
    var node = FS.lstat(path);
    if (FS.isDir(node.mode)) {
      FS.readdir(path).forEach(function (name) {
        if (name !== '.' && name !== '..') removeTree(path + '/' + name);
      });
      FS.rmdir(path);
    } else {
      FS.unlink(path);
    }
  }

  // Opens the page in a new tab (a pop-up blocker may refuse it: nothing else happens).
  answer('openURL', '(' + S + ')V', function (url) {
    if (url) window.open(url, '_blank', 'noopener');
  });
  answer('getVersionName', '()' + S, function () { return Module['kiroVersion'] || '1.0.0'; });
  answer('getUUID', '()' + S, function () {
    if (crypto.randomUUID) return crypto.randomUUID();
    // Outside a secure context: version 4 from random bytes all the same.
    var b = crypto.getRandomValues(new Uint8Array(16));
    b[6] = (b[6] & 15) | 64;
    b[8] = (b[8] & 63) | 128;
    var h = Array.from(b, function (x) { return (x + 256).toString(16).slice(1); }).join('');
    return [h.slice(0, 8), h.slice(8, 12), h.slice(12, 16), h.slice(16, 20), h.slice(20)].join('-');
  });
  // A page learns no operating system version; the browser's own name and version instead.
  answer('getOSVer', '()' + S, function () { return navigator.userAgent; });
  answer('getDeviceName', '()' + S, function () { return 'Browser ' + navigator.platform; });
  answer('getPlatform', '()' + S, function () { return 'Browser'; });
  answer('getNaturalOrientation', '()I', function () { return 0; });
  answer('checkNetworkConnect', '()Z', function () { return navigator.onLine; });
  answer('isExternalMediaMounted', '()Z', function () { return false; });
  answer('enableIndicator', '()V', function () {});
  answer('disableIndicator', '()V', function () {});
  answer('showStatusBar', '()V', function () {});
  answer('hideStatusBar', '()V', function () {});
  answer('showMessage', '(' + S + ')V', function (text) {
    console.log('kiro: ' + (text || ''));
  });
  // The whole text must match, as Java's matches() asks; a bad pattern is false.
  answer('regexCheck', '(' + S + S + ')Z', function (pattern, text) {
    if (pattern == null || text == null) return false;
    try { return new RegExp('^(?:' + pattern + ')$', 'u').test(text); } catch (e) { return false; }
  });
  // Characters are code points, as the Java layer counts them.
  answer('mbStrLen', '(' + S + ')I', function (text) {
    return text == null ? 0 : Array.from(text).length;
  });
  answer('mbSubStr', '(' + S + 'II)' + S, function (text, start, length) {
    if (text == null) return '';
    var chars = Array.from(text);
    var from = Math.max(0, Math.min(start, chars.length));
    var to = length < 0 ? chars.length : Math.min(from + length, chars.length);
    return chars.slice(from, to).join('');
  });
  answer('shortVibrate', '()I', function () {
    return navigator.vibrate && navigator.vibrate(50) ? 1 : 0;
  });
  answer('trackView', '(' + S + ')V', function () {});
  answer('trackEvent', '(' + S + S + S + 'I)V', function () {});
  answer('isFileExists', '(' + S + ')Z', function (path) { return exists(path); });
  answer('deleteDirectoryOrFile', '(' + S + ')Z', function (path) {
    if (!exists(path)) return false;
    try { removeTree(path); Module['kiroSync'](); return true; } catch (e) { return false; }
  });
  answer('callMediaScan', '(' + S + S + ')I', function () { return 0; });
  // No external storage in a page: null, as a device without it answers.
  answer('getExternalFilesDir', '()' + S, function () { return null; });
  answer('getFilesDir', '()' + S, function () { return ensureDirectory(dataDir() + '/files'); });
})();
