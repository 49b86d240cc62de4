// The page's one entry for answering the requests that wait for the user, used by the
// page's prompts when the user answers and by the headless runner when its script does
// (web/WebRunner.cpp): each hands the answer to the app (web/PromptAnswers.cpp,
// the functions the Java layer's natives call on the desktop). A prompt that shows an
// element sets Module.kiroOnAnswer(kind) to hear of answers it did not give itself (the
// script's), kind being dialog, form, browser, movie, mail or media.
// Main browser thread.
Module['kiroAnswer'] = (function () {
  function told(kind) {
    if (Module['kiroOnAnswer']) Module['kiroOnAnswer'](kind);
  }
  var views = { 'browser': 0, 'movie': 1, 'mail': 2 };
  return {
    'dialogButton': function (button) {
      told('dialog');
      Module['_kiro_web_answer_dialog'](button | 0);
    },
    'formText': function (id, ok, text) {
      told('form');
      Module['ccall']('kiro_web_answer_text', null, ['number', 'number', 'string'],
        [ok ? 1 : 0, id | 0, String(text == null ? '' : text)]);
    },
    'formDate': function (id, ok, year, month, day) {
      told('form');
      Module['ccall']('kiro_web_answer_date', null,
        ['number', 'number', 'string', 'string', 'string'],
        [ok ? 1 : 0, id | 0, String(year), String(month), String(day)]);
    },
    // kind: browser, movie or mail.
    'viewClosed': function (kind) {
      if (!(kind in views)) throw new Error('no view ' + kind);
      told(kind);
      Module['_kiro_web_view_closed'](views[kind]);
    },
    // The picture's path in the page's file system, '' for nothing picked.
    'mediaPicked': function (path) {
      told('media');
      Module['ccall']('kiro_web_media_picked', null, ['string'], [String(path || '')]);
    },
    'appExit': function () { Module['_kiro_web_app_exit'](); },
    'hostReturn': function (value) { Module['_kiro_web_host_return'](value | 0); },
  };
})();
