// The headless runner's half in the page (`kiro run --web --headless`): when
// tools/web/run-headless.mjs opens the page it puts its options in window.kiroRunner before
// the page's scripts run (script: the script file's bytes, scriptName: its name in errors,
// seconds: '' or the simulated seconds, folder: the runner's folder). The page then starts
// the app without its own frame loop (web/WebMain.cpp, web/WebRunner.cpp) and the
// node side steps it with Module._kiro_web_runner_step(n), reading out what the run made
// with Module.kiroRunnerDrain(): trace lines, shots and dumps, errors and warnings.
// In a page played by hand, and in the page's worker threads, nothing here happens.
(function () {
  if (typeof window === 'undefined' || !window['kiroRunner']) return;
  var options = window['kiroRunner'];
  var out = { trace: [], files: [], inputs: [], errors: [], warnings: [], state: 'loading' };

  Module['kiroRunnerOption'] = function (key) {
    var value = options[key];
    return value == null ? '' : String(value);
  };
  Module['kiroRunnerOut'] = {
    'trace': function (line) {
      out.trace.push(line);
      // The page's own record of the trace, which the browser tests read, as when played.
      Module['kiroTrace'].push(JSON.parse(line));
    },
    'file': function (pageFile, file, line) { out.files.push([pageFile, file, line]); },
    'input': function (file) { out.inputs.push(file); },
    'error': function (text) { out.errors.push(text); },
    'warning': function (text) { out.warnings.push(text); },
    // started, failed (no surface) or bad-script; aborted when the app stopped.
    'ready': function (state) { out.state = state; },
  };
  Module['kiroRunnerState'] = function () { return out.state; };
  // The app stopping (a wasm abort) ends the run instead of leaving the runner waiting.
  var abort = Module['onAbort'];
  Module['onAbort'] = function (what) {
    out.state = 'aborted';
    out.errors.push('the app stopped: ' + what);
    if (abort) abort(what);
  };

  // The script, into the page's file system before main reads it.
  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    FS.mkdirTree('/runner/out');
    FS.writeFile('/runner/script', Uint8Array.from(atob(options['script'] || ''),
      function (c) { return c.charCodeAt(0); }));
  });

  // A file of the runner's machine (relative to its folder) as the page holds its copy.
  Module['kiroRunnerPagePath'] = function (file) {
    var parts = [];
    var whole = file.charAt(0) === '/' ? file : options['folder'] + '/' + file;
    whole.split('/').forEach(function (part) {
      if (part === '..') parts.pop();
      else if (part && part !== '.') parts.push(part);
    });
    return '/runner/in/' + parts.join('/');
  };
  Module['kiroRunnerPut'] = function (pageFile, base64) {
    FS.mkdirTree(pageFile.slice(0, pageFile.lastIndexOf('/')));
    FS.writeFile(pageFile, Uint8Array.from(atob(base64), function (c) { return c.charCodeAt(0); }));
  };

  function base64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  // What the run made since the last call; shots and dumps leave the page's file system.
  Module['kiroRunnerDrain'] = function () {
    var files = out.files.map(function (f) {
      var data = base64(FS.readFile(f[0]));
      FS.unlink(f[0]);
      return { 'file': f[1], 'line': f[2], 'data': data };
    });
    var drained = { 'trace': out.trace, 'files': files, 'inputs': out.inputs,
      'errors': out.errors, 'warnings': out.warnings, 'state': out.state };
    out.trace = []; out.files = []; out.inputs = []; out.errors = []; out.warnings = [];
    return drained;
  };

  var bridge = Module['kiroBridge'];
  // Every trace event of the page, the library's (RunnerTrace) and the bridge's own, is
  // stamped with the runner's clock and written with the runner's lines.
  bridge['stage/Trace.emit(Ljava/lang/String;Ljava/lang/String;)V'] = function (ev, fields) {
    Module['ccall']('kiro_web_runner_trace', null, ['string', 'string'],
      [String(ev), fields == null ? '' : String(fields)]);
  };
  // As the desktop runner headless: a URL to open is traced, and nothing opens.
  Module['kiroRecordUrls'] = true;
})();
