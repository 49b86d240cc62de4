// The page's side of the browser host (web/WebHost.cpp): pointer events as fingers, the
// page's visibility as the app's life-cycle, the browser's back as the system back, the
// writable folder in IndexedDB, and the state the page and its tests read (Module.kiroTrace:
// the runner's trace events, written by bridge.js).
// Literal keys throughout: emcc's optimiser may drop a constant used only as a computed key.

Module['kiroTrace'] = [];

// When the page showed what (performance.now(), milliseconds since navigation): its first
// frame, and each scene the first time it entered. For the page's tests and benchmarks.
Module['kiroShown'] = { 'firstFrame': null, 'scenes': {} };
Module['kiroTrace'].push = function () {
  for (var i = 0; i < arguments.length; i++) {
    var e = arguments[i];
    if (e && e['ev'] === 'scene' && !(e['layer'] in Module['kiroShown']['scenes']))
      Module['kiroShown']['scenes'][e['layer']] = performance.now();
  }
  return Array.prototype.push.apply(this, arguments);
};
// Set to an array, it receives each frame's cost in milliseconds (benchmarks).
Module['kiroFrameCosts'] = null;

// The settings the desktop reads from the environment (KIRO_NEWS_HOST, ...; the README lists
// them) come from the page that embeds the game: window.KIRO_SETTINGS, set before kiro.js
// loads. Only names of our own pass: nothing else of the runtime's environment changes.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  var given = self['KIRO_SETTINGS'] || {};
  Object.keys(given).forEach(function (name) {
    if (/^KIRO_[A-Z_]+$/.test(name)) ENV[name] = String(given[name]);
  });
});

// The answers of the page's HTTP probe (web/HttpProbe.cpp), by tag.
Module['kiroHttp'] = {};
Module['kiroHttpAnswered'] = function (tag, answer) { Module['kiroHttp'][tag] = answer; };

Module['kiroFailed'] = function (text) {
  console.error('kiro: ' + text);
  if (Module['showMessage']) Module['showMessage'](text);
};

// Storage refused (private mode, a blocked site) or full: the game plays on in memory and
// the console says so once.
function kiroStorageRefused(err) {
  if (Module['kiroStorage'] === false) return;
  Module['kiroStorage'] = false;
  console.warn('kiro: the browser refused storage (' + err + '): settings are not kept');
}

// Writes the writable folder back to IndexedDB; one write at a time, a request meanwhile
// makes one more afterwards. Module.kiroSyncs counts the writes that ended well.
Module['kiroSyncs'] = 0;
Module['kiroSync'] = (function () {
  var busy = false, again = false;
  function run() {
    if (!Module['kiroStorage']) return;
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) kiroStorageRefused(err);
      else Module['kiroSyncs']++;
      if (again) { again = false; run(); }
    });
  }
  return run;
})();

// Every change under the data folder (a file written and closed, renamed, removed, a folder
// made) brings the folder to IndexedDB soon after: a write and its rename become one sync.
// The file system runs on the page's thread (the workers' calls are proxied to it), so
// these wrappers see every change.
function kiroSyncAfterWrites(dir) {
  var pending = false;
  function inside(path) {
    return typeof path === 'string' && (path === dir || path.indexOf(dir + '/') === 0);
  }
  function changed(path) {
    if (!inside(path) || pending) return;
    pending = true;
    setTimeout(function () { pending = false; Module['kiroSync'](); }, 0);
  }
  function wrap(name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var path = pathOf.apply(null, arguments);
      var result = original.apply(FS, arguments);
      changed(path);
      return result;
    };
  }
  var O_ACCMODE = 3;
  wrap('close', function (stream) {
    return stream && (stream.flags & O_ACCMODE) !== 0 ? stream.path : null;
  });
  wrap('rename', function (from, to) { return inside(from) ? from : to; });
  wrap('unlink', function (path) { return path; });
  wrap('rmdir', function (path) { return path; });
  wrap('mkdir', function (path) { return path; });
}

Module['kiroMountData'] = function (dir, start) {
  Module['kiroDataDir'] = dir;
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  FS.syncfs(true, function (err) {
    if (err) kiroStorageRefused(err);
    else Module['kiroStorage'] = true;
    kiroSyncAfterWrites(dir);
    start();
    kiroListen();
  });
};

function kiroListen() {
  var canvas = Module['canvas'];
  // Pointer ids become small finger numbers, the lowest free one first: the mouse and a
  // first finger are finger 0, as on the desktop.
  var fingers = {};
  function finger(pointerId, take) {
    if (pointerId in fingers) return fingers[pointerId];
    if (!take) return -1;
    var used = {}, n = 0;
    for (var p in fingers) used[fingers[p]] = true;
    while (used[n]) n++;
    fingers[pointerId] = n;
    return n;
  }
  function send(phase, e) {
    if (e.pointerType === 'mouse' && phase === 0 && e.button !== 0) return;
    var id = finger(e.pointerId, phase === 0);
    if (id < 0) return;
    var rect = canvas.getBoundingClientRect();
    var x = (e.clientX - rect.left) * canvas.width / rect.width;
    var y = (e.clientY - rect.top) * canvas.height / rect.height;
    Module['_kiro_web_touch'](phase, id, x, y);
    if (phase >= 2) delete fingers[e.pointerId];
    e.preventDefault();
  }
  // Browsers hold sound back until the first gesture. SDL's audio resumes its context on a
  // mousedown, which the pointer events' preventDefault suppresses, so the page resumes it
  // itself: a mouse's press and a finger's lift both count as the gesture. The mixer does
  // not run while the context waits, so what was started before (the menu's theme) starts
  // then instead of being lost.
  function wakeSound() {
    var context = Module['SDL2'] && Module['SDL2'].audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  canvas.addEventListener('pointerdown', function (e) {
    wakeSound();
    // Capture keeps a finger that leaves the canvas ours; a pointer the browser no longer
    // knows cannot be captured, and is followed all the same.
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* not captured */ }
    send(0, e);
  });
  canvas.addEventListener('pointermove', function (e) { send(1, e); });
  canvas.addEventListener('pointerup', function (e) { wakeSound(); send(2, e); });
  canvas.addEventListener('pointercancel', function (e) { send(3, e); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') {
      Module['_kiro_web_background']();
      Module['kiroSync']();
    } else {
      Module['_kiro_web_foreground']();
    }
  });
  window.addEventListener('pagehide', function () { Module['kiroSync'](); });

  // The browser's back is the system back: one history entry of our own catches it.
  history.pushState({ 'kiro': 1 }, '');
  window.addEventListener('popstate', function () {
    Module['_kiro_web_back']();
    history.pushState({ 'kiro': 1 }, '');
  });
}
