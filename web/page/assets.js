// The game's data after the first frame. kiro.data holds what the splash, title and menu
// need; the 50 pictures and the play screen's images and sounds are files of their own beside
// the page (Resources/..., listed with sizes and SHA-256 in assets.json). Each is a file of
// the page's file system from the start, with its real size, whose bytes arrive:
// - in the background, after the game's first frame, the play screen's files first, then
//   the pictures in order, a few at a time, each checked against its SHA-256;
// - on demand, when the game reads a file before its bytes came: the read waits for it (a
//   synchronous request), so the screen that asked keeps its look meanwhile. Chromium does
//   not pass a page's synchronous requests to its service worker, so offline this finds
//   nothing; there the background load, from the worker's cache, has every file in memory
//   about a second after the first frame, well before a picture can be opened.
// A file that does not arrive (no network, a 404) is asked for again later, when the browser
// is back online, and whenever the game reads it; a read that cannot be answered fails as a
// missing file does natively (the play screen then shows its dots without the picture).
// Module.kiroAssets tells the page's tests and benchmarks how far it got.
(function () {
  if (typeof window === 'undefined') return;  // the worker threads load kiro.js too
  var PARALLEL = 4;
  var MAX_WAIT_S = 60;
  var EIO = 29;

  var entries = [];
  var status = Module['kiroAssets'] = {
    'total': 0, 'loaded': 0, 'onDemand': [], 'failed': {}, 'listed': false,
  };

  function arrived(entry, bytes, how) {
    if (entry.node.contents) return;
    entry.node.contents = bytes;
    status['loaded']++;
    delete status['failed'][entry.path];
    if (how === 'on demand') {
      status['onDemand'].push(entry.path);
      // Checked afterwards: a damaged copy is replaced for the next read.
      sha256(bytes).then(function (hex) {
        if (hex === entry.sha256) return;
        entry.node.contents = null;
        status['loaded']--;
        entry.fresh = true;
        queue.push(entry);
        pump();
      });
    }
  }

  function sha256(bytes) {
    return crypto.subtle.digest('SHA-256', bytes).then(function (digest) {
      return Array.from(new Uint8Array(digest), function (b) {
        return b.toString(16).padStart(2, '0');
      }).join('');
    });
  }

  // The read of a file whose bytes are not there yet: a synchronous request (it runs on the
  // page's main thread, where the file system lives, for the game's threads too).
  function loadNow(entry) {
    if (entry.node.contents) return;
    var request = new XMLHttpRequest();
    try {
      request.open('GET', entry.path, false);
      request.overrideMimeType('text/plain; charset=x-user-defined');
      request.send(null);
    } catch (e) { /* no network: the status stays 0 */ }
    var text = request.status === 200 ? request.responseText : '';
    if (text.length !== entry.size) {
      status['failed'][entry.path] = request.status || 'network';
      console.warn('kiro: ' + entry.path + ' could not be loaded (' +
        (request.status || 'no network') + ')');
      throw new FS.ErrnoError(EIO);
    }
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
    arrived(entry, bytes, 'on demand');
  }

  function makeFile(entry) {
    var path = '/' + entry.path;
    var slash = path.lastIndexOf('/');
    FS.mkdirTree(path.slice(0, slash));
    var node = FS.createFile(path.slice(0, slash), path.slice(slash + 1), {}, true, false);
    node.contents = null;
    Object.defineProperty(node, 'usedBytes', {
      get: function () { return this.contents ? this.contents.length : entry.size; },
      set: function () {},
    });
    var ops = {};
    for (var key in node.stream_ops) ops[key] = node.stream_ops[key];
    ['read', 'mmap'].forEach(function (name) {
      var plain = node.stream_ops[name];
      if (!plain) return;
      ops[name] = function () {
        loadNow(entry);
        return plain.apply(null, arguments);
      };
    });
    node.stream_ops = ops;
    entry.node = node;
  }

  var queue = [];
  var running = 0;

  function retryLater(entry, why) {
    status['failed'][entry.path] = why;
    entry.failures = (entry.failures || 0) + 1;
    setTimeout(function () { queue.push(entry); pump(); },
      Math.min(MAX_WAIT_S, Math.pow(2, entry.failures)) * 1000);
  }

  function fetchOne(entry) {
    running++;
    var fresh = entry.fresh;
    entry.fresh = false;
    fetch(entry.path, { cache: fresh ? 'reload' : 'default' }).then(function (response) {
      if (!response.ok) throw new Error(String(response.status));
      return response.arrayBuffer();
    }).then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      return sha256(bytes).then(function (hex) {
        if (hex === entry.sha256) {
          arrived(entry, bytes, 'background');
        } else {
          entry.fresh = true;  // past any cache the next time
          retryLater(entry, 'damaged');
        }
      });
    }).catch(function (e) {
      retryLater(entry, String(e && e.message || e));
    }).then(function () {
      running--;
      pump();
    });
  }

  function pump() {
    while (running < PARALLEL && queue.length) {
      var entry = queue.shift();
      if (!entry.node.contents) fetchOne(entry);
    }
  }

  // The play screen's own files before the pictures: every picture needs them.
  function backgroundOrder(a, b) {
    var pa = /kiro_ma_/.test(a.path) ? 0 : 1, pb = /kiro_ma_/.test(b.path) ? 0 : 1;
    return pa - pb || (a.path < b.path ? -1 : a.path > b.path ? 1 : 0);
  }

  function afterFirstFrame(then) {
    (function wait() {
      if (Module['_kiro_web_clock'] && Module['_kiro_web_clock']() > 0) then();
      else requestAnimationFrame(wait);
    })();
  }

  window.addEventListener('online', function () {
    entries.forEach(function (entry) {
      if (!entry.node.contents && status['failed'][entry.path]) queue.push(entry);
    });
    pump();
  });

  function list(files) {
    entries = files;
    entries.forEach(makeFile);
    status['total'] = entries.length;
    status['listed'] = true;
    afterFirstFrame(function () {
      status['firstFrameAt'] = performance.now();
      queue = entries.slice().sort(backgroundOrder);
      pump();
    });
  }

  // The list first (the file system must hold every file before the game looks); without
  // it the game starts all the same, and the list is asked for again.
  function fetchList(attempt, done) {
    fetch('assets.json').then(function (r) {
      if (!r.ok) throw new Error(String(r.status));
      return r.json();
    }).then(function (json) {
      list(json['files']);
    }).catch(function (e) {
      console.warn('kiro: the list of the game\'s pictures could not be loaded (' + e + ')');
      setTimeout(function () { fetchList(attempt + 1, null); },
        Math.min(MAX_WAIT_S, Math.pow(2, attempt + 1)) * 1000);
    }).then(function () { if (done) done(); });
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
    addRunDependency('kiro-assets');
    fetchList(0, function () { removeRunDependency('kiro-assets'); });
  }]);
})();
