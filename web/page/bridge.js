// The browser's answers to the native side's calls of the Java layer (the bridge's second
// backend, engine/jni/web/JavaBridgeCallWeb.h): keys are class (below the package root),
// method and JNI signature, exactly as the native side names them. A call without an answer
// here takes its fallback, as a missing Java method does; tests/web/bridge-answers.mjs lists
// the calls of the code and the ones still waiting for an answer.
// Where a page cannot do what the desktop does, the answer is the one a browser gives:
// no status bar or indicator, no media library, no tracking.
// The files of web/page/bridge/ add the answers that wait for the user (prompts.js), the
// transfers (transfers.js) and the pictures, sounds and recorder (media.js); what they share
// is Module.kiroBridgeKit, defined here.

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
  function emit(ev, fields) {
    var t = (Math.round(Module['_kiro_web_clock']() * 1000) / 1000).toFixed(3);
    var line = '{"t":' + t + ',"ev":' + JSON.stringify(ev) + (fields ? ',' + fields : '') + '}';
    Module['kiroTrace'].push(JSON.parse(line));
  }
  Module['kiroBridge']['stage/Trace.emit(Ljava/lang/String;Ljava/lang/String;)V'] = emit;
  // A text as the desktop's trace writer quotes it, so both write the same lines.
  function quote(text) {
    return '"' + String(text).replace(/["\\\u0000-\u001f]/g, function (c) {
      switch (c) {
        case '"': return '\\"';
        case '\\': return '\\\\';
        case '\n': return '\\n';
        case '\r': return '\\r';
        case '\t': return '\\t';
        default: return '\\u' + ('000' + c.charCodeAt(0).toString(16)).slice(-4);
      }
    }) + '"';
  }
  function member(value) {
    if (Array.isArray(value)) return '[' + value.map(member).join(',') + ']';
    return typeof value === 'number' ? String(value) : quote(value);
  }
  // An event of the Java layer's own (url, dialog, form, view): members in the given order,
  // texts, numbers or lists of texts.
  // Through the bridge's trace answer as it is then (the runner puts its own writer there).
  function traceEvent(ev, members) {
    Module['kiroBridge']['stage/Trace.emit(Ljava/lang/String;Ljava/lang/String;)V'](ev,
      members.map(function (m) { return quote(m[0]) + ':' + member(m[1]); }).join(','));
  }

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

  // Only web and mail links leave the app, as on the desktop: a javascript:, file: or other
  // scheme from outside input must not run or open anything. The URL as the browser would
  // hand it on (spaces and non-ASCII percent-encoded, the host in its ASCII form), or null.
  function browsableUrl(url) {
    if (url == null) return null;
    url = String(url).trim();
    if (/[\u0000-\u001f\u007f-\u009f]/.test(url)) return null;
    var scheme = /^([A-Za-z][A-Za-z0-9+.-]*):/.exec(url);
    if (!scheme) return null;
    var name = scheme[1].toLowerCase();
    var rest = url.slice(scheme[0].length);
    try {
      if (name === 'mailto') return rest ? new URL('mailto:' + rest).href : null;
      if (name !== 'http' && name !== 'https') return null;
      if (rest.slice(0, 2) !== '//') return null;
      var parsed = new URL(url);
      return parsed.hostname ? parsed.href : null;
    } catch (e) {
      return null;
    }
  }
  // Every request goes to the trace; a browsable one opens in a new tab, unless the page only
  // records links (Module.kiroRecordUrls, for the runner). A pop-up blocker may refuse the
  // tab: nothing else happens.
  function openURL(url) {
    traceEvent('url', [['url', url == null ? '' : String(url)]]);
    var href = browsableUrl(url);
    if (href && !Module['kiroRecordUrls']) window.open(href, '_blank', 'noopener');
  }
  answer('openURL', '(' + S + ')V', openURL);
  // An app link: scheme://path, else the fallback URL. A page opens only web and mail links
  // (http, https, mailto), as the desktop: other apps' schemes are not the page's to open.
  answer('openURI', '(' + S + S + S + ')Z', function (scheme, path, fallbackUrl) {
    if (scheme && path != null) {
      var href = browsableUrl(scheme + '://' + path);
      if (href) { openURL(href); return true; }
    }
    if (fallbackUrl != null && browsableUrl(fallbackUrl)) { openURL(fallbackUrl); return true; }
    return false;
  });
  answer('canOpenURI', '(' + S + S + ')Z', function (scheme, path) {
    if (!scheme) return false;
    return browsableUrl(scheme + '://' + (path ? path : 'localhost')) != null;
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
  // The page's data folder (kept in IndexedDB) holds the external files folder too, as the
  // desktop's data folder does: the app's documents, caches and download cache live there.
  answer('isExternalMediaMounted', '()Z', function () { return true; });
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
  answer('getExternalFilesDir', '()' + S, function () {
    return ensureDirectory(dataDir() + '/external/files');
  });
  answer('getFilesDir', '()' + S, function () { return ensureDirectory(dataDir() + '/files'); });

  // What the other files of the bridge share.
  Module['kiroBridgeKit'] = {
    // An answer of the device bridge: method, signature, function.
    'answer': answer,
    // An answer of another class (below the package root).
    'answerOf': function (cls, method, signature, fn) { answers[cls + '.' + method + signature] = fn; },
    'traceEvent': traceEvent,
    'browsableUrl': browsableUrl,
    'ensureDirectory': ensureDirectory,
    'exists': exists,
    'uuid': answers[D + 'getUUID()' + S],
    // A fresh view of the app's memory (it may have grown since the last one).
    'heap': function () { return new Uint8Array(Module['wasmMemory'].buffer); },
    // The resource root of the page's file system, where relative asset paths lead.
    'resourceRoot': function () { return Module['kiroResourceRoot'] || '/Resources'; },
  };
})();
