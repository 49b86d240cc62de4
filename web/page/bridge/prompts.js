// The bridge's answers that wait for the user, as HTML on the page: the dialog, the text and
// date forms, the web, movie and mail views and the image picker. Each request goes to the
// runner's trace as the desktop's Java layer writes it (dialog, form, view) and shows a modal
// <dialog>: focus moves into it, Escape closes it, its title labels it. One shows at a time,
// as the desktop's modal windows; later requests wait their turn. The answer reaches the app
// through the web host's answer functions (web/WebBridgeAnswers.cpp), which make the calls the
// desktop's natives make, on the page's main thread, the app's GL thread.
// Module.kiroBridge.answer gives the same answers from a script (the runner's dialog-button,
// form-text, form-date, view-closed and media-picked); an open prompt they answer closes.

(function () {
  var kit = Module['kiroBridgeKit'];
  var S = 'Ljava/lang/String;';
  var APP = 'Kiro';
  var BACK = 'Back to Kiro';

  // The answers, as the desktop's natives give them.
  var deliver = {
    dialog: function (button) { Module['_kiro_web_prompt_dialog_button'](button); },
    text: function (ok, id, text) {
      Module['ccall']('kiro_web_prompt_form_text', null, ['number', 'number', 'string'],
        [ok ? 1 : 0, id, text == null ? '' : String(text)]);
    },
    date: function (ok, id, y, m, d) {
      Module['ccall']('kiro_web_prompt_form_date', null,
        ['number', 'number', 'string', 'string', 'string'],
        [ok ? 1 : 0, id, String(y), String(m), String(d)]);
    },
    view: function (kind) {
      Module['ccall']('kiro_web_prompt_view_closed', null, ['string'], [kind]);
    },
    media: function (path) {
      Module['ccall']('kiro_web_prompt_media_picked', null, ['string'], [path || '']);
    },
  };

  var queue = [];  // prompts waiting, the open one first
  var serial = 0;

  function style() {
    if (document.getElementById('kiro-prompt-style')) return;
    var css = document.createElement('style');
    css.id = 'kiro-prompt-style';
    css.textContent = [
      '.kiro-prompt { font: 16px sans-serif; border: 0; border-radius: 10px; padding: 1.2em;',
      '  max-width: min(26em, 90vw); box-shadow: 0 4px 24px rgba(0,0,0,.5); }',
      '.kiro-prompt::backdrop { background: rgba(0,0,0,.45); }',
      '.kiro-prompt h2 { font-size: 1.1em; margin: 0 0 .6em; }',
      '.kiro-prompt p { margin: 0 0 1em; white-space: pre-wrap; }',
      '.kiro-prompt label { display: block; margin-bottom: .4em; }',
      '.kiro-prompt input { font: inherit; width: 100%; box-sizing: border-box; margin-bottom: 1em; }',
      '.kiro-prompt .kiro-buttons { display: flex; gap: .6em; justify-content: flex-end; flex-wrap: wrap; }',
      '.kiro-prompt button { font: inherit; padding: .4em 1.1em; }',
      '.kiro-view { width: 100vw; height: 100vh; max-width: 100vw; max-height: 100vh; margin: 0;',
      '  padding: 0; border-radius: 0; display: flex; flex-direction: column; }',
      '.kiro-view:not([open]) { display: none; }',
      '.kiro-view .kiro-bar { display: flex; gap: .8em; align-items: center; padding: .5em; }',
      '.kiro-view iframe, .kiro-view video { flex: 1; width: 100%; border: 0; background: #000; }',
    ].join('\n');
    document.head.appendChild(css);
  }

  function element(tag, attributes, text) {
    var e = document.createElement(tag);
    for (var name in attributes) e.setAttribute(name, attributes[name]);
    if (text != null) e.textContent = text;
    return e;
  }

  // A prompt: kind, build(dialog, prompt) fills the dialog and returns what takes the focus,
  // and cancel(), the answer when it is closed without one (Escape).
  function ask(prompt) {
    queue.push(prompt);
    if (queue.length === 1) open(prompt);
  }

  function open(prompt) {
    // An answer may ask for the next prompt, which then opened already.
    if (prompt.dialog) return;
    style();
    var dialog = element('dialog', { 'class': 'kiro-prompt', 'data-kind': prompt.kind });
    var id = 'kiro-prompt-' + (++serial);
    prompt.titleId = id + '-title';
    prompt.textId = id + '-text';
    dialog.setAttribute('aria-labelledby', prompt.titleId);
    prompt.dialog = dialog;
    prompt.done = false;
    // The finish of this prompt: its answer once, then the next prompt.
    prompt.finish = function (answer) {
      if (prompt.done) return;
      prompt.done = true;
      if (dialog.open) dialog.close();
      dialog.remove();
      if (prompt.cleanup) prompt.cleanup();
      queue.splice(queue.indexOf(prompt), 1);
      if (answer) answer();
      if (queue.length) open(queue[0]);
    };
    var focus = prompt.build(dialog, prompt);
    // Keys typed here are the prompt's: the game's own keys (Escape as back, M as mute) and
    // its default-preventing key handler stay out of it.
    ['keydown', 'keyup', 'keypress'].forEach(function (type) {
      dialog.addEventListener(type, function (e) { e.stopPropagation(); });
    });
    dialog.addEventListener('cancel', function (e) {
      e.preventDefault();
      prompt.finish(prompt.cancel);
    });
    dialog.addEventListener('close', function () { prompt.finish(prompt.cancel); });
    document.body.appendChild(dialog);
    dialog.showModal();
    if (focus) focus.focus();
  }

  function heading(dialog, prompt, text) {
    dialog.appendChild(element('h2', { id: prompt.titleId }, text || APP));
  }

  function message(dialog, prompt, text) {
    if (!text) return;
    dialog.appendChild(element('p', { id: prompt.textId }, text));
    dialog.setAttribute('aria-describedby', prompt.textId);
  }

  function buttons(dialog, list) {
    var row = element('div', { 'class': 'kiro-buttons' });
    var made = list.map(function (b) {
      var button = element('button', { type: b.submit ? 'submit' : 'button' }, b.label);
      if (b.onClick) button.addEventListener('click', b.onClick);
      row.appendChild(button);
      return button;
    });
    dialog.appendChild(row);
    return made;
  }

  // The oldest prompt of the kind (and id), open or waiting, or null.
  function find(kind, id) {
    for (var i = 0; i < queue.length; i++) {
      if (queue[i].kind === kind && (id == null || queue[i].id === id)) return queue[i];
    }
    return null;
  }

  // A prompt answered from elsewhere (a script): it goes without an answer of its own.
  function withdraw(prompt) {
    if (!prompt) return;
    if (prompt.dialog) {
      prompt.finish(null);
    } else {
      queue.splice(queue.indexOf(prompt), 1);
    }
  }

  function text(s) { return s == null ? '' : String(s); }

  // Dialogs. A targeted one answers with its button: 0, 1, 2 for the first, second, third
  // label (empty labels show no button; none at all shows OK, answering 0), -1 when it is
  // closed without one. An untargeted one shows OK and answers nothing.
  function dialogPrompt(title, messageText, labels, targeted) {
    kit['traceEvent']('dialog', [['title', text(title)], ['message', text(messageText)],
      ['buttons', labels.map(text)]]);
    var prompt = {
      kind: targeted ? 'dialog' : 'message',
      cancel: targeted ? function () { deliver.dialog(-1); } : null,
      build: function (dialog, p) {
        heading(dialog, p, title);
        message(dialog, p, text(messageText));
        var shown = [];
        labels.forEach(function (label, index) {
          if (label) shown.push({ label: String(label), index: index });
        });
        if (!shown.length) shown.push({ label: 'OK', index: 0 });
        return buttons(dialog, shown.map(function (b) {
          return {
            label: b.label,
            onClick: function () {
              p.finish(targeted ? function () { deliver.dialog(b.index); } : null);
            },
          };
        }))[0];
      },
    };
    ask(prompt);
  }

  kit['answer']('showDialogWithTitle', '(' + S + S + S + S + S + ')I',
    function (title, messageText, button1, button2, button3) {
      dialogPrompt(title, messageText, [button1, button2, button3], true);
      return 0;
    });
  kit['answer']('showDialogRenzoku', '(' + S + S + ')I', function (title, messageText) {
    dialogPrompt(title, messageText, [], false);
    return 0;
  });

  // At most max characters (code points); max 0 or less keeps everything.
  function limit(value, max) {
    var chars = Array.from(value);
    return max > 0 && chars.length > max ? chars.slice(0, max).join('') : value;
  }

  // The text form: the title labels the field, which starts with the initial text. OK answers
  // the text (cut to the most characters); Cancel and Escape answer the initial text.
  kit['answer']('viewInputFormText', '(I' + S + S + 'I)I', function (id, title, initial, maxLength) {
    kit['traceEvent']('form', [['kind', 'text'], ['id', id], ['texts', [text(title), text(initial)]]]);
    ask({
      kind: 'text',
      id: id,
      cancel: function () { deliver.text(false, id, text(initial)); },
      build: function (dialog, p) {
        var form = element('form', { method: 'dialog' });
        heading(form, p, APP);
        var field = element('input', { type: 'text', id: p.titleId + '-field', autocomplete: 'off' });
        field.value = text(initial);
        form.appendChild(element('label', { 'for': field.id }, text(title)));
        form.appendChild(field);
        var cancel = p.cancel;
        buttons(form, [
          { label: 'Cancel', onClick: function () { p.finish(cancel); } },
          { label: 'OK', submit: true },
        ]);
        form.addEventListener('submit', function (e) {
          e.preventDefault();
          var value = limit(field.value, maxLength);
          p.finish(function () { deliver.text(true, id, value); });
        });
        dialog.appendChild(form);
        return field;
      },
    });
    return 0;
  });

  function pad(n, width) { return String(n).padStart(width, '0'); }

  function today() {
    var now = new Date();
    return { y: now.getFullYear(), m: now.getMonth() + 1, d: now.getDate() };
  }

  // "YYYY-MM-DD" as a real date, else today (as the desktop reads it).
  function parseDate(value) {
    var m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text(value).trim());
    if (!m) return today();
    var y = +m[1], mo = +m[2], d = +m[3];
    var probe = new Date(Date.UTC(y, mo - 1, d));
    if (probe.getUTCMonth() !== mo - 1 || probe.getUTCDate() !== d) return today();
    return { y: y, m: mo, d: d };
  }

  function dateText(date) { return pad(date.y, 4) + '-' + pad(date.m, 2) + '-' + pad(date.d, 2); }

  // The date form: the title labels an <input type=date> with the initial date (else today),
  // the message under it. OK answers the date chosen; Cancel and Escape the initial one.
  kit['answer']('viewInputFormDateYmd', '(I' + S + S + S + ')I', function (id, title, messageText, date) {
    kit['traceEvent']('form', [['kind', 'date'], ['id', id],
      ['texts', [text(title), text(messageText), text(date)]]]);
    var initial = parseDate(date);
    function answerWith(ok, d) {
      return function () { deliver.date(ok, id, pad(d.y, 4), pad(d.m, 2), pad(d.d, 2)); };
    }
    ask({
      kind: 'date',
      id: id,
      cancel: answerWith(false, initial),
      build: function (dialog, p) {
        var form = element('form', { method: 'dialog' });
        heading(form, p, APP);
        var field = element('input', { type: 'date', id: p.titleId + '-field' });
        field.value = dateText(initial);
        form.appendChild(element('label', { 'for': field.id }, text(title)));
        form.appendChild(field);
        if (messageText) {
          form.appendChild(element('p', { id: p.textId }, text(messageText)));
          field.setAttribute('aria-describedby', p.textId);
        }
        var cancel = p.cancel;
        buttons(form, [
          { label: 'Cancel', onClick: function () { p.finish(cancel); } },
          { label: 'OK', submit: true },
        ]);
        form.addEventListener('submit', function (e) {
          e.preventDefault();
          // A cleared field keeps the initial date, as the desktop's spinner cannot be empty.
          var chosen = field.value ? parseDate(field.value) : initial;
          p.finish(answerWith(true, chosen));
        });
        dialog.appendChild(form);
        return field;
      },
    });
    return 0;
  });

  // A view over the game: a bar with the way back (and a line of text), then the content.
  function view(kind, arg, fill) {
    kit['traceEvent']('view', [['kind', kind], ['arg', text(arg)]]);
    ask({
      kind: kind,
      cancel: function () { deliver.view(kind); },
      build: function (dialog, p) {
        dialog.className = 'kiro-prompt kiro-view';
        var bar = element('div', { 'class': 'kiro-bar' });
        var back = element('button', { type: 'button' }, BACK);
        var cancel = p.cancel;
        back.addEventListener('click', function () { p.finish(cancel); });
        bar.appendChild(back);
        var label = element('span', { id: p.titleId });
        bar.appendChild(label);
        dialog.appendChild(bar);
        fill(dialog, label, p);
        return back;
      },
    });
    return 0;
  }

  // The web view: the page in a frame. A browser frames only pages that allow it (many send
  // X-Frame-Options or a frame-ancestors policy, and a cross-origin isolated page frames only
  // what it may embed), so a link opens the same page in a tab of its own. http and https only.
  kit['answer']('viewInnerWebView', '(' + S + ')I', function (url) {
    return view('browser', url, function (dialog, label) {
      var href = kit['browsableUrl'](url);
      if (!href || !/^https?:/i.test(href)) {
        label.textContent = 'This page cannot be opened.';
        return;
      }
      var link = element('a', { href: href, target: '_blank', rel: 'noopener' }, 'Open in a new tab');
      label.textContent = href + ' ';
      label.appendChild(link);
      // Sandboxed so that the framed page cannot take the game's tab elsewhere; credentialless
      // lets the isolated page frame it without the embedding headers it would otherwise need.
      dialog.appendChild(element('iframe', {
        src: href, title: href, credentialless: '', referrerpolicy: 'no-referrer',
        sandbox: 'allow-scripts allow-forms allow-popups allow-same-origin',
      }));
    });
  });

  var MOVIE_TYPES = { mp4: 'video/mp4', m4v: 'video/mp4', mov: 'video/quicktime',
    webm: 'video/webm', ogv: 'video/ogg', ogg: 'video/ogg' };

  // The movie view: the file (a relative path is an asset) from the page's file system in a
  // <video> with its controls; one the page does not hold says so.
  kit['answer']('viewInnerMovieView', '(' + S + ')I', function (path) {
    return view('movie', path, function (dialog, label, p) {
      var file = text(path);
      if (file && file[0] !== '/') file = kit['resourceRoot']() + '/' + file;
      var bytes = null;
      try {
        if (file && FS.isFile(FS.stat(file).mode)) bytes = FS.readFile(file);
      } catch (e) {
        bytes = null;
      }
      if (!bytes) {
        label.textContent = 'This movie cannot be played.';
        return;
      }
      label.textContent = file.slice(file.lastIndexOf('/') + 1);
      var type = MOVIE_TYPES[file.slice(file.lastIndexOf('.') + 1).toLowerCase()] || '';
      var source = URL.createObjectURL(new Blob([bytes], type ? { type: type } : {}));
      var video = element('video', { controls: '', autoplay: '', playsinline: '', title: label.textContent });
      video.src = source;
      video.addEventListener('error', function () { label.textContent = 'This movie cannot be played.'; });
      dialog.appendChild(video);
      p.cleanup = function () { video.removeAttribute('src'); URL.revokeObjectURL(source); };
    });
  });

  // Percent-encoding as the desktop's form encoder gives it (UTF-8; letters, digits and
  // ".-*_" as they are; a space as %20).
  function encode(s) {
    return encodeURIComponent(text(s)).replace(/[!'()~]/g, function (c) {
      return '%' + c.charCodeAt(0).toString(16).toUpperCase();
    });
  }

  // mailto:TO?cc=..&subject=..&body=.. with every part percent-encoded, "@" and "," of the
  // addresses kept.
  function mailto(to, cc, subject, body) {
    var link = 'mailto:' + encode(to).replace(/%40/g, '@').replace(/%2C/g, ',');
    var separator = '?';
    [['cc', cc], ['subject', subject], ['body', body]].forEach(function (f) {
      if (!f[1]) return;
      link += separator + f[0] + '=' + encode(f[1]);
      separator = '&';
    });
    return link;
  }

  // The mail composer: a page cannot write a mail, so the mail goes to the user's mail
  // program as a mailto: link they follow; the way back tells the app the view closed.
  kit['answer']('viewInnerMailView', '(' + S + S + S + S + ')I', function (to, cc, subject, body) {
    var link = mailto(to, cc, subject, body);
    return view('mail', link, function (dialog, label) {
      label.textContent = 'Your mail: ';
      label.appendChild(element('a', { href: link, target: '_blank', rel: 'noopener' },
        'write it in your mail program'));
    });
  });

  var IMAGE_TYPES = /\.(jpe?g|png|gif|bmp)$/i;

  // The picked file's bytes into the page's file system, under its own name in a folder of
  // its own (the app copies it into its download cache, as on the desktop), then the answer;
  // the staged file goes once the app has its copy.
  function stageAndDeliver(fileName, bytes) {
    var folder = '/tmp/kiro-picked-' + (++serial);
    var name = String(fileName).replace(/[\/\u0000]/g, '_');
    if (name === '' || name === '.' || name === '..') name = 'picture';
    var path = folder + '/' + name;
    try {
      FS.mkdirTree(folder);
      FS.writeFile(path, bytes);
      deliver.media(path);
    } catch (e) {
      deliver.media('');
    }
    try { FS.unlink(path); } catch (e) { /* never written */ }
    try { FS.rmdir(folder); } catch (e) { /* never made */ }
  }

  // The image picker: a file input that takes only pictures (JPEG, PNG, GIF, BMP, as the
  // desktop's chooser). Cancel and Escape answer "" (nothing picked).
  kit['answer']('viewMediaFolder', '()I', function () {
    kit['traceEvent']('view', [['kind', 'media'], ['arg', '']]);
    ask({
      kind: 'media',
      cancel: function () { deliver.media(''); },
      build: function (dialog, p) {
        heading(dialog, p, APP);
        var input = element('input', {
          type: 'file', id: p.titleId + '-file',
          accept: '.jpg,.jpeg,.png,.gif,.bmp,image/jpeg,image/png,image/gif,image/bmp',
        });
        dialog.appendChild(element('label', { 'for': input.id }, 'Choose a picture'));
        dialog.appendChild(input);
        var cancel = p.cancel;
        buttons(dialog, [{ label: 'Cancel', onClick: function () { p.finish(cancel); } }]);
        input.addEventListener('change', function () {
          var file = input.files && input.files[0];
          if (!file || !IMAGE_TYPES.test(file.name)) {
            p.finish(cancel);
            return;
          }
          // Closed at once; the answer follows when the file has been read.
          p.finish(function () {
            file.arrayBuffer().then(function (buffer) {
              stageAndDeliver(file.name, new Uint8Array(buffer));
            }, function () {
              deliver.media('');
            });
          });
        });
        return input;
      },
    });
    return 0;
  });

  // The same answers from a script (the runner's answer commands); an open or waiting prompt
  // they answer goes away.
  Module['kiroBridge']['answer'] = {
    'dialogButton': function (button) {
      withdraw(find('dialog'));
      deliver.dialog(button | 0);
    },
    'formText': function (id, ok, value) {
      withdraw(find('text', id));
      deliver.text(!!ok, id | 0, value);
    },
    'formDate': function (id, ok, y, m, d) {
      withdraw(find('date', id));
      deliver.date(!!ok, id | 0, pad(y, 4), pad(m, 2), pad(d, 2));
    },
    'viewClosed': function (kind) {
      withdraw(find(kind));
      deliver.view(String(kind));
    },
    // path: a file of the page's file system, "" or "-" for nothing picked; with bytes (a
    // file from elsewhere, such as the runner's machine), they are picked under path's name.
    'mediaPicked': function (path, bytes) {
      withdraw(find('media'));
      if (bytes && path && path !== '-') {
        stageAndDeliver(String(path).slice(String(path).lastIndexOf('/') + 1), new Uint8Array(bytes));
      } else {
        deliver.media(path === '-' ? '' : path);
      }
    },
    // The prompts on the page now, the open one first (kind and id).
    'pending': function () {
      return queue.map(function (p) { return { kind: p.kind, id: p.id }; });
    },
  };
  // Whoever else answers for the user (Module.kiroAnswer) tells the page the kind answered
  // (dialog, form, browser, movie, mail, media): the prompt of that kind goes.
  Module['kiroOnAnswer'] = function (kind) {
    withdraw(kind === 'form' ? find('text') || find('date') : find(kind));
  };
})();
