// The bridge's prompts as HTML on the page (web/page/bridge/prompts.js): dialogs, forms,
// views and the image picker, asked through the framework's calls (the probe page), answered
// by clicking and typing into the real elements, the answer seen as the app got it.
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { LIMIT_MS } from './support.mjs';
import { answerCount, answersSince, ask, check, lastEvent, nextAnswer, openProbe } from './probe.mjs';

const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const PICTURE = join(root, 'Resources/Kiro/images/kiro_ma_dot.png');

// Runs body with the probe page; the page's console joins a failure's message.
async function withProbe(scratch, pageDir, body) {
  const probe = await openProbe(scratch, pageDir);
  try {
    await body(probe.page, probe);
  } catch (e) {
    e.message += `\npage console:\n${probe.log.join('\n')}`;
    throw e;
  } finally {
    await probe.close();
  }
}

// Whether the focus is inside the open prompt.
async function focusInPrompt(page) {
  return page.evaluate(() => !!document.activeElement &&
    !!document.activeElement.closest('dialog[open]'));
}

export const tests = {
  async 'a dialog answers with the button clicked, -1 for Escape, and is labelled'(url, scratch, pageDir) {
    await withProbe(scratch, pageDir, async (page) => {
      // labels, what is clicked (a button's text, or a key), the answer
      const cases = [
        [['Yes', 'No', 'Later'], 'No', 1],
        [['', 'Only', ''], 'Only', 1],
        [['', '', ''], 'OK', 0],
        [['Yes', 'No', ''], 'Escape', -1],
      ];
      for (const [labels, press, button] of cases) {
        const before = await answerCount(page);
        await ask(page, 'dialog', 7, 'Save?', 'Your picture\nis done', ...labels);
        const traced = await lastEvent(page, 'dialog');
        check(traced.title === 'Save?' && traced.message === 'Your picture\nis done' &&
          JSON.stringify(traced.buttons) === JSON.stringify(labels), `traced ${JSON.stringify(traced)}`);
        const dialog = page.locator('dialog[open]');
        const shown = await dialog.locator('button').allTextContents();
        const expected = labels.filter((l) => l);
        check(JSON.stringify(shown) === JSON.stringify(expected.length ? expected : ['OK']),
          `buttons shown ${shown}`);
        check(await focusInPrompt(page), 'the focus is not in the dialog');
        const name = await page.evaluate(() => {
          const d = document.querySelector('dialog[open]');
          return document.getElementById(d.getAttribute('aria-labelledby')).textContent;
        });
        check(name === 'Save?', `labelled "${name}"`);
        if (press === 'Escape') await page.keyboard.press('Escape');
        else await dialog.getByRole('button', { name: press, exact: true }).click();
        const answer = await nextAnswer(page, 'dialog', before);
        check(answer.tag === 7 && answer.button === button, `${labels}: ${JSON.stringify(answer)}`);
        check(await dialog.count() === 0, 'the dialog stayed open');
      }
      // A message without a target shows OK and answers nothing.
      const before = await answerCount(page);
      await ask(page, 'message', 'Note', 'Saved');
      await page.getByRole('dialog', { name: 'Note' }).getByRole('button', { name: 'OK' }).click();
      check((await answersSince(page, before)).length === 0, 'a message answered');
    });
  },

  async 'prompts asked together show one after another, in order'(url, scratch, pageDir) {
    await withProbe(scratch, pageDir, async (page) => {
      const before = await answerCount(page);
      await ask(page, 'dialog', 1, 'First', '', 'A', '', '');
      await ask(page, 'text_form', 5, 'Name', 'Kiro', 0);
      check(await page.locator('dialog[open]').count() === 1, 'not one prompt open');
      check(await page.getByLabel('Name').count() === 0, 'the form shows before its turn');
      check(JSON.stringify(await page.evaluate(() => Module.kiroBridge.answer.pending())) ===
        '[{"kind":"dialog"},{"kind":"text","id":5}]', 'not both waiting');
      await page.getByRole('button', { name: 'A' }).click();
      await page.getByLabel('Name').press('Enter');
      const answers = await answersSince(page, before);
      check(answers.map((a) => a.answer).join() === 'dialog,text', `order ${JSON.stringify(answers)}`);

      // A dialog asked from a dialog's answer shows once, and answers.
      const next = await answerCount(page);
      await ask(page, 'dialog', 99, 'First', '', 'Go on', '', '');
      await page.getByRole('button', { name: 'Go on' }).click();
      check(await page.locator('dialog').count() === 1, 'the next dialog shows more than once');
      await page.getByRole('dialog', { name: 'Again' }).getByRole('button', { name: 'Once more' }).click();
      const chain = (await answersSince(page, next)).map((a) => `${a.tag}:${a.button}`);
      check(chain.join() === '99:0,100:0', `answers ${chain}`);
      check(await page.locator('dialog').count() === 0, 'a dialog stayed');
    });
  },

  async 'the text form answers what is typed, cut to its length; Cancel the initial text'(url, scratch, pageDir) {
    await withProbe(scratch, pageDir, async (page) => {
      let before = await answerCount(page);
      await ask(page, 'text_form', 3, 'Your name', 'Kiro', 7);
      const traced = await lastEvent(page, 'form');
      check(traced.kind === 'text' && traced.id === 3 &&
        JSON.stringify(traced.texts) === '["Your name","Kiro"]', `traced ${JSON.stringify(traced)}`);
      const field = page.getByLabel('Your name');
      check(await focusInPrompt(page), 'the focus is not in the form');
      check(await field.inputValue() === 'Kiro', 'no initial text');
      // Typed keys are the form's: Backspace edits, "m" is a letter (not the game's mute).
      await page.keyboard.press('End');
      await page.keyboard.press('Backspace');
      await page.keyboard.type('mi 🌸 ami');
      await page.keyboard.press('Enter');
      let answer = await nextAnswer(page, 'text', before);
      // Seven characters, the flower the last (code points, not UTF-16 units).
      check(answer.id === 3 && answer.ok === true && answer.text === 'Kirmi 🌸', `typed: ${JSON.stringify(answer)}`);

      before = await answerCount(page);
      await ask(page, 'text_form', 4, 'Your name', 'Kiro', 0);
      await page.getByLabel('Your name').fill('Hana');
      await page.getByRole('button', { name: 'Cancel' }).click();
      answer = await nextAnswer(page, 'text', before);
      check(answer.id === 4 && answer.ok === false && answer.text === 'Kiro', `cancelled: ${JSON.stringify(answer)}`);
    });
  },

  async 'the date form answers the date chosen; Escape the initial one'(url, scratch, pageDir) {
    await withProbe(scratch, pageDir, async (page) => {
      let before = await answerCount(page);
      await ask(page, 'date_form', 8, 'Your birthday', 'Day and month are enough', '2020-02-29');
      const traced = await lastEvent(page, 'form');
      check(traced.kind === 'date' && JSON.stringify(traced.texts) ===
        '["Your birthday","Day and month are enough","2020-02-29"]', `traced ${JSON.stringify(traced)}`);
      const field = page.getByLabel('Your birthday');
      check(await field.getAttribute('type') === 'date', 'not a date field');
      check(await field.inputValue() === '2020-02-29', `initial ${await field.inputValue()}`);
      await field.fill('2027-12-24');
      await page.getByRole('button', { name: 'OK' }).click();
      let answer = await nextAnswer(page, 'date', before);
      check(answer.ok === true && answer.id === 8 && answer.year === '2027' && answer.month === '12' &&
        answer.day === '24', `chosen: ${JSON.stringify(answer)}`);

      // No valid initial date: the field starts on today; Escape answers that, not ok.
      before = await answerCount(page);
      await ask(page, 'date_form', 9, 'When', '', '2021-02-30');
      const shown = await page.getByLabel('When').inputValue();
      await page.keyboard.press('Escape');
      answer = await nextAnswer(page, 'date', before);
      const today = await page.evaluate(() => {
        const d = new Date();
        return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
      });
      check(shown === today, `shown ${shown}, today ${today}`);
      check(answer.ok === false && `${answer.year}-${answer.month}-${answer.day}` === today,
        `escaped: ${JSON.stringify(answer)}`);
    });
  },

  async 'the web, movie and mail views open over the game and answer when closed'(url, scratch, pageDir) {
    await withProbe(scratch, pageDir, async (page, probe) => {
      // The web view frames the page; its way back answers.
      let before = await answerCount(page);
      const address = `${probe.url}nothing-here.txt`;
      await ask(page, 'browser', address);
      check((await lastEvent(page, 'view')).arg === address, 'the view is not traced');
      const frame = page.locator('dialog[open] iframe');
      check(await frame.getAttribute('src') === address, 'no frame of the page');
      check(await focusInPrompt(page), 'the focus is not in the view');
      await page.getByRole('button', { name: 'Back to Kiro' }).click();
      check((await nextAnswer(page, 'browser', before)).answer === 'browser', 'no answer');

      // Only web pages are framed: a script link shows no frame, and still closes.
      before = await answerCount(page);
      await ask(page, 'browser', 'javascript:alert(1)');
      check(await page.locator('dialog[open] iframe').count() === 0, 'a script URL was framed');
      check(/cannot be opened/.test(await page.locator('dialog[open]').textContent()), 'no word why');
      await page.keyboard.press('Escape');
      await nextAnswer(page, 'browser', before);

      // A movie of the game's assets plays from the page's files (a sound plays in a <video>
      // too, and stands in for a movie here: the game has none).
      before = await answerCount(page);
      await ask(page, 'movie', 'Kiro/sounds/kiro_buttonclick.mp3');
      const video = page.locator('dialog[open] video');
      check(/^blob:/.test(await video.getAttribute('src')), 'no movie from the page\'s files');
      await page.waitForFunction(() => document.querySelector('dialog[open] video').readyState >= 1,
        null, { timeout: LIMIT_MS, polling: 50 });
      await page.getByRole('button', { name: 'Back to Kiro' }).click();
      await nextAnswer(page, 'movie', before);

      // A movie the page does not have says so; Escape closes it.
      before = await answerCount(page);
      await ask(page, 'movie', 'movies/none.mp4');
      check(/cannot be played/.test(await page.locator('dialog[open]').textContent()), 'no word why');
      await page.keyboard.press('Escape');
      await nextAnswer(page, 'movie', before);

      // The mail is a mailto: link, encoded as the desktop encodes it.
      before = await answerCount(page);
      await ask(page, 'mail', 'a@example.com,b@example.com', 'c@example.com', 'Hi & bye', 'Line 1\nÄ (2)');
      const link = await page.locator('dialog[open] a').getAttribute('href');
      const expected = 'mailto:a@example.com,b@example.com?cc=c%40example.com&subject=Hi%20%26%20bye' +
        '&body=Line%201%0A%C3%84%20%282%29';
      check(link === expected, `mail link ${link}`);
      check((await lastEvent(page, 'view')).arg === expected, 'the mail link is not traced');
      await page.getByRole('button', { name: 'Back to Kiro' }).click();
      await nextAnswer(page, 'mail', before);
    });
  },

  async 'an image picked in the file input arrives byte for byte in the download cache'(url, scratch, pageDir) {
    await withProbe(scratch, pageDir, async (page) => {
      let before = await answerCount(page);
      await ask(page, 'media');
      check((await lastEvent(page, 'view')).kind === 'media', 'the picker is not traced');
      const input = page.locator('dialog[open] input[type=file]');
      check(/image\/png/.test(await input.getAttribute('accept')), 'the input takes any file');
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), input.click()]);
      await chooser.setFiles(PICTURE);
      const answer = await nextAnswer(page, 'media', before);
      check(/\/downloadcache\/[0-9a-f-]{36}\.png$/.test(answer.path), `copied to ${answer.path}`);
      const copy = await page.evaluate((p) => Array.from(FS.readFile(p)), answer.path);
      const original = readFileSync(PICTURE);
      check(copy.length === original.length && Buffer.from(copy).equals(original), 'the copy differs');
      // The file as picked is not kept beside the app's own copy.
      const staged = await page.evaluate(() => FS.readdir('/tmp').filter((n) => n.startsWith('kiro-picked')));
      check(staged.length === 0, `left in /tmp: ${staged}`);

      // Cancel, and a file that is no picture, answer nothing picked.
      before = await answerCount(page);
      await ask(page, 'media');
      await page.getByRole('button', { name: 'Cancel' }).click();
      check((await nextAnswer(page, 'media', before)).path === '', 'cancel picked something');
      before = await answerCount(page);
      await ask(page, 'media');
      await page.locator('dialog[open] input[type=file]').setInputFiles({
        name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('no picture'),
      });
      check((await nextAnswer(page, 'media', before)).path === '', 'a text file was taken');
    });
  },

  async 'a script answers through kiroBridge.answer and the prompt it answers goes'(url, scratch, pageDir) {
    await withProbe(scratch, pageDir, async (page) => {
      const before = await answerCount(page);
      // The app has one form at a time: the date form is asked once the text form answered.
      await ask(page, 'dialog', 2, 'Pick', '', 'A', 'B', 'C');
      await ask(page, 'text_form', 11, 'Name', '', 0);
      await ask(page, 'browser', 'https://example.com/');
      await ask(page, 'media');
      await page.evaluate(() => {
        const a = Module.kiroBridge.answer;
        a.dialogButton(2);
        a.formText(11, true, 'Mo');
        Module.ccall('kiro_probe_date_form', null, ['number', 'string', 'string', 'string'],
          [12, 'Day', '', '']);
        a.formDate(12, false, 2024, 5, 6);
        a.viewClosed('browser');
        a.mediaPicked('-');
      });
      const answers = await answersSince(page, before);
      const seen = answers.map((a) => JSON.stringify(a, ['answer', 'button', 'id', 'ok', 'text', 'year', 'month', 'day', 'path']));
      const expected = [
        { answer: 'dialog', button: 2 }, { answer: 'text', id: 11, ok: true, text: 'Mo' },
        { answer: 'date', id: 12, ok: false, year: '2024', month: '05', day: '06' },
        { answer: 'browser' }, { answer: 'media', path: '' },
      ].map((a) => JSON.stringify(a, ['answer', 'button', 'id', 'ok', 'text', 'year', 'month', 'day', 'path']));
      check(seen.join() === expected.join(), `answers ${seen.join(' ')}`);
      check(await page.locator('dialog').count() === 0, 'answered prompts are still on the page');

      // Another answerer (Module.kiroAnswer) tells the page what it answered: the prompt goes.
      await ask(page, 'date_form', 13, 'Day', '', '');
      await ask(page, 'movie', 'none.mp4');
      await page.evaluate(() => Module.kiroOnAnswer('form'));
      check(await page.getByLabel('Day').count() === 0, 'the form stayed');
      await page.evaluate(() => Module.kiroOnAnswer('movie'));
      check(await page.locator('dialog').count() === 0, 'the movie view stayed');

      // A picture from outside the page (the runner's machine) comes with its bytes.
      const more = await answerCount(page);
      await ask(page, 'media');
      const original = readFileSync(PICTURE);
      await page.evaluate((b) => Module.kiroBridge.answer.mediaPicked('/home/someone/Photo.PNG', b),
        Array.from(original));
      const picked = await nextAnswer(page, 'media', more);
      check(/\/downloadcache\/[0-9a-f-]{36}\.png$/.test(picked.path), `copied to ${picked.path}`);
      const copy = await page.evaluate((p) => Array.from(FS.readFile(p)), picked.path);
      check(Buffer.from(copy).equals(original), 'the copy differs');
    });
  },
};
