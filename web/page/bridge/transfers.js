// The bridge's HTTP on the page: the device bridge's requests (downloadURLGet, downloadURLPost,
// downloadURLWithFile) and the download bridge (DownloadBridge.download with its progress), with
// the desktop's results, files, bounds and time limits. A request of the page's reaches other
// origins only where their server allows it (CORS), as for any page.
//
// The device bridge's requests answer before they return ("flag:code:info:subCode:length"),
// and the app asks them on its GL thread, the page's main thread, which cannot wait for a
// fetch(): they go as synchronous XMLHttpRequests, the one blocking request a page has. What
// the browser does not let such a request do: a time limit of its own (the browser's network
// limits apply instead of the desktop's 60 s) and reading the body as it comes (the size bound
// is checked on the announced length and on the whole body, before anything is written).
//
// Downloads go through fetch(), the body read from the response stream as it comes: progress,
// the size bound and the inactivity limit as on the desktop, the body into a hidden part file
// beside the target renamed over it once whole. The answer reaches the app on its GL thread
// through the web host's kiro_web_download_ended, as the desktop's returnCompletedCpp and
// returnErrorCpp, and the engine's list of background work counts the downloads meanwhile.

(function () {
  var kit = Module['kiroBridgeKit'];
  var S = 'Ljava/lang/String;';
  var DOWNLOAD = 'lib/devicebridge/http/DownloadBridge';

  // The desktop's sub-codes of a failed request.
  var BAD_REQUEST = 1, NO_ANSWER = 2, BODY_NOT_WRITTEN = 3, TOO_LARGE = 4;
  // The most bytes one answer may have (as the native clients: 64 MiB) and the least bytes a
  // second a body must keep up over each window of a download's time limit.
  function maxAnswerBytes() { return Module['kiroMaxAnswerBytes'] || 64 * 1024 * 1024; }
  function minimumRate() { return Module['kiroMinTransferRate'] || 1024; }

  function result(ok, code, info, subCode, length) {
    return (ok ? '1' : '0') + ':' + code + ':' + info + ':' + subCode + ':' + length;
  }
  function failure(subCode) { return result(false, -1, '', subCode, -1); }

  // Only http and https URLs with a host, as the desktop; null for anything else.
  function webUrl(url) {
    if (url == null) return null;
    try {
      var parsed = new URL(String(url).trim());
      if ((parsed.protocol !== 'http:' && parsed.protocol !== 'https:') || !parsed.hostname) return null;
      return parsed.href;
    } catch (e) {
      return null;
    }
  }

  function sync() { if (Module['kiroSync']) Module['kiroSync'](); }

  function utf8(text) { return new TextEncoder().encode(text == null ? '' : String(text)); }

  // One request, answered before it returns. The body, whatever the status, goes to bodyFile.
  function send(method, url, contentType, body, bodyFile) {
    var target = webUrl(url);
    if (!target) return failure(BAD_REQUEST);
    if (!bodyFile) return failure(BODY_NOT_WRITTEN);
    var xhr = new XMLHttpRequest();
    try {
      xhr.open(method, target, false);
      // The body's bytes as they are, one character a byte.
      xhr.overrideMimeType('text/plain; charset=x-user-defined');
      if (contentType) xhr.setRequestHeader('Content-Type', contentType);
      xhr.send(body);
    } catch (e) {
      return failure(NO_ANSWER);
    }
    // Status 0: no answer (refused, unreachable, or not allowed for this page).
    if (!xhr.status) return failure(NO_ANSWER);
    var status = xhr.status;
    var info = (xhr.getResponseHeader('Content-Type') || '').replace(/:/g, '');
    var announced = Number(xhr.getResponseHeader('Content-Length'));
    var text = xhr.responseText || '';
    if (announced > maxAnswerBytes() || text.length > maxAnswerBytes()) {
      return result(false, status, info, TOO_LARGE, -1);
    }
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
    try {
      FS.writeFile(bodyFile, bytes);
    } catch (e) {
      return result(false, status, info, BODY_NOT_WRITTEN, -1);
    }
    sync();
    return result(status >= 200 && status < 300, status, info, 0, bytes.length);
  }

  // The decoded key=value pairs of an encoded text (a pair without "=" has an empty value).
  function pairs(encoded) {
    if (!encoded) return [];
    return String(encoded).split('&').filter(function (p) { return p; }).map(function (p) {
      var eq = p.indexOf('=');
      var key = eq < 0 ? p : p.slice(0, eq), value = eq < 0 ? '' : p.slice(eq + 1);
      return [decode(key), decode(value)];
    });
  }
  function decode(s) {
    try { return decodeURIComponent(s.replace(/\+/g, ' ')); } catch (e) { return s; }
  }

  // A field or file name inside quotes: quotes and line breaks encoded as browsers do.
  function quoted(name) {
    return name.replace(/"/g, '%22').replace(/\r/g, '%0D').replace(/\n/g, '%0A');
  }

  var CONTENT_TYPES = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif',
    bmp: 'image/bmp', txt: 'text/plain', html: 'text/html', xml: 'application/xml',
    json: 'application/json', plist: 'application/xml', zip: 'application/zip',
    mp3: 'audio/mpeg', wav: 'audio/x-wav', mp4: 'video/mp4' };

  // The multipart/form-data body of the fields and files (field=path pairs), or null when a
  // file cannot be read.
  function multipart(boundary, paramText, fileText) {
    var parts = [];
    function head(disposition, type) {
      parts.push(utf8('--' + boundary + '\r\nContent-Disposition: ' + disposition + '\r\n' +
        (type ? 'Content-Type: ' + type + '\r\n' : '') + '\r\n'));
    }
    pairs(paramText).forEach(function (f) {
      head('form-data; name="' + quoted(f[0]) + '"', null);
      parts.push(utf8(f[1]), utf8('\r\n'));
    });
    var files = pairs(fileText);
    for (var i = 0; i < files.length; i++) {
      var path = files[i][1];
      var bytes;
      try {
        if (!path || !FS.isFile(FS.stat(path).mode)) return null;
        bytes = FS.readFile(path);
      } catch (e) {
        return null;
      }
      var name = path.slice(path.lastIndexOf('/') + 1);
      var type = CONTENT_TYPES[name.slice(name.lastIndexOf('.') + 1).toLowerCase()] ||
        'application/octet-stream';
      head('form-data; name="' + quoted(files[i][0]) + '"; filename="' + quoted(name) + '"', type);
      parts.push(bytes, utf8('\r\n'));
    }
    parts.push(utf8('--' + boundary + '--\r\n'));
    var size = parts.reduce(function (n, p) { return n + p.length; }, 0);
    var body = new Uint8Array(size), at = 0;
    parts.forEach(function (p) { body.set(p, at); at += p.length; });
    return body;
  }

  kit['answer']('downloadURLGet', '(' + S + S + ')' + S, function (url, bodyFile) {
    return send('GET', url, null, null, bodyFile);
  });
  // paramText is already the encoded form body (key=value pairs joined by "&").
  kit['answer']('downloadURLPost', '(' + S + S + S + ')' + S, function (url, paramText, bodyFile) {
    return send('POST', url, 'application/x-www-form-urlencoded',
      utf8(paramText == null ? '' : paramText), bodyFile);
  });
  kit['answer']('downloadURLWithFile', '(' + S + S + S + S + ')' + S,
    function (url, paramText, fileText, bodyFile) {
      if (!webUrl(url)) return failure(BAD_REQUEST);
      var boundary = 'kiro-' + kit['uuid']();
      var body = multipart(boundary, paramText, fileText);
      if (!body) return failure(BAD_REQUEST);
      return send('POST', url, 'multipart/form-data; boundary=' + boundary, body, bodyFile);
    });

  // Downloads from their start until their answer is handed to the app: bytes received and
  // in total (-1 while unknown).
  var progress = {};
  // Transfers at the same time, as the desktop's workers; the others wait in turn.
  var WORKERS = 4;
  var running = 0, waiting = [];

  function formBody(parameters) {
    return String(parameters).split('&').filter(function (p) { return p; }).map(function (p) {
      var eq = p.indexOf('=');
      var key = eq < 0 ? p : p.slice(0, eq), value = eq < 0 ? '' : p.slice(eq + 1);
      return formEncode(key) + '=' + formEncode(value);
    }).join('&');
  }
  // As the desktop's form encoder: letters, digits and ".-*_" as they are, a space as "+".
  function formEncode(s) {
    return encodeURIComponent(s).replace(/[!'()~]/g, function (c) {
      return '%' + c.charCodeAt(0).toString(16).toUpperCase();
    }).replace(/%20/g, '+');
  }

  // Hands the answer to the app (after the call that started it has returned); the download
  // is forgotten then.
  function finish(id, p, ok) {
    setTimeout(function () {
      if (progress[id] === p) delete progress[id];
      Module['ccall']('kiro_web_download_ended', null, ['string', 'number'], [id, ok ? 1 : 0]);
    }, 0);
  }

  function next() {
    while (running < WORKERS && waiting.length) {
      var job = waiting.shift();
      running++;
      job().then(function () { running--; next(); });
    }
  }

  // Watches a body a quarter of a window at a time and ends it when the last whole window
  // brought fewer bytes than the rate asks for (and at least one byte).
  function watch(windowMs, onExpired) {
    var SAMPLES = 4;
    var needed = Math.max(1, Math.ceil(minimumRate() * windowMs / 1000));
    var earlier = [0, 0, 0, 0], ticks = 0;
    var w = { received: 0, expired: false };
    var timer = setInterval(function () {
      var slot = ticks % SAMPLES;
      if (ticks >= SAMPLES - 1 && w.received - earlier[slot] < needed) {
        w.expired = true;
        clearInterval(timer);
        onExpired();
        return;
      }
      earlier[slot] = w.received;
      ticks++;
    }, Math.max(1, windowMs / SAMPLES));
    w.stop = function () { clearInterval(timer); };
    return w;
  }

  function parentOf(path) { return path.slice(0, path.lastIndexOf('/')) || '/'; }

  // The transfer itself; true once the whole body is under the target's name.
  function fetchTo(url, savePath, p, windowMs, parameters, headers) {
    var controller = new AbortController();
    var init = { method: 'GET', headers: {}, signal: controller.signal, cache: 'no-store' };
    if (headers) {
      String(headers).split('&').forEach(function (pair) {
        var eq = pair.indexOf('=');
        if (eq > 0) init.headers[pair.slice(0, eq)] = pair.slice(eq + 1);
      });
    }
    if (parameters) {
      init.method = 'POST';
      init.headers['Content-Type'] = 'application/x-www-form-urlencoded';
      init.body = formBody(parameters);
    }
    var target = savePath[0] === '/' ? savePath : FS.cwd().replace(/\/$/, '') + '/' + savePath;
    var partial = null, stream = null, w = null;
    // The request's own limit runs until the answer's headers.
    var headerTimer = setTimeout(function () { controller.abort(); }, windowMs);
    return fetch(url, init).then(function (response) {
      clearTimeout(headerTimer);
      if (Math.floor(response.status / 100) !== 2) return false;
      var announced = response.headers.get('Content-Length');
      if (announced != null && Number(announced) > maxAnswerBytes()) return false;
      // A compressed answer announces its compressed length, not the bytes that arrive.
      p.total = announced != null && !response.headers.get('Content-Encoding') ? Number(announced) : -1;
      if (target.slice(target.lastIndexOf('/') + 1) === '') return false;
      kit['ensureDirectory'](parentOf(target));
      // Hidden and marked as ours, so it is never taken for a user's file.
      partial = parentOf(target) + '/.kiro-download-' + kit['uuid']() + '.part';
      stream = FS.open(partial, 'w');
      var reader = response.body.getReader();
      w = watch(windowMs, function () { controller.abort(); });
      function pump() {
        return reader.read().then(function (chunk) {
          if (chunk.done) return true;
          var bytes = chunk.value;
          if (bytes.length > maxAnswerBytes() - p.current) {
            controller.abort();
            return false;
          }
          FS.write(stream, bytes, 0, bytes.length);
          p.current += bytes.length;
          w.received = p.current;
          return pump();
        });
      }
      return pump();
    }).then(function (whole) {
      if (!whole || (w && w.expired)) return false;
      FS.close(stream);
      stream = null;
      FS.rename(partial, target);
      partial = null;
      sync();
      return true;
    }).catch(function () {
      return false;
    }).then(function (ok) {
      clearTimeout(headerTimer);
      if (w) w.stop();
      if (stream) { try { FS.close(stream); } catch (e) { /* closed */ } }
      if (partial) { try { FS.unlink(partial); } catch (e) { /* never made */ } }
      return ok;
    });
  }

  function start(url, savePath, id, timeout, parameters, headers) {
    if (id == null) return;
    Module['_kiro_web_download_started']();
    var p = { current: 0, total: -1 };
    progress[id] = p;
    var href = webUrl(url);
    if (!href || !savePath) {
      finish(id, p, false);
      return;
    }
    // The time limit: seconds in which a window must bring enough bytes (30 s unless given).
    var windowMs = (timeout > 0 && timeout < 3600 ? timeout : 30) * 1000;
    waiting.push(function () {
      return fetchTo(href, String(savePath), p, windowMs, parameters, headers).then(function (ok) {
        finish(id, p, ok);
      });
    });
    next();
  }

  kit['answerOf'](DOWNLOAD, 'download', '(' + S + S + S + 'F)V', function (url, savePath, id, timeout) {
    start(url, savePath, id, timeout, null, null);
  });
  // parameters: the form parameters ("a=1&b=2"): a POST.
  kit['answerOf'](DOWNLOAD, 'download', '(' + S + S + S + 'F' + S + ')V',
    function (url, savePath, id, timeout, parameters) {
      start(url, savePath, id, timeout, parameters, null);
    });
  // headers: request headers given the same way ("Name=value&Other=value").
  kit['answerOf'](DOWNLOAD, 'download', '(' + S + S + S + 'F' + S + S + ')V',
    function (url, savePath, id, timeout, parameters, headers) {
      start(url, savePath, id, timeout, parameters, headers);
    });
  kit['answerOf'](DOWNLOAD, 'getTotalByte', '(' + S + ')F', function (id) {
    var p = id == null ? null : progress[id];
    return !p || p.total < 0 ? 0 : p.total;
  });
  kit['answerOf'](DOWNLOAD, 'getCurrentByte', '(' + S + ')F', function (id) {
    var p = id == null ? null : progress[id];
    return p ? p.current : 0;
  });
})();
