// The browser tests: the real page (the web build's page folder) served on 127.0.0.1, in
// Debian's chromium, headless, driven by playwright-core. Every tests/web/*.test.mjs
// exports `tests`, an object of named async functions (url, scratch, pageDir); each runs
// with a scratch folder of its own, removed afterwards. support.mjs has what they share.
// usage: node run.mjs PAGE_DIR [NAME_PATTERN]   (exit status 0 when every test passed)
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { serve } from './support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = resolve(process.argv[2] || '');
const only = process.argv[3] ? new RegExp(process.argv[3]) : null;

const files = readdirSync(here).filter((f) => f.endsWith('.test.mjs')).sort();
const all = [];
for (const file of files) {
  const { tests } = await import(pathToFileURL(join(here, file)));
  for (const [name, test] of Object.entries(tests)) {
    if (!only || only.test(name)) all.push([`${file.replace(/\.test\.mjs$/, '')}: ${name}`, test]);
  }
}

const { server, url } = await serve(pageDir);
let failed = 0;
for (const [name, test] of all) {
  const scratch = mkdtempSync(join(tmpdir(), 'kiro-web-test-'));
  try {
    await test(url, scratch, pageDir);
    console.log(`kiro: web: passed: ${name}`);
  } catch (e) {
    failed++;
    console.error(`kiro: web: FAILED: ${name}\n${e.stack || e}`);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}
server.kill();
console.log(`kiro: web: ${all.length - failed} of ${all.length} tests passed`);
process.exit(failed || all.length === 0 ? 1 : 0);
