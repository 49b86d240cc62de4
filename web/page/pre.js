// The page's side of the browser host (web/WebHost.cpp): pointer events as fingers, the
// page's visibility as the app's life-cycle, the browser's back as the system back, the
// writable folder in IndexedDB, and the state the page and its tests read (Module.kiroTrace:
// the runner's trace events, written by bridge.js).
// Literal keys throughout: emcc's optimiser may drop a constant used only as a computed key.

Module['kiroTrace'] = [];

Module['kiroFailed'] = function (text) {
  console.error('kiro: ' + text);
  if (Module['showMessage']) Module['showMessage'](text);
};

// Writes the writable folder back to IndexedDB; one write at a time, a request meanwhile
// makes one more afterwards.
Module['kiroSync'] = (function () {
  var busy = false, again = false;
  function run() {
    if (!Module['kiroStorage']) return;
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err && Module['kiroStorage']) {
        Module['kiroStorage'] = false;
        console.warn('kiro: the browser refused storage (' + err + '): settings are not kept');
      }
      if (again) { again = false; run(); }
    });
  }
  return run;
})();

Module['kiroMountData'] = function (dir, start) {
  Module['kiroDataDir'] = dir;
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  FS.syncfs(true, function (err) {
    Module['kiroStorage'] = !err;
    if (err) console.warn('kiro: the browser refused storage (' + err + '): settings are not kept');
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
  canvas.addEventListener('pointerdown', function (e) {
    if (canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
    send(0, e);
  });
  canvas.addEventListener('pointermove', function (e) { send(1, e); });
  canvas.addEventListener('pointerup', function (e) { send(2, e); });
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
  // Settings are saved as they change; this brings them to IndexedDB soon after.
  setInterval(function () { Module['kiroSync'](); }, 1000);

  // The browser's back is the system back: one history entry of our own catches it.
  history.pushState({ 'kiro': 1 }, '');
  window.addEventListener('popstate', function () {
    Module['_kiro_web_back']();
    history.pushState({ 'kiro': 1 }, '');
  });
}
