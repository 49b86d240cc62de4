// The page's side of the installed app (sw.js): registers the service worker and decides
// when the game may start.
// - A first visit waits until the worker has cached the files the game starts with and
//   answers the page, so that they come over the wire once.
// - A page served without cross-origin isolation (a static server that sends no special
//   headers) is loaded once more through the worker, whose answers carry them.
// - A new build that installed during an earlier visit takes over now, before the game
//   starts, unless another page of the game is running (that one keeps its build): running
//   pages answer on a broadcast channel, and a page that is being unloaded (this tab's
//   previous page, on a reload) cannot.
// Without service workers, or when the worker cannot install, the page starts as it is.
// Called by index.html: kiroBeforeStart(run, notIsolated) calls run() once the page may load
// the game, or notIsolated() when it cannot run threads.
function kiroBeforeStart(run, notIsolated) {
  var RELOADED = 'kiro-isolation-reload';
  var PAGES = 'kiro-pages';
  // How long a starting page listens for a running one: a running page answers at once
  // unless its main thread is busy that long, and then it may find its build replaced for the
  // files it has not loaded yet.
  var ANSWER_MS = 300;
  function answerAsRunning() {
    if (!self.BroadcastChannel) return;
    var channel = new BroadcastChannel(PAGES);
    channel.onmessage = function (e) {
      if (e.data === 'anyone running?') channel.postMessage('running');
    };
  }
  function anotherPageRunning(then) {
    if (!self.BroadcastChannel) { then(false); return; }
    var channel = new BroadcastChannel(PAGES), heard = false;
    channel.onmessage = function (e) { if (e.data === 'running') heard = true; };
    channel.postMessage('anyone running?');
    setTimeout(function () { channel.close(); then(heard); }, ANSWER_MS);
  }
  function remembered() {
    try { return sessionStorage.getItem(RELOADED) === '1'; } catch (e) { return true; }
  }
  function remember(on) {
    try {
      if (on) sessionStorage.setItem(RELOADED, '1'); else sessionStorage.removeItem(RELOADED);
    } catch (e) { /* no session storage: no second try */ }
  }
  var started = false;
  function go() {
    if (started) return;
    started = true;
    if (self.crossOriginIsolated) {
      remember(false);
      run();
      answerAsRunning();
      return;
    }
    // Once the worker answers this page, loading it again gives the headers.
    if (navigator.serviceWorker && navigator.serviceWorker.controller && !remembered()) {
      remember(true);
      location.reload();
      return;
    }
    notIsolated();
  }
  if (!('serviceWorker' in navigator)) { go(); return; }
  var workers = navigator.serviceWorker;

  function takeOver(waiting) {
    anotherPageRunning(function (running) {
      if (running) { go(); return; }
      workers.addEventListener('controllerchange', function () { location.reload(); });
      waiting.postMessage({ kiro: 'take-over' });
    });
  }

  workers.register('sw.js').then(function (registration) {
    if (!registration) { go(); return; }  // registration refused without an error
    if (workers.controller && registration.waiting) { takeOver(registration.waiting); return; }
    if (workers.controller) { go(); return; }
    var installing = registration.installing || registration.waiting;
    if (!installing) { go(); return; }  // active but passed over (a forced reload)
    // The first visit: the worker caches the start files, activates and claims this page.
    workers.addEventListener('controllerchange', go);
    installing.addEventListener('statechange', function () {
      if (installing.state === 'redundant') {
        console.warn('kiro: the offline cache could not be set up; starting without it');
        go();
      }
    });
  }, function (e) {
    console.warn('kiro: no service worker (' + e + '); the page runs online only');
    go();
  });
}
