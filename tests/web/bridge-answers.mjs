// Every call the native side makes of the Java layer (the one bridge call, with class,
// method and JNI signature) is listed from the code of the browser build's floors and
// checked against the page's bridge object (web/page/bridge.js, evaluated as the page
// evaluates it): each must be answered there, or named below as not answered yet. A new
// call, a renamed one, or an answer for one still listed below fails the test.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));

// Calls the page does not answer yet (they take their fallbacks): none.
const NOT_YET = new Set([]);

function sources(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sources(path);
    return /\.(cpp|h)$/.test(name) ? [path] : [];
  });
}

// The floors the page is built from, without the bridge itself, and the two files of the
// desktop host's it takes (web/WebBuild.cmake).
const files = ['engine', 'framework', 'shell', 'game', 'showcase']
  .flatMap((d) => sources(join(root, d))).filter((f) => !f.includes('/engine/jni/'))
  .concat(['host/SceneDump.cpp', 'host/RunnerTrace.cpp'].map((f) => join(root, f)));
const literal = (text) => [...text.matchAll(/"([^"]*)"/g)].map((m) => m[1]).join('');
const calls = new Set();
for (const file of files) {
  const code = readFileSync(file, 'utf8');
  const classes = {};
  for (const m of code.matchAll(/const char\*(?: const)? (k\w+) = "([^"]+)";/g)) classes[m[1]] = m[2];
  // Helpers that fix the class: JavaBridgeCall name(const char* method, const char* signature)
  for (const m of code.matchAll(/JavaBridgeCall (\w+)\(const char\* method, const char\* signature\) \{\s*return JavaBridgeCall\((k\w+), method, signature\);/g)) {
    classes[m[1]] = classes[m[2]];
  }
  const args = '\\s*"(\\w+)"\\s*,\\s*((?:"[^"]*"\\s*)+)\\)';
  for (const m of code.matchAll(new RegExp('JavaBridgeCall\\((k\\w+),' + args, 'g'))) {
    calls.add(`${classes[m[1]]}.${m[2]}${literal(m[3])}`);
  }
  for (const m of code.matchAll(new RegExp('JavaBridgeCall\\("([^"]+)",' + args, 'g'))) {
    calls.add(`${m[1]}.${m[2]}${literal(m[3])}`);
  }
  for (const m of code.matchAll(new RegExp('\\b(\\w+)\\(' + args, 'g'))) {
    if (m[1] !== 'JavaBridgeCall' && classes[m[1]] && !m[1].startsWith('k')) {
      calls.add(`${classes[m[1]]}.${m[2]}${literal(m[3])}`);
    }
  }
}

// bridge.js, then the files of web/page/bridge/ in their order, as the page takes them
// (web/WebBuild.cmake). The bridge object's answers are its keyed functions; its `answer`
// member is the scripts' way to answer prompts, no call of the code.
const page = { Module: {} };
const bridgeFiles = ['web/page/bridge.js'].concat(readdirSync(join(root, 'web/page/bridge'))
  .filter((f) => f.endsWith('.js')).sort().map((f) => `web/page/bridge/${f}`));
for (const file of bridgeFiles) vm.runInNewContext(readFileSync(join(root, file), 'utf8'), page);
const answered = new Set(Object.keys(page.Module.kiroBridge).filter((k) => k !== 'answer'));

const problems = [];
for (const call of [...calls].sort()) {
  if (call.includes('undefined')) problems.push(`a call whose class was not found: ${call}`);
  else if (answered.has(call) && NOT_YET.has(call)) problems.push(`answered, still listed as not yet: ${call}`);
  else if (!answered.has(call) && !NOT_YET.has(call)) problems.push(`no answer in the page: ${call}`);
}
for (const key of answered) if (!calls.has(key)) problems.push(`an answer for no call of the code: ${key}`);
for (const key of NOT_YET) if (!calls.has(key)) problems.push(`listed as not yet, but no call of the code: ${key}`);
// The listing itself must see the calls it is about (a broken pattern finds none).
if (calls.size < 50) problems.push(`only ${calls.size} calls found in the code`);

console.log(`kiro: web: bridge: ${calls.size} calls in the code, ${answered.size} answered, ${NOT_YET.size} not yet`);
if (problems.length) {
  console.error(problems.map((p) => `kiro: web: bridge: ${p}`).join('\n'));
  process.exit(1);
}
